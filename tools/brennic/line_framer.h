// Cuts what is read from the bus into records, for a listener that did not
// send anything: the live monitor, the replay of a capture, and anything
// that shows the line later. A frame whose length byte and checksum agree
// is a frame wherever it starts; what lies between two frames (or a frame
// and a silence) is explained as cheaply as it can be by frames with a bad
// checksum and stretches no frame explains, each its own record. The
// adapter's probe byte, written alone before a request, is a record of its
// own kind. What the UART reports besides bytes (line_marks.h) never joins
// a frame: bytes received with a parity or framing error, and breaks, are
// records of their own kinds, and each ends what came before it. Every
// record carries the times of its first and last byte.
#ifndef BRENNIC_TOOLS_LINE_FRAMER_H
#define BRENNIC_TOOLS_LINE_FRAMER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "link/line_marks.h"

namespace brennic::cli {

struct LineRecord {
    enum Kind { kFrame, kBadChecksum, kGarbage, kProbe, kLineError, kBreak } kind = kGarbage;
    // Wire form; for a line error the bytes as they came, for a break one
    // 0x00 for each break the UART reported.
    std::vector<std::uint8_t> bytes;
    std::int64_t firstMicros = 0;     // since the epoch
    std::int64_t lastMicros = 0;
};

// "good", "bad checksum", "garbage", "probe", "line error", "break": as the
// monitor and its JSON say it.
const char* RecordKindText(LineRecord::Kind kind);

class LineFramer {
public:
    // A stretch no frame explains is cut into records of at most this many
    // bytes, so that memory and line length stay bounded on any line.
    static constexpr std::size_t kMaxSkippedStretch = 4096;
    // A pause longer than this between two bytes is a silence: a stretch
    // ends there, and only a frame at most one bit away from its checksum
    // spans it (a busy listener may see a pause the line never had).
    // About four byte times at 4800 baud.
    static constexpr std::int64_t kSilenceMicros = 10000;
    // One byte at 4800 baud, 8 data bits, parity and a stop bit.
    static constexpr std::int64_t kByteMicros = 2292;
    // What the library writes alone before a request to learn whether the
    // adapter echoes.
    static constexpr std::uint8_t kProbeByte = 0x41;

    // Bytes heard at a time (one byte, or several read at once).
    void Feed(const std::uint8_t* bytes, std::size_t count, std::int64_t micros);
    // Units of a port that marks line errors. Consecutive errors (or
    // breaks) without a silence between them are one record, of at most
    // kMaxSkippedStretch units.
    void Feed(const LineUnit* units, std::size_t count, std::int64_t micros);
    // The next record that the bytes so far decide, or nothing.
    std::optional<LineRecord> Next();
    // No more bytes are coming for what is pending (a long silence, or the
    // end): everything pending is cut into records. Then call Next.
    void Flush();
    // A silence before the next byte, whatever its time says: a replay
    // marks where the monitor cut its records.
    void MarkSilence();

private:
    void FeedOne(std::uint8_t byte, std::int64_t micros);
    void FeedLineEvent(LineUnit unit, std::int64_t micros);
    // The errors or breaks gathered so far become their record.
    void EndLineEvent();
    std::optional<std::size_t> GoodFrameEndingHere() const;
    // Explains bytes [0, end) with bad frames and stretches and reports
    // them up to the first record boundary at or after stopAt (end when
    // not given), then drops what it reported.
    void Explain(std::size_t end, std::size_t stopAt);
    void Explain(std::size_t end) { Explain(end, end); }
    void Emit(LineRecord::Kind kind, std::size_t begin, std::size_t end);
    void Drop(std::size_t count);

    std::deque<std::uint8_t> bytes_;
    std::deque<std::int64_t> times_;
    std::deque<std::size_t> silences_;  // positions in bytes_ a silence precedes
    std::deque<LineRecord> ready_;
    std::optional<LineRecord> lineEvent_;  // errors or breaks being gathered
};

}  // namespace brennic::cli

#endif
