#include "capture_replay.h"

#include <vector>

#include "line_event_capture.h"

namespace brennic::cli {

void FeedCaptureRecord(LineFramer& framer, const PcapRecord& record) {
    // The listener cut its records where they are.
    framer.MarkSilence();
    // A line error or break record holds units of its own kind; the others
    // hold the bytes as they came.
    std::vector<LineUnit> units;
    const bool lineEvent = ReadCapturedLineEvent(record.bytes, units);
    const std::size_t count = lineEvent ? units.size() : record.bytes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t micros = record.microsecondsSinceEpoch + static_cast<std::int64_t>(i) * LineFramer::kByteMicros;
        if (lineEvent) {
            framer.Feed(&units[i], 1, micros);
        } else {
            framer.Feed(&record.bytes[i], 1, micros);
        }
    }
}

}  // namespace brennic::cli
