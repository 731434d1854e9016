// JSON output, one object a line, for jq and scripts.
#ifndef BRENNIC_TOOLS_JSON_TEXT_H
#define BRENNIC_TOOLS_JSON_TEXT_H

#include <string>

#include <wx/xml/xml.h>

namespace brennic::cli {

// A JSON string of 8-bit text (one character per byte, as the library's
// texts are), written as UTF-8 with control characters escaped.
std::string JsonString(const std::string& text8bit);

// {"attribute": "value", ...} of an element's attributes, in their order.
// extra, when not empty, is appended as further members ("\"k\": v").
std::string JsonAttributes(const wxXmlNode* element, const std::string& extra = {});

}  // namespace brennic::cli

#endif
