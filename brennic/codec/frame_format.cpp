/*
 * Turns a frame into hex text by a format. ByteFormat splits the format once into the text placed
 * before and after each byte. Both renderers then write prefix, two uppercase hex digits and
 * suffix for every byte: one takes the digits from frame text, the other from raw bytes.
 */
#include "frame_format.h"

namespace brennic {
namespace {

// What stands before and after every byte.
struct ByteFormat {
    explicit ByteFormat(std::string_view format) {
        const std::size_t first = format.find('#');
        prefix = first == std::string_view::npos ? format : format.substr(0, first);
        // For "0x##, " the prefix is "0x" and the suffix ", "; anything between the first and last
        // '#' is ignored.
        suffix = first == std::string_view::npos ? format : format.substr(format.rfind('#') + 1);
    }
    std::string_view prefix;
    std::string_view suffix;
};

}  // namespace

std::string RenderFrameText(std::string_view rawFrame, std::string_view format) {
    const ByteFormat parts(format);
    std::string out;
    const std::size_t bytes = rawFrame.size() / 3;
    out.reserve(bytes * (parts.prefix.size() + parts.suffix.size() + 2));
    for (std::size_t i = 0; i < bytes; ++i) {
        out += parts.prefix;
        // Only the two hex digits of each three-character group are kept; the group's separator is
        // replaced by the suffix.
        out += rawFrame.substr(3 * i, 2);
        out += parts.suffix;
    }
    return out;
}

std::string RenderFrameBytes(const std::uint8_t* bytes, std::size_t count, std::string_view format) {
    static const char kDigits[] = "0123456789ABCDEF";
    const ByteFormat parts(format);
    std::string out;
    out.reserve(count * (parts.prefix.size() + parts.suffix.size() + 2));
    for (std::size_t i = 0; i < count; ++i) {
        out += parts.prefix;
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
        out += parts.suffix;
    }
    return out;
}

}  // namespace brennic
