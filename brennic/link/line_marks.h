// What a listener learns from the UART besides the bytes: a byte that came
// with a parity or framing error, and a break (the line held low for longer
// than a character, as an unpowered or shorted bus holds it). A port opened
// to mark them reports them inside the stream it reads, in the form the
// Linux terminal layer gives with PARMRK: 0xFF 0x00 0x00 for a break,
// 0xFF 0x00 X for byte X received with a parity or framing error, and
// 0xFF 0xFF for a data byte 0xFF. The Windows port writes the same marks
// from the comm error flags.
#ifndef BRENNIC_LINK_LINE_MARKS_H
#define BRENNIC_LINK_LINE_MARKS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brennic {

struct LineUnit {
    enum Kind : std::uint8_t { kData, kError, kBreak };
    std::uint8_t byte = 0;  // the byte received (0 for a break)
    Kind kind = kData;

    bool operator==(const LineUnit& other) const { return byte == other.byte && kind == other.kind; }
};

class LineMarkReader {
public:
    // Appends the units that bytes complete. A mark cut by the end of one
    // read is completed by the next.
    void Feed(const std::uint8_t* bytes, std::size_t count, std::vector<LineUnit>& units);
    // At the end of the stream: a mark left unfinished is given as the data
    // it holds (the host never sends one; a stream may still end in one).
    void Finish(std::vector<LineUnit>& units);

private:
    int markBytes_ = 0;  // of a mark seen so far: 0, 1 (0xFF) or 2 (0xFF 0x00)
};

// The marks for a stream of units, as a port in marking mode reads them.
std::vector<std::uint8_t> MarkLineUnits(const std::vector<LineUnit>& units);

// The marks for bytes read together, of which the host only says whether a
// break and whether a parity or framing error came among them (the Windows
// comm error flags), appended to marked. The error goes on the last byte,
// the one nearest the host's report; a break takes the place of a last 00
// (the byte a UART reads for it) or follows the bytes.
void MarkBytesRead(const std::uint8_t* bytes, std::size_t count, bool lineBreak, bool byteError,
                   std::vector<std::uint8_t>& marked);

}  // namespace brennic

#endif
