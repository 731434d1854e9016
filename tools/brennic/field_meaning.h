// What a decoded number field means by its profile: the chosen option's text
// for a choice, each bit's label and state for a bit group, as the JSON
// output and the console's detail pane say it.
#ifndef BRENNIC_TOOLS_FIELD_MEANING_H
#define BRENNIC_TOOLS_FIELD_MEANING_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/decoded_message.h"

namespace brennic::cli {

// The text of a choice's option or a bit's label: its description, else
// its value. 8-bit text.
std::string_view LabelText(const PreparedElement& element);

struct FieldMeaning {
    bool choice = false;                     // the field offers options
    std::optional<std::string_view> option;  // the chosen option's text, when one matches
    std::vector<std::pair<std::string_view, bool>> bits;  // label, set
};

// field: a decoded field (its options and bits from the profile); value:
// the field's number. The texts point into the field's definition.
FieldMeaning ReadFieldMeaning(const DecodedMessage::Field& field, std::uint32_t value);

}  // namespace brennic::cli

#endif
