// JSON output, one object a line, for jq and scripts.
#ifndef BRENNIC_TOOLS_JSON_TEXT_H
#define BRENNIC_TOOLS_JSON_TEXT_H

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "codec/decoded_message.h"

namespace brennic::cli {

// A JSON string of 8-bit text (one character per byte, as the library's
// texts are), written as UTF-8 with control characters escaped.
std::string JsonString(const std::string& text8bit);
void AppendJsonString(std::string& out, std::string_view text8bit);

// {"attribute": "value", ...} of an element's attributes, in their order.
// extra, when not empty, is appended as further members ("\"k\": v").
std::string JsonAttributes(const wxXmlNode* element, const std::string& extra = {});

// The same, with the attributes named in numberBases written as JSON
// numbers read in that base (10 or 16); one that is no number stays text.
std::string JsonAttributes(const wxXmlNode* element, const std::string& extra,
                           const std::map<std::string, int>& numberBases);

// The same of a decoded message's attributes, appended to out; one of
// them alone ("name": value) with AppendJsonMember.
// Few names, looked for many times a line: a list, compared by size first.
using JsonNumberBases = std::vector<std::pair<std::string, int>>;
// The base of the attribute name in numberBases, 0 for none.
int JsonNumberBase(const JsonNumberBases& numberBases, std::string_view name);
void AppendJsonAttributes(std::string& out, const DecodedAttributes& attributes, std::string_view extra = {},
                          const JsonNumberBases& numberBases = {});
void AppendJsonMember(std::string& out, const DecodedAttribute& attribute, const JsonNumberBases& numberBases);
// The value alone: a number when base is not 0 and it reads as one.
void AppendJsonValue(std::string& out, std::string_view value, int base);

// The version of the objects the tools write a line at a time, as the
// member that begins each: "schema": N. It grows when a key changes meaning.
constexpr int kJsonSchema = 2;
std::string JsonSchemaMember();

}  // namespace brennic::cli

#endif
