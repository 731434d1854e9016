// brennic line-vcd: frames -> a VCD trace of the receiver line.
#include <cstdio>

#include "cli.h"
#include "codec/numbers.h"
#include "commands.h"
#include "option_table.h"
#include "generated_text.h"
#include "line_reader.h"
#include "line_vcd.h"
#include "output_file.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Writes a VCD logic trace of the bus's receiver line carrying the given\n"
    "frames in wire form (8 data bits, odd parity, 1 stop bit, idle high), for\n"
    "the sigrok decoder of `brennic sigrok-decoder` and for PulseView. The\n"
    "bytes are taken as given and not checked, so bad checksums and garbage\n"
    "can be drawn too. One frame as arguments; with - or no bytes, one frame\n"
    "per line from standard input, read as it comes up to 64 MiB.\n"
    "\n"
    "  --gap MS             silence before, between and after frames (default 20)\n"
    "  --baud N             bit rate (default 4800)\n"
    "  --parity-error F:B   flip the parity bit of byte B of frame F (both from 1)\n"
    "  --framing-error F:B  pull the stop bit of byte B of frame F low\n"
    "  --break F:N          before frame F, hold the line low for N bit times (a\n"
    "                       break from 11 on, as an unpowered bus gives), then the gap\n"
    "  -o, --output FILE    write to FILE instead of standard output\n"
    "\n"
    "example: brennic line-vcd -o line.vcd BF F4 FF FE FF FF FD FF FF 08 A9\n"
    "         sigrok-cli -i line.vcd -P uart:rx=rx:baudrate=4800:parity=odd,brennic\n";

// Accepts only a decimal number above zero, and rejects any text containing '-', whatever
// ReadUnsigned makes of it; value is set even when the result is false.
bool PositiveNumber(const std::string& text, std::uint32_t& value) {
    const UnsignedReading reading = ReadUnsigned(text, 10);
    value = reading.value;
    return reading.IsNumber() && value > 0 && text.find('-') == std::string::npos;
}

// FRAME:N, both positive.
bool PositivePair(const std::string& text, std::uint32_t& frame, std::uint32_t& n) {
    // Splits at the first colon, so text with no colon, or with either side not positive, fails.
    const std::size_t colon = text.find(':');
    return colon != std::string::npos && PositiveNumber(text.substr(0, colon), frame) &&
           PositiveNumber(text.substr(colon + 1), n);
}

bool ReadFaults(const Arguments& a, const char* option, LineFault::Kind kind, std::vector<LineFault>& faults,
                std::string& error) {
    for (const std::string& text : a.Values(option)) {
        std::uint32_t frame = 0;
        std::uint32_t byte = 0;
        if (!PositivePair(text, frame, byte)) {
            error = std::string(option) + " needs FRAME:BYTE, both counted from 1 (for example 2:5)";
            return false;
        }
        // Options count from 1 and the writer counts from 0, so 2:5 becomes frame 1, byte 4; a
        // pair past the frames or bytes drawn matches nothing and draws no fault.
        faults.push_back({kind, frame - 1, byte - 1});
    }
    return true;
}

bool ReadBreaks(const Arguments& a, std::vector<LineBreak>& breaks, std::string& error) {
    for (const std::string& text : a.Values("--break")) {
        std::uint32_t frame = 0;
        std::uint32_t bits = 0;
        // The bit count is capped at 1000000 so a break stays bounded in time; at 4800 baud that
        // is about 208 seconds.
        if (!PositivePair(text, frame, bits) || bits > 1000000) {
            error = "--break needs FRAME:BITS, the frame counted from 1, 1 to 1000000 bit times (for example 2:341)";
            return false;
        }
        breaks.push_back({frame - 1, bits});
    }
    return true;
}

