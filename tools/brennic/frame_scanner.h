// Cuts a byte stream read from the bus into frames, for a listener that did
// not send anything: it must find frame starts itself. A frame start is any
// byte followed by a plausible length (11 to 31) whose bytes carry a correct
// checksum. Bytes between frames are reported as one skipped stretch each.
#ifndef BRENNIC_TOOLS_FRAME_SCANNER_H
#define BRENNIC_TOOLS_FRAME_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace brennic::cli {

struct ScanEvent {
    enum Kind { kFrame, kSkipped } kind;
    std::vector<std::uint8_t> bytes;  // wire form
    // For a skipped stretch: the length of the first complete frame in it
    // whose checksum was wrong, 0 when it held none (plain garbage).
    unsigned badChecksumLength = 0;
};

class FrameScanner {
public:
    // A line that never forms a frame is reported in stretches of this many
    // bytes, so that memory and line length stay bounded on any line.
    static constexpr std::size_t kMaxSkippedStretch = 4096;

    void Feed(const std::uint8_t* bytes, std::size_t count);
    // The next event that the bytes so far decide, or nothing.
    std::optional<ScanEvent> Next();
    // After a silence or at the end: no more bytes are coming for what is
    // pending, so an unfinished frame start is given up and the bytes after
    // it are scanned again one byte on. Call until it returns nothing.
    std::optional<ScanEvent> Flush();

private:
    std::optional<ScanEvent> Scan(bool endOfInput);
    void SkipOne();
    std::optional<ScanEvent> TakeSkipped();
    std::deque<std::uint8_t> pending_;
    ScanEvent skipped_{ScanEvent::kSkipped, {}, 0};
    std::deque<ScanEvent> ready_;
};

}  // namespace brennic::cli

#endif
