/*
 * Turns frames into VCD text for one wire. Trace keeps the current time and line level, and
 * appends a timestamped change only when the level flips. LineVcdWriter lays out each frame as its
 * breaks, its characters and a gap, and hands the gathered text to the sink. The constructor
 * writes the header and the leading gap, each Frame call adds one frame, and Finish writes the
 * closing timestamp and flushes what is left, so Finish must come last.
 */
#include "line_vcd.h"

namespace brennic::cli {

class LineVcdWriter::Trace {
public:
    explicit Trace(unsigned baud) : baud_(baud) {}
    // Holds the line at level for bits bit times, starting now.
    void Bits(int level, std::uint64_t bits) {
        Level(level);
        bitsSent_ += bits;
        // Each edge time comes from the burst start rather than being added to now_, rounded to
        // the nearest microsecond: at 4800 baud one bit gives (1000000 + 2400) / 4800 = 208, and
        // eleven bits give 2292, not 11 × 208 = 2288.
        now_ = bitStart_ + (bitsSent_ * 1000000u + baud_ / 2) / baud_;
    }
    void Idle(std::uint64_t microseconds) {
        // A change is written only when the line was low; time then moves on, and the next
        // character's bits are counted from the new burst start.
        Level(1);
        now_ += microseconds;
        bitStart_ = now_;
        bitsSent_ = 0;
    }
    // The final timestamp marks the end of the trailing gap, which has no edge of its own.
    void End() { text_ += "#" + std::to_string(now_) + "\n"; }
    // What is written and not yet passed on.
    std::string& Text() { return text_; }

private:
    void Level(int level) {
        if (level == level_) return;
        text_ += "#" + std::to_string(now_) + "\n" + std::to_string(level) + "!\n";
        level_ = level;
    }
    unsigned baud_;
    // Bit edges are counted from the start of a burst of characters so
    // that rounding to whole microseconds never accumulates.
    std::uint64_t bitStart_ = 0;
    std::uint64_t bitsSent_ = 0;
    std::uint64_t now_ = 0;
    int level_ = 1;
    std::string text_;
};

namespace {

bool HasFault(const LineOptions& options, LineFault::Kind kind, std::size_t frame, std::size_t byte) {
    for (const LineFault& fault : options.faults) {
        if (fault.kind == kind && fault.frame == frame && fault.byte == byte) return true;
    }
    return false;
}

void Character(LineVcdWriter::Trace& trace, std::uint8_t value, bool badParity, bool badStop) {
    trace.Bits(0, 1);
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int level = (value >> bit) & 1;
        ones += level;
        trace.Bits(level, 1);
    }
    // For 0x03 the count is 2, so the parity bit is 1 and the nine bits hold three ones.
    int parity = ones % 2 == 0 ? 1 : 0;  // odd parity: the nine bits hold an odd count of ones
    if (badParity) parity ^= 1;
    trace.Bits(parity, 1);
    trace.Bits(badStop ? 0 : 1, 1);
}

}  // namespace

LineVcdWriter::LineVcdWriter(LineOptions options, Sink sink)
    : options_(std::move(options)),
      sink_(std::move(sink)),
      trace_(std::make_unique<Trace>(options_.baud == 0 ? 1 : options_.baud)) {
    trace_->Text() =
        "$version brennic line-vcd $end\n"
        "$comment RS485 receiver line, " + std::to_string(options_.baud) +
        " baud, 8 data bits, odd parity, 1 stop bit $end\n"
        "$timescale 1 us $end\n"
        "$scope module bus $end\n"
        "$var wire 1 ! rx $end\n"
        "$upscope $end\n"
        "$enddefinitions $end\n"
        "#0\n$dumpvars\n1!\n$end\n";
    // The line is already high, so this only moves time forward by the leading gap and writes no
    // change.
    trace_->Idle(options_.gapMicroseconds);
}

LineVcdWriter::~LineVcdWriter() = default;

bool LineVcdWriter::Frame(const std::vector<std::uint8_t>& bytes) {
    const std::size_t f = frames_++;
    // Every break listed for this frame is drawn, in list order, each followed by its own gap.
    for (const LineBreak& hold : options_.breaks) {
        if (hold.frame != f) continue;
        trace_->Bits(0, hold.bits);
        trace_->Idle(options_.gapMicroseconds);
    }
    for (std::size_t b = 0; b < bytes.size(); ++b) {
        Character(*trace_, bytes[b], HasFault(options_, LineFault::kParity, f, b),
                  HasFault(options_, LineFault::kFraming, f, b));
    }
    trace_->Idle(options_.gapMicroseconds);
    return Pass(false);
}

bool LineVcdWriter::Finish() {
    trace_->End();
    return Pass(true);
}

bool LineVcdWriter::Pass(bool all) {
    constexpr std::size_t kPieceBytes = 64 * 1024;
    std::string& text = trace_->Text();
    // Until Finish, text is held back until it reaches 64 KiB; it is cleared after the sink call
    // even when the sink failed.
    if (text.empty() || (!all && text.size() < kPieceBytes)) return true;
    const bool passed = sink_(text);
    text.clear();
    return passed;
}

}  // namespace brennic::cli
