// Message XML -> logical frame.
#include <cstring>

#include "numbers.h"
#include "profiles.h"
#include "vondra_frame.h"

namespace brennic {
namespace {

struct HeaderNumber {
    std::uint32_t value;
    bool isNumber;
};

HeaderNumber ReadHeader(const wxXmlNode& message, const char* name, int base) {
    const UnsignedReading r = ReadUnsigned(XmlAttribute(&message, name, "0"), base);
    return {r.value, r.IsNumber()};
}

void EncodeHeader(const wxXmlNode& message, std::uint8_t* frame) {
    const HeaderNumber msg = ReadHeader(message, "msg", 16);
    frame[0] = msg.isNumber ? static_cast<std::uint8_t>(msg.value) : 0;

    const HeaderNumber ack = ReadHeader(message, "ack", 10);
    const unsigned ackBit = ack.isNumber ? (ack.value & 1u) : 1u;
    const HeaderNumber ext = ReadHeader(message, "ext", 10);
    const unsigned extBits = ext.isNumber ? (ext.value % 4u) : 0u;
    frame[1] = static_cast<std::uint8_t>((ackBit << 7) | (extBits << 5));

    const HeaderNumber source = ReadHeader(message, "sourcenodetype", 16);
    const HeaderNumber destination = ReadHeader(message, "destinationnodetype", 16);
    frame[2] = static_cast<std::uint8_t>(((source.isNumber ? source.value % 16u : 0u) << 4) |
                                         (destination.isNumber ? destination.value % 16u : 0u));

    const HeaderNumber sourceAddress = ReadHeader(message, "sourceaddress", 16);
    const HeaderNumber destinationAddress = ReadHeader(message, "destinationaddress", 16);
    const std::uint32_t from = sourceAddress.isNumber ? sourceAddress.value : 0xFFFFFEu;
    const std::uint32_t to = destinationAddress.isNumber ? destinationAddress.value : 0u;
    for (int i = 0; i < 3; ++i) {
        frame[3 + i] = static_cast<std::uint8_t>(from >> (8 * i));
        frame[6 + i] = static_cast<std::uint8_t>(to >> (8 * i));
    }
}

// Appends bytes to the parameter area; writing stops at its 20th byte, also
// in the middle of a field, so the frame never outgrows its record.
class ParameterWriter {
public:
    explicit ParameterWriter(std::uint8_t* area) : area_(area) {}
    void Put(std::uint8_t byte) {
        if (count_ < kMaxParameterBytes) area_[count_++] = byte;
    }
    void PutLittleEndian(std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) Put(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::size_t Count() const { return count_; }

private:
    std::uint8_t* area_;
    std::size_t count_ = 0;
};

std::uint8_t CharByte(wxUniChar c) {
    const auto code = static_cast<unsigned>(c.GetValue());
    return code <= 0xFF ? static_cast<std::uint8_t>(code) : static_cast<std::uint8_t>('?');
}

void EncodeField(const wxXmlNode& field, ParameterWriter& out) {
    const wxString type = field.GetAttribute(wxS("type"), wxS("8-bits"));
    int width = 0;
    if (type == wxS("8-bits")) width = 1;
    else if (type == wxS("16-bits")) width = 2;
    else if (type == wxS("24-bits")) width = 3;
    else if (type == wxS("32-bits")) width = 4;

    if (width > 0) {
        const std::string value = XmlAttribute(&field, "value", "0");
        out.PutLittleEndian(ReadUnsigned(value, 16).value, width);
    } else if (type == wxS("char")) {
        const wxString value = field.GetAttribute(wxS("value"), wxS("?"));
        out.Put(value.empty() ? 0 : CharByte(value[0]));
    } else if (type == wxS("string")) {
        const wxString value = field.GetAttribute(wxS("value"), wxString());
        std::size_t written = 0;
        for (auto it = value.begin(); it != value.end() && written < kMaxParameterBytes; ++it, ++written) {
            out.Put(CharByte(*it));
        }
    }
}

}  // namespace

VondraV3Frame::VondraV3Frame(const wxXmlDocument& message) {
    const wxXmlNode* root = message.GetRoot();
    if (root != nullptr && root->GetName() == wxS("message")) {
        std::uint8_t* frame = frame_.data();
        EncodeHeader(*root, frame);
        ParameterWriter parameters(frame + kHeaderSize);
        for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
            EncodeField(*field, parameters);
        }
        const std::size_t length = parameters.Count() + kMinFrameLength;
        frame[1] = static_cast<std::uint8_t>((frame[1] & 0xE0u) | length);
        const std::uint16_t sum = brennic::ComputeChecksum(frame, static_cast<std::uint8_t>(length - 2));
        frame[length - 2] = static_cast<std::uint8_t>(sum >> 8);
        frame[length - 1] = static_cast<std::uint8_t>(sum);
    }
    standardProfile_ = kStandardProfilePath;
}

VondraV3Frame::VondraV3Frame(const std::uint8_t* logicalFrame) {
    std::memcpy(frame_.data(), logicalFrame, kFrameRecordSize);
}

std::unique_ptr<wxXmlNode> VondraV3Frame::FindMessageDefinition(std::uint8_t id) const {
    return FindMessageInProfile(IsStandardMessage(id) ? standardProfile_ : applicationProfile_, id);
}

}  // namespace brennic