// Draws the frames of the operands, or of standard input one line at a
// time, which is read only up to the input limit.
bool DrawFrames(const Arguments& a, LineVcdWriter& vcd, std::string& error) {
    std::vector<std::uint8_t> bytes;
    const Args& operands = a.Operands();
    // Operands are used unless there are none or the only one is -, and both of those cases mean
    // standard input.
    if (!operands.empty() && !(operands.size() == 1 && operands[0] == "-")) {
        std::string text;
        // All operands are joined, each followed by a space, into one text that forms a single
        // frame.
        for (const std::string& operand : operands) text += operand + " ";
        const bool blank = text.find_first_not_of(" \t\r") == std::string::npos;
        // Blank operands still go through ParseHexBytes but draw no frame, which leaves the frame
        // count at zero for the caller's check.
        return ParseHexBytes(text, bytes, error) && (blank || vcd.Frame(bytes));
    }
    // The same limit serves as both the line cap and the input cap, so kLineTooLong and
    // kInputTooLong both end in the size error below.
    LineReader lines(stdin, kMaxInputBytes, kMaxInputBytes);
    std::string line;
    for (LineReader::Result result; (result = lines.Next(line)) != LineReader::Result::kEnd;) {
        if (result == LineReader::Result::kReadError) {
            error = lines.Error();
            return false;
        }
        if (result != LineReader::Result::kLine) {
            error = "the input is larger than 64 MiB, the most line-vcd reads";
            return false;
        }
        // Blank lines draw no frame but still count in the line numbers that errors quote.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Emptied for each line so that no byte of the previous frame is carried over.
        bytes.clear();
        if (!ParseHexBytes(line, bytes, error)) {
            error = "line " + std::to_string(lines.Number()) + ": " + error;
            return false;
        }
        // A sink failure leaves its message in error, because the sink lambda in LineVcdCommand
        // writes to the same string that is passed here.
        if (!vcd.Frame(bytes)) return false;
    }
    return true;
}

}  // namespace

int LineVcdCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, BrennicCommand("line-vcd"), error)) {
        return Fail(kUsage, error);
    }
    if (a.Has("--help")) return PrintHelp(BrennicCommand("line-vcd"), kHelp);
    LineOptions options;
    std::uint32_t number = 0;
    if (a.Has("--baud")) {
        // Zero already fails PositiveNumber, so the writer's own guard against a baud of 0 is
        // never reached from here.
        if (!PositiveNumber(a.Value("--baud"), number) || number > 1000000) {
            return Fail(kUsage, "--baud needs a bit rate from 1 to 1000000");
        }
        options.baud = number;
    }
    if (a.Has("--gap")) {
        const UnsignedReading gap = ReadUnsigned(a.Value("--gap"), 10);
        if (!gap.IsNumber() || gap.value > 3600000 || a.Value("--gap").find('-') != std::string::npos) {
            return Fail(kUsage, "--gap needs milliseconds, 0 to 3600000");
        }
        // Milliseconds become microseconds, the trace's unit, so the default 20 ms is 20000; the
        // one-hour cap keeps the product far inside 64 bits.
        options.gapMicroseconds = std::uint64_t{gap.value} * 1000u;
    }
    if (!ReadFaults(a, "--parity-error", LineFault::kParity, options.faults, error) ||
        !ReadFaults(a, "--framing-error", LineFault::kFraming, options.faults, error) ||
        !ReadBreaks(a, options.breaks, error)) {
        return Fail(kUsage, error);
    }
    // A file is replaced only by a complete trace.
    OutputFile output;
    if (!output.Open(a.Value("--output"), true, error)) return Fail(kFailure, error);
    // The writer hands each piece of text to the output file; a failed write returns false and
    // stops DrawFrames.
    LineVcdWriter vcd(options, [&](const std::string& text) { return output.Write(text, error); });
    if (!DrawFrames(a, vcd, error)) return Fail(kFailure, error);
    // Checked after drawing, so that empty input or blank operands fail instead of giving a trace
    // with no frames; Finish and Commit are then never reached.
    if (vcd.Frames() == 0) return Fail(kFailure, "no frames given");
    // Finish flushes the final piece, which may be under 64 KiB, and the output is committed only
    // after that succeeds.
    if (!vcd.Finish() || !output.Commit(error)) return Fail(kFailure, error);
    return kOk;
}

}  // namespace brennic::cli
