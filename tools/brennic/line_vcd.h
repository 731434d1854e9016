// The receiver line of the bus as a logic trace (VCD): each byte as a UART
// character, 8 data bits least significant first, odd parity, one stop bit,
// the line high when idle. Lets the sigrok decoder, PulseView and tests see
// frames without a logic analyser.
#ifndef BRENNIC_TOOLS_LINE_VCD_H
#define BRENNIC_TOOLS_LINE_VCD_H

#include <cstdint>
#include <string>
#include <vector>

namespace brennic::cli {

struct LineFault {
    enum Kind { kParity, kFraming } kind;
    std::size_t frame;  // from 0
    std::size_t byte;   // from 0
};

struct LineOptions {
    unsigned baud = 4800;
    std::uint64_t gapMicroseconds = 20000;  // silence before, between and after frames
    std::vector<LineFault> faults;          // a parity bit flipped, a stop bit low
};

// The trace, with a timescale of 1 us and one signal named rx.
std::string LineVcd(const std::vector<std::vector<std::uint8_t>>& frames, const LineOptions& options);

}  // namespace brennic::cli

#endif
