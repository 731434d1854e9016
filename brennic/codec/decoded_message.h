// The decoded message as those who read its attributes see it (the
// monitor's summary and JSON lines), made from the prepared definition and
// the frame without building the tree: the same attributes, names and
// values, in the same order, as the elements of the decoded tree carry.
// Meant to be kept and read again for each frame of a stream, so that a
// frame costs no allocation once the stream's messages have been seen.
#ifndef BRENNIC_CODEC_DECODED_MESSAGE_H
#define BRENNIC_CODEC_DECODED_MESSAGE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decoded_text.h"
#include "decoded_values.h"

namespace brennic {

// 8-bit text (one character per byte), as NarrowText gives the tree's.
struct DecodedAttribute {
    std::string_view name;
    std::string_view value;
    // Its place among the attributes of the definition's element, -1 when
    // the definition has none of that name; and whether the frame gave the
    // value. An attribute with a place whose value is not the frame's is
    // the same for every frame of the definition.
    int definitionIndex = -1;
    bool fromFrame = false;
};
using DecodedAttributes = std::vector<DecodedAttribute>;

// The value of the attribute of that name, or nothing.
std::optional<std::string_view> FindAttribute(const DecodedAttributes& attributes, std::string_view name);

class DecodedMessage {
public:
    struct Field {
        const PreparedElement* definition = nullptr;  // its children: options and bits
        DecodedAttributes attributes;
    };

    DecodedMessage() = default;
    // The views point into the object itself.
    DecodedMessage(const DecodedMessage&) = delete;
    DecodedMessage& operator=(const DecodedMessage&) = delete;

    // Reads a logical frame with its message's definition (null: none, the
    // header alone). What it gives stays valid until the next Read and
    // while the definition lives.
    void Read(const std::uint8_t* frame, const PreparedMessage* message);

    // The definition read with, or null.
    const PreparedMessage* Definition() const { return definition_; }
    const DecodedAttributes& Attributes() const { return attributes_; }
    // The fields in the definition's order.
    struct FieldRange {
        const Field* first;
        std::size_t count;
        const Field* begin() const { return first; }
        const Field* end() const { return first + count; }
        std::size_t size() const { return count; }
        const Field& operator[](std::size_t i) const { return first[i]; }
    };
    FieldRange Fields() const { return {fields_.data(), fieldCount_}; }

private:
    const PreparedMessage* definition_ = nullptr;
    std::array<std::string, kHeaderAttributeCount> header_;
    std::string messageId_;
    std::vector<std::optional<std::string>> values_;
    DecodedAttributes attributes_;
    std::vector<Field> fields_;  // never shrinks: the room of each field is kept
    std::size_t fieldCount_ = 0;
};

}  // namespace brennic

#endif
