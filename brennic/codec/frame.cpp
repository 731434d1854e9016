/*
 * Byte-level helpers for the bus frame: checksum, header packing, conversion between logical and
 * wire form, and a hex dump. BuildHeaderFrame packs each field into its bits, copies the
 * parameters, then checksums the first len-2 bytes, so parameters must be in place before the sum.
 */
#include "frame.h"

#include <cstring>

namespace brennic {

std::uint16_t ComputeChecksum(const std::uint8_t* bytes, std::uint8_t count) {
    unsigned sum = 0;
    // Bytes 0x00 and 0xFF give 0xFF + 0x00 = 0x00FF.
    for (unsigned i = 0; i < count; ++i) sum += static_cast<std::uint8_t>(~bytes[i]);
    return static_cast<std::uint16_t>(sum);
}

std::uint8_t* BuildHeaderFrame(std::uint8_t* frame, unsigned msg, unsigned len, unsigned ext, unsigned ack,
                               unsigned destinationNodeType, unsigned sourceNodeType,
                               std::uint32_t sourceAddress, std::uint32_t destinationAddress,
                               const void* parameters) {
    frame[0] = static_cast<std::uint8_t>(msg);
    // Masks keep each field in its bits: len 5, ext 2, ack 1; a len of 40 would wrap to 8.
    frame[1] = static_cast<std::uint8_t>((len & 0x1Fu) | ((ext % 4u) << 5) | ((ack & 1u) << 7));
    frame[2] = static_cast<std::uint8_t>(((sourceNodeType % 16u) << 4) | (destinationNodeType % 16u));
    for (int i = 0; i < 3; ++i) {
        frame[3 + i] = static_cast<std::uint8_t>(sourceAddress >> (8 * i));
        frame[6 + i] = static_cast<std::uint8_t>(destinationAddress >> (8 * i));
    }
    // Copied before the checksum, which covers them.
    if (parameters != nullptr) std::memcpy(frame + kHeaderSize, parameters, kMaxParameterBytes);
    // len is documented as 11..31; keep the checksum inside the record anyway.
    const unsigned l = len & 0x1Fu;
    // Below 2 there is no room for a checksum, so none is written.
    if (l >= 2) {
        const std::uint16_t sum = ComputeChecksum(frame, static_cast<std::uint8_t>(l - 2));
        frame[l - 2] = static_cast<std::uint8_t>(sum >> 8);
        frame[l - 1] = static_cast<std::uint8_t>(sum);
    }
    return frame;
}

void InvertFrameBody(std::uint8_t* bytes, std::size_t count) {
    // The last two bytes, the checksum, are never inverted.
    for (std::size_t i = 0; i + 2 < count; ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

std::string HexBytesText(const std::uint8_t* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte, the trailing blank included.
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
        text += ' ';
    }
    return text;
}

}  // namespace brennic
