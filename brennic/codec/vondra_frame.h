// VondraV3Frame: one frame record and the two profile paths its decoder
// consults. Built from message XML (encoder) or from received bytes.
#ifndef BRENNIC_CODEC_VONDRA_FRAME_H
#define BRENNIC_CODEC_VONDRA_FRAME_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/xml/xml.h>

#include "frame.h"
#include "xml_support.h"

namespace brennic {

class VondraV3Frame {
public:
    using Record = std::array<std::uint8_t, kFrameRecordSize>;

    // Encodes the message; a document without a `message` root leaves an
    // all-zero frame (length 0, which is never sent).
    explicit VondraV3Frame(const wxXmlDocument& message);
    // Copies 31 bytes of a logical frame.
    explicit VondraV3Frame(const std::uint8_t* logicalFrame);

    Record GetFrame() const { return frame_; }
    void SetApplicationProfile(const std::string& path) { applicationProfile_ = path; }
    void SetStandardProfile(const std::string& path) { standardProfile_ = path; }
    const std::string& ApplicationProfile() const { return applicationProfile_; }
    const std::string& StandardProfile() const { return standardProfile_; }

    // A copy of the profile's definition of id, or null.
    std::unique_ptr<wxXmlNode> FindMessageDefinition(std::uint8_t id) const;
    // The frame as message XML with the fields of its definition.
    XmlDocumentPtr ToMessageXml() const;

    static std::uint16_t ComputeChecksum(const std::uint8_t* bytes, std::uint8_t count) {
        return brennic::ComputeChecksum(bytes, count);
    }

private:
    Record frame_{};
    std::string applicationProfile_;
    std::string standardProfile_;
};

// The decoding behind ToMessageXml: the 31-byte logical frame as message
// XML, on the given copy of its definition (null: header attributes only).
XmlDocumentPtr DecodeFrame(const std::uint8_t* frame, std::unique_ptr<wxXmlNode> definition);

}  // namespace brennic

#endif
