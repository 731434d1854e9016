#include "frame_scanner.h"

#include "frame_check.h"

namespace brennic::cli {

void FrameScanner::Feed(const std::uint8_t* bytes, std::size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
}

std::optional<ScanEvent> FrameScanner::TakeSkipped() {
    if (skipped_.bytes.empty()) return std::nullopt;
    ScanEvent event = std::move(skipped_);
    skipped_ = ScanEvent{ScanEvent::kSkipped, {}, 0};
    return event;
}

std::optional<ScanEvent> FrameScanner::Next() {
    while (ready_.empty() && pending_.size() >= 2) {
        const unsigned length = WireLength(pending_[1]);
        if (length >= 11) {
            if (pending_.size() < length) break;
            const std::vector<std::uint8_t> candidate(pending_.begin(), pending_.begin() + length);
            const unsigned carried = static_cast<unsigned>(candidate[length - 2]) << 8 | candidate[length - 1];
            if (carried == WireChecksum(candidate.data(), length)) {
                if (auto skipped = TakeSkipped()) ready_.push_back(std::move(*skipped));
                ready_.push_back(ScanEvent{ScanEvent::kFrame, candidate, 0});
                pending_.erase(pending_.begin(), pending_.begin() + length);
                continue;
            }
            if (skipped_.badChecksumLength == 0) skipped_.badChecksumLength = length;
        }
        // Not a frame start: skip one byte and look again from the next.
        skipped_.bytes.push_back(pending_.front());
        pending_.pop_front();
    }
    if (ready_.empty()) return std::nullopt;
    ScanEvent event = std::move(ready_.front());
    ready_.pop_front();
    return event;
}

std::optional<ScanEvent> FrameScanner::Flush() {
    if (auto event = Next()) return event;
    skipped_.bytes.insert(skipped_.bytes.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return TakeSkipped();
}

}  // namespace brennic::cli
