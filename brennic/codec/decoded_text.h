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
#include <vector>

#include <wx/xml/xml.h>

namespace brennic {

struct PreparedElement {
    struct Attribute {
        std::string name;
        std::string escapedValue;
        int headerIndex = -1;  // root only: which header attribute it is
    };
    std::string name;
    std::vector<Attribute> attributes;
    std::vector<PreparedElement> children;
    // As a field: its type, and its size attribute when it has one.
    std::string type;
    bool hasSize = false;
    std::string size;
};

struct PreparedMessage {
    // False when the definition holds anything but elements (text,
    // comments...): those only the tree writes faithfully.
    bool writable = false;
    bool hasMessageId = false;
    PreparedElement root;
};

std::unique_ptr<const PreparedMessage> PrepareMessage(const wxXmlNode& definition);

// message: the prepared definition, or null for a frame without one. False,
// with nothing written, when the definition is not writable this way.
bool WriteDecodedText(const std::uint8_t* frame, const PreparedMessage* message, std::string& out);
bool WriteDecodedText(const std::uint8_t* frame, const wxXmlNode* definition, std::string& out);

}  // namespace brennic

#endif
