#include "decoded_values.h"

#include "frame.h"
#include "numbers.h"

namespace brennic {
namespace {

// value as `digits` upper-case hex digits (what "%0NX" gives for a value
// that fits; the header fields always fit their digits), into text.
void AssignHex(std::string& text, unsigned value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    text.assign(static_cast<std::size_t>(digits), '0');
    for (int i = digits; i-- > 0; value >>= 4u) text[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
}

std::string Hex(unsigned value, int digits) {
    std::string text;
    AssignHex(text, value, digits);
    return text;
}

// A zero byte adds no character. Control bytes that XML cannot carry at
// all become '?', so that the decoded message always parses again.
void AppendCharacter(std::string& text, unsigned code) {
    if (code == 0) return;
    const bool xmlCanCarry = code >= 0x20 || code == '\t' || code == '\n' || code == '\r';
    text += xmlCanCarry ? static_cast<char>(code) : '?';
}

}  // namespace

const char* const kHeaderAttributeNames[kHeaderAttributeCount] = {
    "ack", "ext", "len", "sourcenodetype", "destinationnodetype", "sourceaddress", "destinationaddress"};

std::string MessageIdText(const std::uint8_t* frame) { return Hex(frame[0], 2); }

void AssignHeaderAttributeTexts(const std::uint8_t* frame, std::array<std::string, kHeaderAttributeCount>& texts) {
    AssignHex(texts[0], frame[1] >> 7u, 1);
    AssignHex(texts[1], (frame[1] >> 5u) & 3u, 1);
    AssignHex(texts[2], frame[1] & 0x1Fu, 2);
    AssignHex(texts[3], frame[2] >> 4u, 1);
    AssignHex(texts[4], frame[2] & 0x0Fu, 1);
    AssignHex(texts[5], static_cast<unsigned>(frame[5] << 16 | frame[4] << 8 | frame[3]), 6);
    AssignHex(texts[6], static_cast<unsigned>(frame[8] << 16 | frame[7] << 8 | frame[6]), 6);
}

std::array<std::string, kHeaderAttributeCount> HeaderAttributeTexts(const std::uint8_t* frame) {
    std::array<std::string, kHeaderAttributeCount> texts;
    AssignHeaderAttributeTexts(frame, texts);
    return texts;
}

int HeaderAttributeIndex(std::string_view name) {
    for (int i = 0; i < kHeaderAttributeCount; ++i) {
        if (name == kHeaderAttributeNames[i]) return i;
    }
    return -1;
}

ParameterReader::ParameterReader(const std::uint8_t* frame)
    : frame_(frame), areaSize_(FrameLength(frame) > kMinFrameLength ? FrameLength(frame) - kMinFrameLength : 0) {}

// Past the end the offset parks at areaSize_ + 1, where nothing fits.
void ParameterReader::Advance(std::uint64_t count) {
    if (offset_ > areaSize_ || count > areaSize_ - offset_) {
        offset_ = areaSize_ + 1;
    } else {
        offset_ += count;
    }
}

std::uint64_t FieldByteCount(std::string_view type, std::optional<std::string_view> size) {
    if (type == "8-bits" || type == "char") return 1;
    if (type == "16-bits") return 2;
    if (type == "24-bits") return 3;
    if (type == "32-bits") return 4;
    // Absent: 20; a text that is not a number gives its leading digits.
    if (type == "string") return ReadUnsigned(size.value_or("20"), 10).value;
    return 0;
}

bool IsNumberType(std::string_view type) {
    return type == "8-bits" || type == "16-bits" || type == "24-bits" || type == "32-bits";
}

std::optional<std::string> ParameterReader::Next(std::string_view type, std::optional<std::string_view> size) {
    const std::uint64_t width = FieldByteCount(type, size);
    std::optional<std::string> value;
    if (IsNumberType(type)) {
        if (Fits(width)) {
            value.emplace();
            for (auto i = static_cast<unsigned>(width); i-- > 0;) value->append(Hex(Byte(i), 2));
        }
    } else if (type == "char") {
        if (Fits(1)) {
            value.emplace();
            AppendCharacter(*value, Byte(0));
        }
    } else if (type == "string") {
        value.emplace();
        for (std::uint64_t i = 0; i < width && offset_ + i < areaSize_; ++i) {
            AppendCharacter(*value, Byte(static_cast<std::size_t>(i)));
        }
    }
    Advance(width);
    return value;
}

}  // namespace brennic
