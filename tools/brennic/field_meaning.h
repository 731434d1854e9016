// What a decoded number field means by its profile: the chosen option's text
// for a choice, each bit's label and state for a bit group. The JSON output
// and the console's detail pane say the same.
#ifndef BRENNIC_TOOLS_FIELD_MEANING_H
#define BRENNIC_TOOLS_FIELD_MEANING_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

namespace brennic::cli {

struct FieldMeaning {
    bool choice = false;                // the field offers options
    std::optional<std::string> option;  // the chosen option's text, when one matches
    std::vector<std::pair<std::string, bool>> bits;  // label, set
};

// field: a decoded field element (its option and bit children from the
// profile); value: the field's number.
FieldMeaning ReadFieldMeaning(const wxXmlNode* field, std::uint32_t value);

}  // namespace brennic::cli

#endif
