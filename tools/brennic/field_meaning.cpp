/*
 * Reads a number field's meaning from its profile definition by walking the definition's children
 * in order: option children are compared with the value, and bit children are numbered by their
 * place among the bits only.
 */
#include "field_meaning.h"

#include "codec/numbers.h"

namespace brennic::cli {

std::string_view LabelText(const PreparedElement& element) {
    // The description wins; with neither attribute the text is empty.
    if (const PreparedElement::Attribute* description = element.Find("description")) return description->value;
    const PreparedElement::Attribute* value = element.Find("value");
    return value != nullptr ? std::string_view(value->value) : std::string_view();
}

FieldMeaning ReadFieldMeaning(const DecodedMessage::Field& field, std::uint32_t value) {
    FieldMeaning meaning;
    // No definition gives an empty meaning: not a choice, no option, no bits.
    if (field.definition == nullptr) return meaning;
    unsigned bit = 0;
    for (const PreparedElement& child : field.definition->children) {
        if (child.nameText == "option") {
            meaning.choice = true;
            const PreparedElement::Attribute* optionValue = child.Find("value");
            const UnsignedReading number =
                ReadUnsigned(optionValue != nullptr ? std::string_view(optionValue->value) : std::string_view(), 16);
            // Option values are read as hex, and the first match wins. An option whose value is
            // missing or unreadable still makes the field a choice but never matches.
            if (number.IsNumber() && number.value == value && !meaning.option) meaning.option = LabelText(child);
        } else if (child.nameText == "bit") {
            // Bits past 31 are still listed but always clear; the guard avoids a shift of 32 or
            // more, which is undefined for a 32-bit value.
            meaning.bits.emplace_back(LabelText(child), bit < 32 && (value >> bit & 1u) != 0);
            ++bit;
        }
    }
    return meaning;
}

}  // namespace brennic::cli
