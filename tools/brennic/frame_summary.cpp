#include "frame_summary.h"

#include <algorithm>
#include <cstdio>

#include "cli.h"
#include "codec/frame.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "codec/xml_support.h"

namespace brennic::cli {
namespace {

// Control characters (C0, DEL, C1) as \xHH: a name or value never splits
// the line or drives the terminal.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool IsNumericType(const std::string& type) {
    return type == "8-bits" || type == "16-bits" || type == "24-bits" || type == "32-bits";
}

}  // namespace

std::string FieldValueText(const std::string& value, const std::string& type, const std::string& format) {
    if (format == "decimal" && IsNumericType(type)) {
        const UnsignedReading number = ReadUnsigned(value, 16);
        if (number.IsNumber()) return std::to_string(number.value);
    }
    return Printable(value);
}

bool ReadWithReceiversProfile(const std::uint8_t* logical) {
    return !IsStandardMessage(logical[0]) && (logical[2] >> 4) == 0 && (logical[2] & 0x0Fu) != 0;
}

unsigned ProfileNodeType(const std::uint8_t* logical) {
    return ReadWithReceiversProfile(logical) ? logical[2] & 0x0Fu : logical[2] >> 4;
}

std::string ReadingProfileFile(const std::uint8_t* logical) {
    return IsStandardMessage(logical[0]) ? std::string(kStandardProfileFile) : NodeTypeProfileFile(ProfileNodeType(logical));
}

std::string ProfileNote(const std::uint8_t* logical) {
    if (!ReadWithReceiversProfile(logical)) return {};
    return "  (profile of the receiver, node type " + std::to_string(ProfileNodeType(logical)) + ")";
}

XmlDocumentPtr DecodeWireFrame(const std::vector<std::uint8_t>& wire, const std::string& profiles) {
    std::uint8_t logical[kFrameRecordSize] = {};
    std::copy_n(wire.begin(), std::min(wire.size(), kFrameRecordSize), logical);
    InvertFrameBody(logical, std::min(wire.size(), kFrameRecordSize));
    VondraV3Frame frame(logical);
    const std::string application = NodeTypeProfileFile(ProfileNodeType(logical));
    WarnIfProfileMissing(profiles, ReadingProfileFile(logical));
    frame.SetApplicationProfile(profiles + "/" + application);
    frame.SetStandardProfile(profiles + "/" + kStandardProfileFile);
    return frame.ToMessageXml();
}

std::string FrameSummary(const std::vector<std::uint8_t>& wire, const std::string& profiles) {
    const bool ack = wire.size() > 1 && (static_cast<std::uint8_t>(~wire[1]) & 0x80u) != 0;
    const XmlDocumentPtr message = DecodeWireFrame(wire, profiles);
    const wxXmlNode* root = message->GetRoot();
    std::string text = Printable(XmlAttribute(root, "name", ("msg " + XmlAttribute(root, "msg", "?")).c_str()));
    text += "  " + XmlAttribute(root, "sourceaddress", "") + " -> " + XmlAttribute(root, "destinationaddress", "");
    if (ack) text += "  ack";
    std::uint8_t header[3] = {};
    for (std::size_t i = 0; i < 3 && i < wire.size(); ++i) header[i] = static_cast<std::uint8_t>(~wire[i]);
    text += ProfileNote(header);
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
        text += "  " + Printable(XmlAttribute(field, "name", "field")) + "=" +
                FieldValueText(XmlAttribute(field, "value", "?"), XmlAttribute(field, "type", "8-bits"),
                               XmlAttribute(field, "format", ""));
    }
    return Utf8FromBytes(text);
}

}  // namespace brennic::cli
