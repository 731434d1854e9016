// The decoded message as text, written straight from the profile's
// definition and the frame, byte for byte as the XML library writes the
// decoded tree (declaration, one blank of indentation per level), without
// building the tree. A definition is prepared once (names and values turned
// into 8-bit, escaped text) and then serves every frame of its message.
#ifndef BRENNIC_CODEC_DECODED_TEXT_H
#define BRENNIC_CODEC_DECODED_TEXT_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/xml/xml.h>

namespace brennic {

struct PreparedElement {
    struct Attribute {
        std::string name;  // as the text writer writes it (ASCII, unique)
        std::string escapedValue;
        int headerIndex = -1;  // root only: which header attribute it is
        // Name and value as 8-bit text (NarrowText), as the tree gives them
        // to those that read the decoded message's attributes.
        std::string text;
        std::string value;
    };
    std::string name;
    std::string nameText;  // 8-bit text of the name
    std::vector<Attribute> attributes;
    int valueIndex = -1;  // which attribute is "value", if any
    std::vector<PreparedElement> children;
    // As a field: its type, and its size attribute when it has one.
    std::string type;
    bool hasSize = false;
    std::string size;

    // The attribute of that 8-bit name, or null.
    const Attribute* Find(std::string_view nameText) const;
};

struct PreparedMessage {
    // False when the definition holds anything but elements (text,
    // comments...): those only the tree writes faithfully. The elements are
    // prepared all the same, for those that read only elements and
    // attributes (see decoded_message.h).
    bool writable = false;
    bool hasMessageId = false;
    // Never the same for two preparations: a key for what others derive
    // from a definition and keep (an address may be reused).
    std::uint64_t serial = 0;
    PreparedElement root;
};

std::unique_ptr<const PreparedMessage> PrepareMessage(const wxXmlNode& definition);

// message: the prepared definition, or null for a frame without one. False,
// with nothing written, when the definition is not writable this way.
bool WriteDecodedText(const std::uint8_t* frame, const PreparedMessage* message, std::string& out);
bool WriteDecodedText(const std::uint8_t* frame, const wxXmlNode* definition, std::string& out);

}  // namespace brennic

#endif
