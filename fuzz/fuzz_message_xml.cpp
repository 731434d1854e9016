// Any text as a message: the send entry points with no port open must never
// crash, the frame they record is always a well-formed frame text, the
// streaming encoder never disagrees with the tree it stands in for, and the
// library's tree builder builds what wx's own loader builds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/log.h>
#include <wx/mstream.h>

#include "brennic.h"
#include "codec/message_stream.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"
#include "codec/xml_tree_builder.h"

namespace {

void Describe(const wxXmlNode* node, std::string& out) {
    for (; node != nullptr; node = node->GetNext()) {
        out += std::to_string(node->GetType()) + "<" + std::string(node->GetName().utf8_str()) + "|" +
               std::string(node->GetContent().utf8_str()) + "|" + std::to_string(node->GetLineNumber());
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            out += " " + std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str());
        }
        Describe(node->GetChildren(), out);
        out += ">";
    }
}

std::string Describe(const wxXmlDocument& document) {
    std::string out = std::string(document.GetVersion().utf8_str()) + "|" +
                      std::string(document.GetFileEncoding().utf8_str()) + "|" +
                      std::string(document.GetDoctype().GetFullString().utf8_str()) + "|";
    Describe(document.GetDocumentNode()->GetChildren(), out);
    return out;
}

// wx feeds expat 1 KB at a time, and where a piece ends decides how a run of
// blanks is split; below that size both see the text whole. (Deep texts
// would crash wx's loader, the fault the builder exists for.)
void CompareWithWx(const std::string& utf8) {
    if (utf8.size() >= 1024) return;
    const auto ours = brennic::BuildXmlTree(utf8, brennic::kMaxXmlDepth);
    if (!ours) return;  // wx may accept more: encodings no converter knows
    wxLogNull quiet;
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    wxXmlDocument theirs;
    if (!theirs.Load(stream, wxS("UTF-8")) || Describe(theirs) != Describe(*ours)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // zero-terminated copy
    BRENNIC_SendFrameXml(text.c_str());
    BRENNIC_SendFrameXmlOnly(text.c_str());
    const std::size_t length = std::strlen(BRENNIC_GetLastRawFrameSent());
    // Three characters a byte, 11 to 31 bytes, or nothing sent yet.
    if (length % 3 != 0 || (length != 0 && (length < 33 || length > 93))) std::abort();

    if (const auto streamed = brennic::EncodeMessageText(text.c_str())) {
        const brennic::XmlDocumentPtr tree = brennic::ParseXmlBytes(text.c_str());
        if (!tree || brennic::VondraV3Frame(*tree).GetFrame() != *streamed) std::abort();
    }
    CompareWithWx(text);
    return 0;
}
