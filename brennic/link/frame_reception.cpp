// BRENNIC_ReadFrameRaw: one frame off the link, delimited by its length
// field, turned back to logical form and checked, plus the last-read record.
#include "link/frame_reception.h"

#include "brennic.h"
#include "codec/frame.h"
#include "link/line_io.h"
#include "link/serial_link.h"

#include <chrono>
#include <cstring>

namespace brennic {
namespace {

std::uint8_t lastReadBytes[kFrameRecordSize];
std::uint8_t lastReadLength = 0;

// After a good frame the sender needs a moment to release the half-duplex
// bus before anyone transmits again.
constexpr auto kSettleAfterFrame = std::chrono::milliseconds(15);

void RecordRead(const std::uint8_t* frame, std::size_t count) {
    std::memcpy(lastReadBytes, frame, count);
    lastReadLength = static_cast<std::uint8_t>(count);
}

}  // namespace

const std::uint8_t* LastReadBytes() { return lastReadBytes; }
std::size_t LastReadLength() { return lastReadLength; }

}  // namespace brennic

using namespace brennic;

extern "C" BRENNIC_API bool BRENNIC_ReadFrameRaw(unsigned char* frame) {
    if (frame == nullptr) return false;
    if (LinkRead(frame, 2) < 2) {
        lastReadLength = 0;
        return false;
    }
    unsigned sum = frame[0] + frame[1];
    frame[0] = static_cast<std::uint8_t>(~frame[0]);
    frame[1] = static_cast<std::uint8_t>(~frame[1]);
    const unsigned length = FrameLength(frame);
    if (length < kMinFrameLength) {
        RecordRead(frame, 2);
        return false;
    }
    // length is at most 31 (five bits): the body ends inside the caller's 31 bytes.
    const std::size_t bodyWanted = length - 2;
    const std::size_t body = LinkRead(frame + 2, bodyWanted);
    bool good = false;
    if (body == bodyWanted) {
        for (unsigned i = 2; i + 2 < length; ++i) {
            sum += frame[i];
            frame[i] = static_cast<std::uint8_t>(~frame[i]);
        }
        const unsigned expected = frame[length - 2] * 256u + frame[length - 1];
        good = (sum & 0xFFFFu) == expected;
        if (good) CurrentLineIo().Sleep(kSettleAfterFrame);
    }
    RecordRead(frame, body + 2);
    return good;
}
