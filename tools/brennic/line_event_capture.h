// How a capture keeps what the UART reported besides bytes. Frames, bad
// frames, stretches and probes are records of their wire bytes, as they
// always were; a line error or a break is a record that starts with a tag
// no other record of the monitor's starts with in practice (a stretch would
// have to begin with these six bytes), then a kind byte and the record's
// bytes:
//
//   FF 00 4C 49 4E 45 ("..LINE")  45 ('E': line error) or 42 ('B': break)  bytes...
//
// A line error keeps the bytes that came with a parity or framing error, a
// break one 00 for each break. The generated dissector reads the same form
// (lua_dissector.cpp).
#ifndef BRENNIC_TOOLS_LINE_EVENT_CAPTURE_H
#define BRENNIC_TOOLS_LINE_EVENT_CAPTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "line_framer.h"
#include "link/line_marks.h"

namespace brennic::cli {

constexpr std::uint8_t kLineEventTag[] = {0xFF, 0x00, 0x4C, 0x49, 0x4E, 0x45};
constexpr std::uint8_t kLineErrorKindByte = 0x45;
constexpr std::uint8_t kBreakKindByte = 0x42;

inline bool IsLineEvent(LineRecord::Kind kind) {
    return kind == LineRecord::kLineError || kind == LineRecord::kBreak;
}

// "1 byte(s) with a parity or framing error: E5", "the line held low (31
// times)": what a line error or break record holds.
std::string LineEventDetail(const LineRecord& record);
// "line error, ...", "break, ...": the monitor's words, and the Info column
// of the generated dissector (lua_dissector.cpp).
std::string LineEventText(const LineRecord& record);

// A line error or break record in the capture's form.
std::vector<std::uint8_t> CapturedLineEvent(const LineRecord& record);
// What a capture holds of any record: its bytes, or the form above (made
// in scratch) for a line error or break.
const std::vector<std::uint8_t>& CaptureBytes(const LineRecord& record, std::vector<std::uint8_t>& scratch);
// The units of a captured record in that form; false (units untouched)
// for any other record.
bool ReadCapturedLineEvent(const std::vector<std::uint8_t>& captured, std::vector<LineUnit>& units);

}  // namespace brennic::cli

#endif
