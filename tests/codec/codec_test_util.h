// Small helpers shared by the codec tests.
#ifndef BRENNIC_TESTS_CODEC_TEST_UTIL_H
#define BRENNIC_TESTS_CODEC_TEST_UTIL_H

#include <cstdint>
#include <string>
#include <vector>

#include "codec/frame.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"

namespace brennic::test {

// The logical frame that the encoder builds from a message XML text, as
// "40 0B 00 ..." over its length (empty for a frame of length 0).
inline std::string EncodeToText(const std::string& xml) {
    XmlDocumentPtr document = ParseXmlBytes(xml);
    const VondraV3Frame frame = document ? VondraV3Frame(*document) : VondraV3Frame(wxXmlDocument());
    const auto record = frame.GetFrame();
    std::string text = HexBytesText(record.data(), FrameLength(record.data()));
    if (!text.empty()) text.pop_back();
    return text;
}

inline std::vector<std::uint8_t> BytesFromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// A 31-byte logical frame record from hex text, with its checksum placed.
inline VondraV3Frame::Record FrameFromHex(const std::string& hex, bool placeChecksum = true) {
    VondraV3Frame::Record record{};
    const std::vector<std::uint8_t> bytes = BytesFromHex(hex);
    for (std::size_t i = 0; i < bytes.size() && i < record.size(); ++i) record[i] = bytes[i];
    const unsigned length = FrameLength(record.data());
    if (placeChecksum && length >= 11) {
        const std::uint16_t sum = ComputeChecksum(record.data(), static_cast<std::uint8_t>(length - 2));
        record[length - 2] = static_cast<std::uint8_t>(sum >> 8);
        record[length - 1] = static_cast<std::uint8_t>(sum);
    }
    return record;
}

inline std::string Attr(const wxXmlNode* node, const char* name) { return XmlAttribute(node, name, "<absent>"); }

}  // namespace brennic::test

#endif
