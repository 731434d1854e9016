// The bus frame as bytes: layout constants, checksum, header builder and the
// inverted wire form. No XML and no I/O here.
#ifndef BRENNIC_CODEC_FRAME_H
#define BRENNIC_CODEC_FRAME_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace brennic {

constexpr std::size_t kFrameRecordSize = 31;  // longest frame the 5-bit length allows
constexpr std::size_t kHeaderSize = 9;
constexpr std::size_t kMinFrameLength = 11;   // header and checksum, no parameters
constexpr std::size_t kMaxParameterBytes = 20;
constexpr std::size_t kTransmitBufferSize = 33;

using FrameRecord = std::uint8_t[kFrameRecordSize];

// The length field L (bits 4-0 of byte 1).
inline unsigned FrameLength(const std::uint8_t* frame) { return frame[1] & 0x1Fu; }

// Sum modulo 65536 of the complements of the first count bytes: equally the
// plain sum of those bytes in wire form.
std::uint16_t ComputeChecksum(const std::uint8_t* bytes, std::uint8_t count);

// Fills frame (at least 31 bytes) from numeric header fields, copies exactly
// 20 parameter bytes when parameters is not null, and stores the checksum at
// len-2 and len-1. len is the caller's responsibility (11 to 31).
std::uint8_t* BuildHeaderFrame(std::uint8_t* frame, unsigned msg, unsigned len, unsigned ext, unsigned ack,
                               unsigned destinationNodeType, unsigned sourceNodeType,
                               std::uint32_t sourceAddress, std::uint32_t destinationAddress,
                               const void* parameters);

// Inverts bytes 0 to count-3 in place (none when count is 2 or less): turns
// a logical frame into wire form and back.
void InvertFrameBody(std::uint8_t* bytes, std::size_t count);

// Each byte as two uppercase hex digits and a blank.
std::string HexBytesText(const std::uint8_t* bytes, std::size_t count);

}  // namespace brennic

#endif
