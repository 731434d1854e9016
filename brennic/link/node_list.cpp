// BRENNIC_GetXmlNodeList: discovery on the bus, or the virtual node list file.
#include "link/node_list.h"

#include "brennic.h"
#include "codec/bus_messages.h"
#include "codec/frame.h"
#include "codec/host_files.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/profiles_folder.h"
#include "codec/result_buffer.h"
#include "codec/transmit.h"
#include "codec/xml_support.h"
#include "link/serial_link.h"

#include <cstdio>

namespace brennic {
namespace {

const char kEmptyNodeListText[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nodelist />";

std::uint32_t SourceAddress(const std::uint8_t* frame) {
    return frame[3] | (frame[4] << 8) | (static_cast<std::uint32_t>(frame[5]) << 16);
}

// Sends a header-only request with acknowledgement and swallows its echo.
void SendRequest(std::uint8_t msg, std::uint32_t destination) {
    FrameRecord request {};
    BuildHeaderFrame(request, msg, kMinFrameLength, 0, 1, 0, 0, kHostAddress, destination, nullptr);
    TransmitFrame(request);
    if (LinkEchoExpected()) {
        FrameRecord echo {};
        BRENNIC_ReadFrameRaw(echo);
    }
}

std::string AddressText(const std::uint8_t* frame) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", frame[5], frame[4], frame[3]);
    return text;
}

void CollectAnnouncements(wxXmlNode* root, std::size_t maxNodes) {
    FrameRecord frame {};
    for (std::size_t count = 0; count < maxNodes; ++count) {
        if (!BRENNIC_ReadFrameRaw(frame) || frame[0] != kNodeAnnouncement) return;
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("node"));
        node->AddAttribute(wxS("address"), WideText(AddressText(frame)));
        node->AddAttribute(wxS("type"), wxString::Format(wxS("%d"), frame[2] >> 4));
        root->AddChild(node);
    }
}

// Only a reply from the queried address counts: a stray reply from another
// node would otherwise give the element a second swversion attribute.
void QueryVersion(wxXmlNode* node, std::size_t maxForeignFrames) {
    const std::uint32_t address = ReadUnsigned(XmlAttribute(node, "address", ""), 16).value;
    SendRequest(kVersionQuery, address);
    FrameRecord frame {};
    std::size_t foreignFrames = 0;
    while (BRENNIC_ReadFrameRaw(frame)) {
        if (SourceAddress(frame) == address) {
            if (frame[0] == kVersionReply && FrameLength(frame) >= kVersionReplyMinLength)
                SetXmlAttribute(node, wxS("swversion"), WideText(NodeVersionText(frame)));
            return;
        }
        if (++foreignFrames >= maxForeignFrames) return;
    }
}

}  // namespace

std::string NodeVersionText(const std::uint8_t* frame) {
    const unsigned number = frame[9] | (frame[10] << 8) | (frame[11] << 16);
    // A control byte as the letter would end the text early or make the
    // document unreadable; it shows as '?'.
    const char letter = frame[12] < 0x20 ? '?' : static_cast<char>(frame[12]);
    char text[16];
    std::snprintf(text, sizeof text, "%07u%c%02u", number, letter, static_cast<unsigned>(frame[13]));
    return text;
}

std::string BusNodeListText(const NodeListLimits& limits) {
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("nodelist"));
    document.SetRoot(root);
    SendRequest(kDiscoveryRequest, kBroadcastAddress);
    CollectAnnouncements(root, limits.maxNodes);
    for (wxXmlNode* node = FirstElementChild(root); node != nullptr; node = NextElementSibling(node)) {
        if (node->HasAttribute(wxS("address"))) QueryVersion(node, limits.maxForeignFrames);
    }
    return SaveXmlBytes(document);
}

std::string VirtualNodeListText() {
    const std::string path = ProgramProfilesFolder() + kPathSeparator + "virtualnodelist.xml";
    // More than the result buffer holds would be cut there anyway.
    std::string text;
    std::uint64_t size = 0;
    if (!ReadRegularFile(path, kMaxResultText, text, size)) return kEmptyNodeListText;
    return text;
}

}  // namespace brennic

using namespace brennic;

extern "C" BRENNIC_API const char* BRENNIC_GetXmlNodeList(void) {
    if (LinkVirtualMode()) return SetResultText(VirtualNodeListText());
    return SetResultText(BusNodeListText(NodeListLimits {}));
}
