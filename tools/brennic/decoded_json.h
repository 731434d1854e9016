// A decoded message as JSON members for scripts: numbers as numbers, with
// the text the profile's format gives them, choices with their option's
// text, bit groups with their labels.
#ifndef BRENNIC_TOOLS_DECODED_JSON_H
#define BRENNIC_TOOLS_DECODED_JSON_H

#include <string>

#include <wx/xml/xml.h>

namespace brennic::cli {

// "message": {...}, "fields": [...] of a decoded message's root element.
std::string DecodedMessageMembers(const wxXmlNode* message);

}  // namespace brennic::cli

#endif
