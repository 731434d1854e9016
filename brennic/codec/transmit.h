// Frame transmit step and the last-sent record.
#ifndef BRENNIC_CODEC_TRANSMIT_H
#define BRENNIC_CODEC_TRANSMIT_H

#include <cstddef>
#include <cstdint>

namespace brennic {

// Sends a logical frame (its length in byte 1): frames of 10 bytes or less
// are refused and leave the last-sent record as it was; others are inverted
// into wire form, recorded as last sent and written to the link.
void TransmitFrame(const std::uint8_t* logicalFrame);

// Records wire bytes as last sent (count at most 33) and writes them.
void RecordAndWrite(const std::uint8_t* wireBytes, std::size_t count);

const std::uint8_t* LastSentBytes();
std::size_t LastSentLength();

}  // namespace brennic

#endif
