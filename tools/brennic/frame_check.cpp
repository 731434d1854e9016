/*
 * Checks bytes meant as one wire frame in a fixed order: enough bytes to read the length, a length
 * of at least 11, exactly that many bytes, then the checksum. The first failing test gives the
 * message.
 */
#include "frame_check.h"

#include <cstdio>

namespace brennic::cli {

std::uint16_t WireChecksum(const std::uint8_t* wire, std::size_t length) {
    unsigned sum = 0;
    // Every byte but the last two is summed, and the sum is cut to 16 bits; for an 11-byte frame
    // that is bytes 0 to 8.
    for (std::size_t i = 0; i + 2 < length; ++i) sum += wire[i];
    return static_cast<std::uint16_t>(sum);
}

std::string CheckWireFrame(const std::vector<std::uint8_t>& wire) {
    char text[160];
    if (wire.size() < 2) {
        std::snprintf(text, sizeof text, "%zu byte(s) given; a frame has at least 11", wire.size());
        return text;
    }
    const unsigned length = WireLength(wire[1]);
    // The five-bit mask caps the length at 31, so only the lower bound needs testing.
    if (length < 11) {
        std::snprintf(text, sizeof text,
                      "the length field (byte 1 = %02X, low five bits inverted) says %u bytes; a frame has 11 to 31",
                      wire[1], length);
        return text;
    }
    if (wire.size() != length) {
        std::snprintf(text, sizeof text, "the frame announces %u bytes but %zu were given", length, wire.size());
        return text;
    }
    // The checksum sits in the last two bytes, high byte first.
    const unsigned carried = static_cast<unsigned>(wire[length - 2]) << 8 | wire[length - 1];
    const unsigned computed = WireChecksum(wire.data(), length);
    if (carried != computed) {
        std::snprintf(text, sizeof text, "checksum mismatch: the frame carries %04X, its bytes sum to %04X", carried,
                      computed);
        return text;
    }
    return {};
}

}  // namespace brennic::cli
