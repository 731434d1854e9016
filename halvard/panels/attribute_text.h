// Attribute texts as the dialog shows and compares them: the whole text,
// every character kept. Only the message handed to the library is narrowed
// to 8-bit text, and that happens where it is handed over.
#ifndef HALVARD_PANELS_ATTRIBUTE_TEXT_H
#define HALVARD_PANELS_ATTRIBUTE_TEXT_H

#include <wx/string.h>
#include <wx/xml/xml.h>

namespace halvard {

// The attribute's value, or fallback when the node is null or lacks it.
inline wxString AttributeText(const wxXmlNode* node, const char* name, const char* fallback) {
    wxString value;
    if (node != nullptr && node->GetAttribute(wxString::FromUTF8(name), &value)) return value;
    return wxString::FromUTF8(fallback);
}

} // namespace halvard

#endif
