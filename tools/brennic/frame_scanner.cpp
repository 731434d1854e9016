/*
 * Frames are found by trial. The bytes at the front of pending_ are tested; when the length byte
 * and the checksum agree they become a frame event, otherwise one byte moves into the skipped
 * stretch and the test starts again one byte later. Events wait in ready_, and a skipped stretch
 * is queued ahead of the frame that ends it, so the caller sees the bytes in stream order.
 */
#include "frame_scanner.h"

#include "frame_check.h"

namespace brennic::cli {

void FrameScanner::Feed(const std::uint8_t* bytes, std::size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
}

std::optional<ScanEvent> FrameScanner::TakeSkipped() {
    if (skipped_.bytes.empty()) return std::nullopt;
    ScanEvent event = std::move(skipped_);
    // The reset also clears badChecksumLength for the next stretch.
    skipped_ = ScanEvent{ScanEvent::kSkipped, {}, 0};
    return event;
}

void FrameScanner::SkipOne() {
    skipped_.bytes.push_back(pending_.front());
    pending_.pop_front();
    if (skipped_.bytes.size() >= kMaxSkippedStretch) ready_.push_back(*TakeSkipped());
}

std::optional<ScanEvent> FrameScanner::Scan(bool endOfInput) {
    // Scanning stops as soon as one event is queued, so each call does only the work for the event
    // it returns.
    while (ready_.empty() && pending_.size() >= 2) {
        // For example, a byte 1 of 0xF4 inverts to 0x0B, which gives length 11.
        const unsigned length = WireLength(pending_[1]);
        // An incomplete candidate waits for more bytes, unless the input has ended.
        if (length >= 11 && pending_.size() < length && !endOfInput) break;
        if (length >= 11 && pending_.size() >= length) {
            const std::vector<std::uint8_t> candidate(pending_.begin(), pending_.begin() + length);
            const unsigned carried = static_cast<unsigned>(candidate[length - 2]) << 8 | candidate[length - 1];
            if (carried == WireChecksum(candidate.data(), length)) {
                if (auto skipped = TakeSkipped()) ready_.push_back(std::move(*skipped));
                ready_.push_back(ScanEvent{ScanEvent::kFrame, candidate, 0});
                pending_.erase(pending_.begin(), pending_.begin() + length);
                continue;
            }
            // Only the first bad-checksum candidate in a stretch is recorded.
            if (skipped_.badChecksumLength == 0) skipped_.badChecksumLength = length;
        }
        // Not a frame start (or, at the end of input, one that never
        // finished): skip one byte and look again from the next.
        SkipOne();
    }
    if (ready_.empty()) return std::nullopt;
    ScanEvent event = std::move(ready_.front());
    ready_.pop_front();
    return event;
}

std::optional<ScanEvent> FrameScanner::Next() { return Scan(false); }

std::optional<ScanEvent> FrameScanner::Flush() {
    if (auto event = Scan(true)) return event;
    while (!pending_.empty()) SkipOne();
    if (!ready_.empty()) return Scan(true);
    return TakeSkipped();
}

}  // namespace brennic::cli
