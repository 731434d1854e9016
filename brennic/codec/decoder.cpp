// Logical frame -> message XML, with the fields of the profile's definition.
#include <cstdio>

#include "numbers.h"
#include "vondra_frame.h"

namespace brennic {
namespace {

wxString HexText(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return wxString::FromAscii(text);
}

// Bytes 9 to L-3 are the parameter area; fields never read beyond it.
class ParameterReader {
public:
    ParameterReader(const std::uint8_t* frame, std::size_t areaSize) : frame_(frame), areaSize_(areaSize) {}

    // Big-endian hex text of a little-endian number of width bytes, or
    // false when the number does not lie whole inside the area.
    bool Number(int width, wxString& text) const {
        if (!Fits(static_cast<std::size_t>(width))) return false;
        text.clear();
        for (int i = width - 1; i >= 0; --i) text += HexText("%02X", Byte(static_cast<std::size_t>(i)));
        return true;
    }
    bool Char(wxString& text) const {
        if (!Fits(1)) return false;
        text.clear();
        AppendCharacter(text, Byte(0));
        return true;
    }
    // The bytes that remain in the area, up to size.
    wxString String(std::uint64_t size) const {
        wxString text;
        for (std::uint64_t i = 0; i < size && offset_ + i < areaSize_; ++i) {
            AppendCharacter(text, Byte(static_cast<std::size_t>(i)));
        }
        return text;
    }
    // Past the end the offset parks at areaSize_ + 1, where nothing fits.
    void Advance(std::uint64_t count) {
        if (offset_ > areaSize_ || count > areaSize_ - offset_) {
            offset_ = areaSize_ + 1;
        } else {
            offset_ += count;
        }
    }

private:
    bool Fits(std::size_t width) const { return offset_ <= areaSize_ && areaSize_ - offset_ >= width; }
    unsigned Byte(std::size_t i) const { return frame_[kHeaderSize + offset_ + i]; }
    // A zero byte adds no character. Control bytes that XML cannot carry
    // at all become '?', so that the decoded message always parses again.
    static void AppendCharacter(wxString& text, unsigned code) {
        if (code == 0) return;
        const bool xmlCanCarry = code >= 0x20 || code == '\t' || code == '\n' || code == '\r';
        text += xmlCanCarry ? wxUniChar(code) : wxUniChar('?');
    }

    const std::uint8_t* frame_;
    std::size_t areaSize_;
    std::uint64_t offset_ = 0;
};

void AddHeaderAttributes(wxXmlNode& root, const std::uint8_t* frame) {
    // A definition keeps its own msg text; the others replace any value the
    // profile carries so that no attribute name appears twice.
    if (!root.HasAttribute(wxS("msg"))) root.AddAttribute(wxS("msg"), HexText("%02X", frame[0]));
    SetXmlAttribute(&root, wxS("ack"), HexText("%1X", frame[1] >> 7));
    SetXmlAttribute(&root, wxS("ext"), HexText("%1X", (frame[1] >> 5) & 3u));
    SetXmlAttribute(&root, wxS("len"), HexText("%02X", frame[1] & 0x1Fu));
    SetXmlAttribute(&root, wxS("sourcenodetype"), HexText("%1X", frame[2] >> 4));
    SetXmlAttribute(&root, wxS("destinationnodetype"), HexText("%1X", frame[2] & 0x0Fu));
    SetXmlAttribute(&root, wxS("sourceaddress"), HexText("%06X", frame[5] << 16 | frame[4] << 8 | frame[3]));
    SetXmlAttribute(&root, wxS("destinationaddress"), HexText("%06X", frame[8] << 16 | frame[7] << 8 | frame[6]));
}

void AddFieldValue(wxXmlNode& field, ParameterReader& area) {
    const wxString type = field.GetAttribute(wxS("type"), wxS("8-bits"));
    int width = 0;
    if (type == wxS("8-bits")) width = 1;
    else if (type == wxS("16-bits")) width = 2;
    else if (type == wxS("24-bits")) width = 3;
    else if (type == wxS("32-bits")) width = 4;

    wxString value;
    if (width > 0) {
        if (area.Number(width, value)) SetXmlAttribute(&field, wxS("value"), value);
        area.Advance(static_cast<std::uint64_t>(width));
    } else if (type == wxS("char")) {
        if (area.Char(value)) SetXmlAttribute(&field, wxS("value"), value);
        area.Advance(1);
    } else if (type == wxS("string")) {
        const std::uint64_t size = ReadUnsigned(XmlAttribute(&field, "size", "20"), 10).value;
        SetXmlAttribute(&field, wxS("value"), area.String(size));
        area.Advance(size);
    }
}

}  // namespace

XmlDocumentPtr DecodeFrame(const std::uint8_t* frame, std::unique_ptr<wxXmlNode> definition) {
    auto document = std::make_unique<wxXmlDocument>();
    std::unique_ptr<wxXmlNode> root = std::move(definition);
    if (!root) root = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, wxS("message"));
    AddHeaderAttributes(*root, frame);

    const std::size_t length = frame[1] & 0x1Fu;
    ParameterReader area(frame, length > kMinFrameLength ? length - kMinFrameLength : 0);
    for (wxXmlNode* field = FirstElementChild(root.get()); field; field = NextElementSibling(field)) {
        AddFieldValue(*field, area);
    }
    document->SetRoot(root.release());
    return document;
}

XmlDocumentPtr VondraV3Frame::ToMessageXml() const {
    return DecodeFrame(frame_.data(), FindMessageDefinition(frame_[0]));
}

}  // namespace brennic
