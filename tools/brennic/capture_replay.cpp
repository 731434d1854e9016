#include "capture_replay.h"

namespace brennic::cli {

void FeedCaptureRecord(LineFramer& framer, const PcapRecord& record) {
    // The listener cut its records where they are.
    framer.MarkSilence();
    for (std::size_t i = 0; i < record.bytes.size(); ++i) {
        framer.Feed(&record.bytes[i], 1,
                    record.microsecondsSinceEpoch + static_cast<std::int64_t>(i) * LineFramer::kByteMicros);
    }
}

}  // namespace brennic::cli
