/*
 * Turns line-error and break records into the monitor's words and into the tagged form a capture
 * keeps, and reads that form back into units. CaptureBytes chooses between a record's own bytes
 * and that form, and ReadCapturedLineEvent undoes CapturedLineEvent.
 */
#include "line_event_capture.h"

#include <algorithm>
#include <iterator>

#include "cli.h"

namespace brennic::cli {

std::string LineEventDetail(const LineRecord& record) {
    const std::size_t count = record.bytes.size();
    if (record.kind == LineRecord::kBreak) {
        // A break keeps one byte per break, so 31 bytes read "the line held low (31 times)".
        return "the line held low (" + (count == 1 ? std::string("once") : std::to_string(count) + " times") + ")";
    }
    std::string bytes = RenderBytes(record.bytes.data(), count, "## ");
    // Drops the last character RenderBytes leaves.
    if (!bytes.empty()) bytes.pop_back();
    return std::to_string(count) + " byte(s) with a parity or framing error: " + bytes;
}

std::string LineEventText(const LineRecord& record) {
    return std::string(RecordKindText(record.kind)) + ", " + LineEventDetail(record);
}

std::vector<std::uint8_t> CapturedLineEvent(const LineRecord& record) {
    std::vector<std::uint8_t> captured(std::begin(kLineEventTag), std::end(kLineEventTag));
    captured.push_back(record.kind == LineRecord::kBreak ? kBreakKindByte : kLineErrorKindByte);
    captured.insert(captured.end(), record.bytes.begin(), record.bytes.end());
    return captured;
}

const std::vector<std::uint8_t>& CaptureBytes(const LineRecord& record, std::vector<std::uint8_t>& scratch) {
    // The returned reference is record.bytes or scratch, valid as long as that one lives
    // unchanged.
    if (!IsLineEvent(record.kind)) return record.bytes;
    scratch = CapturedLineEvent(record);
    return scratch;
}

bool ReadCapturedLineEvent(const std::vector<std::uint8_t>& captured, std::vector<LineUnit>& units) {
    constexpr std::size_t kTagBytes = sizeof kLineEventTag;
    // A tag and kind byte with no byte after them, seven bytes in all, are not taken as an event.
    if (captured.size() <= kTagBytes + 1 || !std::equal(std::begin(kLineEventTag), std::end(kLineEventTag), captured.begin()))
        return false;
    const std::uint8_t kindByte = captured[kTagBytes];
    if (kindByte != kLineErrorKindByte && kindByte != kBreakKindByte) return false;
    const LineUnit::Kind kind = kindByte == kBreakKindByte ? LineUnit::kBreak : LineUnit::kError;
    // units is cleared only after every check has passed.
    units.clear();
    for (std::size_t i = kTagBytes + 1; i < captured.size(); ++i) units.push_back({captured[i], kind});
    return true;
}

}  // namespace brennic::cli
