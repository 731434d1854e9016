// Builds a logical frame from the attribute texts of a message and its
// fields. Both ways of reading a message text (the XML tree and the
// streaming parser) feed the same builder, so they cannot disagree.
#ifndef BRENNIC_CODEC_FRAME_BUILDER_H
#define BRENNIC_CODEC_FRAME_BUILDER_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "frame.h"

namespace brennic {

// An attribute's UTF-8 text, or nothing when the element lacks it.
using AttributeText = std::optional<std::string_view>;

class FrameBuilder {
public:
    using Record = std::array<std::uint8_t, kFrameRecordSize>;

    // The `message` element's header attributes, each looked up by name.
    template <typename Lookup>
    void Header(Lookup attribute) {
        SetHeader(attribute("msg"), attribute("ack"), attribute("ext"), attribute("sourcenodetype"),
                  attribute("destinationnodetype"), attribute("sourceaddress"), attribute("destinationaddress"));
    }
    // One field child: its `type` and `value`.
    void Field(AttributeText type, AttributeText value);
    // The frame with its length and checksum placed.
    Record Finish();

private:
    void SetHeader(AttributeText msg, AttributeText ack, AttributeText ext, AttributeText sourceNodeType,
                   AttributeText destinationNodeType, AttributeText sourceAddress, AttributeText destinationAddress);
    void Put(std::uint8_t byte);

    Record frame_{};
    std::size_t parameters_ = 0;
};

}  // namespace brennic

#endif
