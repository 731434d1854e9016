// Turning what the user typed into a field's value, by the field's profile
// definition.
#ifndef HALVARD_PANELS_FIELD_READING_H
#define HALVARD_PANELS_FIELD_READING_H

#include <cstdint>

#include <wx/string.h>
#include <wx/xml/xml.h>

namespace halvard {

struct FieldReading {
    wxString value;  // what goes into the message, valid or not
    bool valid = false;
};

// A text field: a "string" type is padded with blanks to its "size"; a
// "hexa" format is sent as typed; anything else is decimal, sent as
// uppercase hexadecimal. Ranges come from "min" and "max".
FieldReading ReadTextField(const wxString& text, const wxXmlNode& field);

// A bit group's value: two uppercase hexadecimal digits.
wxString BitMaskText(std::uint32_t mask);

}  // namespace halvard

#endif
