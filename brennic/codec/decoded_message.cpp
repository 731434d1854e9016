/*
 * Fills a DecodedMessage from a raw frame and an optional prepared definition. The header
 * attribute texts and message id come from the frame. The root attribute list is merged with the
 * definition's attributes. Each field's value is read in definition order by one ParameterReader.
 * Each field then gets its own attribute list with that value in place. The fields_ buffer is
 * reused across reads, and fieldCount_ marks how much of it is current.
 */
#include "decoded_message.h"

namespace brennic {
namespace {

// The tree decoder keeps a definition's attributes in their places, the
// header ones with new values, and appends what is missing: msg first,
// then the header attributes in their order.
void ReadRootAttributes(const PreparedMessage* message, const std::array<std::string, kHeaderAttributeCount>& header,
                        const std::string& messageId, DecodedAttributes& out) {
    out.clear();
    // Records which header attributes the definition already holds, so that only the rest are
    // appended after it.
    bool present[kHeaderAttributeCount] = {};
    if (message != nullptr) {
        const auto& attributes = message->root.attributes;
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            const PreparedElement::Attribute& a = attributes[i];
            if (a.headerIndex >= 0) {
                // A header attribute keeps its definition position i but takes the frame's text,
                // flagged true like every value taken from the frame.
                out.push_back({a.text, header[static_cast<std::size_t>(a.headerIndex)], static_cast<int>(i), true});
                present[a.headerIndex] = true;
            } else {
                out.push_back({a.text, a.value, static_cast<int>(i), false});
            }
        }
    }
    // The message id is appended, with position -1, when there is no definition or the definition
    // has no msg attribute.
    if (message == nullptr || !message->hasMessageId) out.push_back({"msg", messageId, -1, true});
    for (int i = 0; i < kHeaderAttributeCount; ++i) {
        if (!present[i]) out.push_back({kHeaderAttributeNames[i], header[static_cast<std::size_t>(i)], -1, true});
    }
}

// A field's own attributes, its value replaced in place or appended.
void ReadFieldAttributes(const PreparedElement& field, const std::optional<std::string>& value,
                         DecodedAttributes& out) {
    out.clear();
    for (std::size_t i = 0; i < field.attributes.size(); ++i) {
        const PreparedElement::Attribute& a = field.attributes[i];
        // The value replaces the attribute only when a value was read and this is the field's
        // value attribute.
        if (value && static_cast<int>(i) == field.valueIndex) {
            out.push_back({a.text, *value, static_cast<int>(i), true});
        } else {
            out.push_back({a.text, a.value, static_cast<int>(i), false});
        }
    }
    // A field with no value attribute gets one appended as "value".
    if (value && field.valueIndex < 0) out.push_back({"value", *value, -1, true});
}

}  // namespace

std::optional<std::string_view> FindAttribute(const DecodedAttributes& attributes, std::string_view name) {
    for (const DecodedAttribute& a : attributes) {
        // The first attribute with the name wins; nullopt is returned when none matches.
        if (a.name == name) return a.value;
    }
    return std::nullopt;
}

void DecodedMessage::Read(const std::uint8_t* frame, const PreparedMessage* message) {
    // Only a pointer is kept, so message must outlive this object's use of it.
    definition_ = message;
    AssignHeaderAttributeTexts(frame, header_);
    messageId_ = MessageIdText(frame);
    ReadRootAttributes(message, header_, messageId_, attributes_);

    // Without a definition the count is zero, so neither loop dereferences the null message.
    const std::size_t count = message != nullptr ? message->root.children.size() : 0;
    // All values first: the views taken below must not move with them.
    values_.resize(count);
    // The reader consumes the parameter area in sequence, each field by its type and optional
    // size, so a field's value depends on the fields before it.
    ParameterReader area(frame);
    for (std::size_t i = 0; i < count; ++i) {
        const PreparedElement& field = message->root.children[i];
        values_[i] = area.Next(field.type, field.hasSize ? std::optional<std::string_view>(field.size) : std::nullopt);
    }
    // fields_ never shrinks: a 5-field read followed by a 3-field read leaves size 5 with
    // fieldCount_ 3.
    if (fields_.size() < count) fields_.resize(count);
    fieldCount_ = count;
    for (std::size_t i = 0; i < count; ++i) {
        // This points into the definition's children and is valid only while message lives.
        fields_[i].definition = &message->root.children[i];
        ReadFieldAttributes(message->root.children[i], values_[i], fields_[i].attributes);
    }
}

}  // namespace brennic
