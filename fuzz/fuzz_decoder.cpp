// Any profile and any frame: the decoder's text always parses again, never
// depends on bytes outside the frame's parameter area, and the direct text
// writer says byte for byte what the tree says.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

#include "codec/decoded_text.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"

namespace {

std::string Decode(const std::uint8_t* frame, const wxXmlDocument* profile) {
    std::unique_ptr<wxXmlNode> definition;
    if (profile != nullptr) definition = brennic::FindMessageInDocument(*profile, frame[0]);
    std::string direct;
    const bool written = brennic::WriteDecodedText(frame, definition.get(), direct);
    const std::string tree = brennic::SaveXmlBytes(*brennic::DecodeFrame(frame, std::move(definition)));
    if (written && direct != tree) std::abort();
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::uint8_t frame[31] = {};
    const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(31);
    if (!bytes.empty()) std::memcpy(frame, bytes.data(), bytes.size());
    const brennic::XmlDocumentPtr profile = brennic::ParseXmlBytes(input.ConsumeRemainingBytesAsString());

    const std::string text = Decode(frame, profile.get());
    if (!brennic::ParseXmlBytes(text)) std::abort();
    // The checksum and whatever lies past the frame must not show.
    const unsigned length = frame[1] & 0x1Fu;
    const std::size_t outside = length > 11 ? length - 2 : 9;
    for (std::size_t i = outside; i < sizeof frame; ++i) frame[i] ^= 0x5A;
    if (Decode(frame, profile.get()) != text) std::abort();
    return 0;
}
