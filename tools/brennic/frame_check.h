// Says precisely what is wrong with bytes that should be one wire frame.
#ifndef BRENNIC_TOOLS_FRAME_CHECK_H
#define BRENNIC_TOOLS_FRAME_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

namespace brennic::cli {

// Empty when the bytes are exactly one frame with a correct checksum.
std::string CheckWireFrame(const std::vector<std::uint8_t>& wire);

// The frame's length L read from a wire byte 1 (low five bits, inverted).
inline unsigned WireLength(std::uint8_t byte1) { return static_cast<std::uint8_t>(~byte1) & 0x1Fu; }

// Sum of the wire bytes before the checksum.
std::uint16_t WireChecksum(const std::uint8_t* wire, std::size_t length);

}  // namespace brennic::cli

#endif
