/*
 * Sends frames to the link and keeps a copy of the last wire bytes written. TransmitFrame turns a
 * logical frame into wire form and passes it to RecordAndWrite, which both records and writes, so
 * LastSentBytes reflects the last frame or bundle written.
 */
#include "transmit.h"

#include <cstring>

#include "frame.h"
#include "link/serial_link.h"

namespace brennic {
namespace {

std::uint8_t lastSent[kTransmitBufferSize];
std::size_t lastSentLength = 0;

}  // namespace

void RecordAndWrite(const std::uint8_t* wireBytes, std::size_t count) {
    // The cap applies to the write as well as the record, since count is changed before LinkWrite.
    if (count > kTransmitBufferSize) count = kTransmitBufferSize;
    if (count > 0) std::memcpy(lastSent, wireBytes, count);
    lastSentLength = count;
    LinkWrite(wireBytes, count);
}

void TransmitFrame(const std::uint8_t* logicalFrame) {
    const unsigned length = FrameLength(logicalFrame);
    if (length < kMinFrameLength) return;
    std::uint8_t wire[kTransmitBufferSize];
    std::memcpy(wire, logicalFrame, length);
    InvertFrameBody(wire, length);
    RecordAndWrite(wire, length);
}

const std::uint8_t* LastSentBytes() { return lastSent; }
std::size_t LastSentLength() { return lastSentLength; }

}  // namespace brennic
