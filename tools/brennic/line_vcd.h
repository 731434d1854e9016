// The receiver line of the bus as a logic trace (VCD): each byte as a UART
// character, 8 data bits least significant first, odd parity, one stop bit,
// the line high when idle. Lets the sigrok decoder, PulseView and tests see
// frames without a logic analyser.
#ifndef BRENNIC_TOOLS_LINE_VCD_H
#define BRENNIC_TOOLS_LINE_VCD_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brennic::cli {

struct LineFault {
    enum Kind { kParity, kFraming } kind;
    std::size_t frame;  // from 0
    std::size_t byte;   // from 0
};

// The line held low (a break, as an unpowered bus holds it) before a frame.
struct LineBreak {
    std::size_t frame;      // from 0
    std::uint64_t bits;     // bit times low
};

struct LineOptions {
    unsigned baud = 4800;
    std::uint64_t gapMicroseconds = 20000;  // silence before, between and after frames
    std::vector<LineFault> faults;          // a parity bit flipped, a stop bit low
    std::vector<LineBreak> breaks;          // each followed by the gap
};

// The trace, with a timescale of 1 us and one signal named rx, written one
// frame at a time: its text goes to the sink in pieces of some kilobytes,
// so that a trace of any length takes the same memory.
class LineVcdWriter {
public:
    // False from the sink stops the writing.
    using Sink = std::function<bool(const std::string& text)>;
    LineVcdWriter(LineOptions options, Sink sink);
    ~LineVcdWriter();
    LineVcdWriter(const LineVcdWriter&) = delete;
    LineVcdWriter& operator=(const LineVcdWriter&) = delete;

    // The next frame's bytes as they go on the line; false when the sink
    // failed.
    bool Frame(const std::vector<std::uint8_t>& bytes);
    // The silence after the last frame and the end of the trace.
    bool Finish();
    std::size_t Frames() const { return frames_; }

    class Trace;  // the line's levels in time, as VCD text

private:
    bool Pass(bool all);
    LineOptions options_;
    Sink sink_;
    std::unique_ptr<Trace> trace_;
    std::size_t frames_ = 0;
};

}  // namespace brennic::cli

#endif
