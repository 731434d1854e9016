// What a frame says, as the texts the decoded message carries: the header
// attributes and each field's value. Shared by the tree decoder and the
// direct text writer, so that both always say the same.
#ifndef BRENNIC_CODEC_DECODED_VALUES_H
#define BRENNIC_CODEC_DECODED_VALUES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennic {

// The seven header attributes that decoding writes (msg comes separately:
// a definition keeps its own msg text).
constexpr int kHeaderAttributeCount = 7;
extern const char* const kHeaderAttributeNames[kHeaderAttributeCount];

// "%02X" of byte 0, for a message without its own msg.
std::string MessageIdText(const std::uint8_t* frame);
// The texts of kHeaderAttributeNames, in that order.
std::array<std::string, kHeaderAttributeCount> HeaderAttributeTexts(const std::uint8_t* frame);
// The same into texts, whose room is kept.
void AssignHeaderAttributeTexts(const std::uint8_t* frame, std::array<std::string, kHeaderAttributeCount>& texts);
// Index into kHeaderAttributeNames, or -1.
int HeaderAttributeIndex(std::string_view name);

// Bytes that a field of this type takes in the parameter area ("string":
// its size attribute, 20 when absent); 0 for a type without a value. The
// one place that says how wide a field is, also for the tools that
// generate decoders from the profiles.
std::uint64_t FieldByteCount(std::string_view type, std::optional<std::string_view> size);
// Whether the type is one of the four numbers (little-endian, hex digits).
bool IsNumberType(std::string_view type);

// Walks the parameter area (bytes 9 to L-3) field by field; a field never
// reads beyond it.
class ParameterReader {
public:
    explicit ParameterReader(const std::uint8_t* frame);
    // The value of the next field of this type and size attribute, as 8-bit
    // text (one character per byte): hex digits for numbers, the bytes for
    // "char" and "string". Nothing for a number or char that does not lie
    // whole inside the area, or for a type without a value.
    std::optional<std::string> Next(std::string_view type, std::optional<std::string_view> size);

private:
    bool Fits(std::size_t width) const { return offset_ <= areaSize_ && areaSize_ - offset_ >= width; }
    unsigned Byte(std::size_t i) const { return frame_[9 + offset_ + i]; }
    void Advance(std::uint64_t count);

    const std::uint8_t* frame_;
    std::size_t areaSize_;
    std::uint64_t offset_ = 0;
};

}  // namespace brennic

#endif
