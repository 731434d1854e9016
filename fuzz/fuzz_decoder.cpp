// Any profile and any frame: the decoder's text is always accepted by a
// strict XML reader (expat, directly), carries back to the library exactly
// the values the decoded tree holds, never depends on bytes outside the
// frame's parameter area, and the direct text writer says byte for byte
// what the tree says.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

#include "codec/decoded_text.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "strict_xml.h"

namespace {

// Attribute values in document order, as the library reads them (8-bit).
void Values(const wxXmlNode* node, std::string& out) {
    for (; node != nullptr; node = brennic::NextElementSibling(node)) {
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            out += brennic::NarrowText(a->GetValue());
            out += '\0';
        }
        out += '>';
        Values(brennic::FirstElementChild(node), out);
        out += '<';
    }
}

std::string Decode(const std::uint8_t* frame, const wxXmlDocument* profile) {
    std::unique_ptr<wxXmlNode> definition;
    if (profile != nullptr) definition = brennic::FindMessageInDocument(*profile, frame[0]);
    std::string direct;
    const bool written = brennic::WriteDecodedText(frame, definition.get(), direct);
    const brennic::XmlDocumentPtr decoded = brennic::DecodeFrame(frame, std::move(definition));
    const std::string tree = brennic::SaveXmlBytes(*decoded);
    if (written && direct != tree) std::abort();

    if (!brennic::fuzz::StrictlyWellFormed(tree)) std::abort();
    const brennic::XmlDocumentPtr again = brennic::ParseXmlBytes(tree);
    if (!again) std::abort();
    std::string before, after;
    Values(decoded->GetRoot(), before);
    Values(again->GetRoot(), after);
    if (before != after) std::abort();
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
    // The checksum and whatever lies past the frame must not show.
    const unsigned length = frame[1] & 0x1Fu;
    const std::size_t outside = length > 11 ? length - 2 : 9;
    for (std::size_t i = outside; i < sizeof frame; ++i) frame[i] ^= 0x5A;
    if (Decode(frame, profile.get()) != text) std::abort();
    return 0;
}
