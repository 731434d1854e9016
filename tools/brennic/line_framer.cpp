#include "line_framer.h"

#include <algorithm>

#include "frame_check.h"

namespace brennic::cli {
namespace {

constexpr std::size_t kMinFrame = 11;
constexpr std::size_t kMaxFrame = 31;

// A frame damaged on the line usually differs from what it carries by one
// flipped bit: in the checksum itself, or in a byte that the sum counts.
// Bytes that only look like a frame by chance differ at random.
bool OneBitAway(unsigned carried, unsigned computed) {
    auto powerOfTwo = [](unsigned v) { return v != 0 && (v & (v - 1)) == 0; };
    return powerOfTwo(carried ^ computed) || powerOfTwo((carried - computed) & 0xFFFFu) ||
           powerOfTwo((computed - carried) & 0xFFFFu);
}

}  // namespace

const char* RecordKindText(LineRecord::Kind kind) {
    switch (kind) {
    case LineRecord::kFrame: return "good";
    case LineRecord::kBadChecksum: return "bad checksum";
    case LineRecord::kProbe: return "probe";
    case LineRecord::kLineError: return "line error";
    case LineRecord::kBreak: return "break";
    case LineRecord::kGarbage: break;
    }
    return "garbage";
}

void LineFramer::Feed(const std::uint8_t* bytes, std::size_t count, std::int64_t micros) {
    for (std::size_t i = 0; i < count; ++i) FeedOne(bytes[i], micros);
}

void LineFramer::Feed(const LineUnit* units, std::size_t count, std::int64_t micros) {
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i].kind == LineUnit::kData) {
            FeedOne(units[i].byte, micros);
        } else {
            FeedLineEvent(units[i], micros);
        }
    }
}

// An error or a break ends whatever it interrupts: the bytes before it are
// cut into records now, so that no frame spans it, and a run of break bytes
// is never read as data.
void LineFramer::FeedLineEvent(LineUnit unit, std::int64_t micros) {
    if (!bytes_.empty()) Explain(bytes_.size());
    const LineRecord::Kind kind = unit.kind == LineUnit::kBreak ? LineRecord::kBreak : LineRecord::kLineError;
    if (lineEvent_ && (lineEvent_->kind != kind || micros - lineEvent_->lastMicros > kSilenceMicros ||
                       lineEvent_->bytes.size() >= kMaxSkippedStretch)) {
        EndLineEvent();
    }
    if (!lineEvent_) {
        lineEvent_.emplace();
        lineEvent_->kind = kind;
        lineEvent_->firstMicros = micros;
    }
    lineEvent_->bytes.push_back(unit.byte);
    lineEvent_->lastMicros = micros;
}

void LineFramer::EndLineEvent() {
    if (!lineEvent_) return;
    ready_.push_back(std::move(*lineEvent_));
    lineEvent_.reset();
}

void LineFramer::FeedOne(std::uint8_t byte, std::int64_t micros) {
    EndLineEvent();
    if (!bytes_.empty() && micros - times_.back() > kSilenceMicros) silences_.push_back(bytes_.size());
    bytes_.push_back(byte);
    times_.push_back(micros);
    if (const std::optional<std::size_t> start = GoodFrameEndingHere()) {
        const std::size_t length = bytes_.size() - *start;
        Explain(*start);
        Emit(LineRecord::kFrame, 0, length);
        Drop(length);
    }
    // No frame that starts before a silence can still end after it.
    while (!silences_.empty() && bytes_.size() > silences_.front() + kMaxFrame - 1) {
        Explain(bytes_.size(), silences_.front());
    }
    if (bytes_.size() >= kMaxSkippedStretch + kMaxFrame - 1) Explain(kMaxSkippedStretch);
}

std::optional<std::size_t> LineFramer::GoodFrameEndingHere() const {
    const std::size_t end = bytes_.size();
    if (end < kMinFrame) return std::nullopt;
    for (std::size_t start = end > kMaxFrame ? end - kMaxFrame : 0; start + kMinFrame <= end; ++start) {
        if (WireLength(bytes_[start + 1]) != end - start) continue;
        unsigned sum = 0;
        for (std::size_t i = start; i + 2 < end; ++i) sum += bytes_[i];
        if ((static_cast<unsigned>(bytes_[end - 2]) << 8 | bytes_[end - 1]) == (sum & 0xFFFFu)) return start;
    }
    return std::nullopt;
}

// The cheapest reading of the bytes: a frame one bit away from its checksum
// costs least, a byte that no frame explains 2. A frame never spans a
// silence.
void LineFramer::Explain(std::size_t end, std::size_t stopAt) {
    if (end == 0) return;
    // The first silence after byte i (a position p with i < p), or end.
    std::vector<std::size_t> silenceAfter(end, end);
    std::size_t next = end;
    std::size_t mark = silences_.size();
    for (std::size_t i = end; i-- > 0;) {
        while (mark > 0 && silences_[mark - 1] > i) {
            next = std::min(next, silences_[mark - 1]);
            --mark;
        }
        silenceAfter[i] = next;
    }
    std::vector<unsigned> cost(end + 1, 0);
    std::vector<std::uint8_t> frameLength(end + 1, 0);  // 0: the byte is part of a stretch
    for (std::size_t i = end; i-- > 0;) {
        cost[i] = cost[i + 1] + 2;
        if (i + 1 >= end) continue;
        const std::size_t length = WireLength(bytes_[i + 1]);
        if (length < kMinFrame || i + length > end) continue;
        unsigned sum = 0;
        for (std::size_t k = i; k + 2 < i + length; ++k) sum += bytes_[k];
        const unsigned carried = static_cast<unsigned>(bytes_[i + length - 2]) << 8 | bytes_[i + length - 1];
        const bool near = OneBitAway(carried, sum & 0xFFFFu);
        if (!near && i + length > silenceAfter[i]) continue;
        // A frame further off is taken only where it is all there is
        // between frames and silences; elsewhere its bytes are a stretch.
        const bool alone = (i == 0 || silenceAfter[i - 1] == i) && (i + length == end || i + length == silenceAfter[i]);
        const unsigned frameCost = near    ? 1
                                   : alone ? static_cast<unsigned>(2 * length - 1)
                                           : static_cast<unsigned>(2 * length + 1);
        // On a tie the stretch wins: a frame that starts later is the likelier.
        if (frameCost + cost[i + length] < cost[i]) {
            cost[i] = frameCost + cost[i + length];
            frameLength[i] = static_cast<std::uint8_t>(length);
        }
    }
    std::size_t stretch = 0;  // start of the stretch being gathered
    std::size_t i = 0;
    auto endStretch = [&](std::size_t at) {
        if (at > stretch) {
            const bool probe = at - stretch == 1 && bytes_[stretch] == kProbeByte;
            Emit(probe ? LineRecord::kProbe : LineRecord::kGarbage, stretch, at);
        }
    };
    std::size_t nextSilence = 0;
    auto silenceAt = [&](std::size_t position) {
        while (nextSilence < silences_.size() && silences_[nextSilence] < position) ++nextSilence;
        return nextSilence < silences_.size() && silences_[nextSilence] == position;
    };
    while (i < end && !(i >= stopAt && i == stretch)) {
        if (frameLength[i] != 0) {
            endStretch(i);
            Emit(LineRecord::kBadChecksum, i, i + frameLength[i]);
            i += frameLength[i];
            stretch = i;
            continue;
        }
        // A stretch ends at a silence and at its size limit.
        if ((i > stretch && silenceAt(i)) || i - stretch >= kMaxSkippedStretch) {
            endStretch(i);
            stretch = i;
            if (i >= stopAt) break;
        }
        ++i;
    }
    endStretch(i);
    Drop(i);
}

void LineFramer::MarkSilence() {
    EndLineEvent();
    if (!bytes_.empty() && (silences_.empty() || silences_.back() != bytes_.size())) silences_.push_back(bytes_.size());
}

void LineFramer::Emit(LineRecord::Kind kind, std::size_t begin, std::size_t end) {
    LineRecord record;
    record.kind = kind;
    record.bytes.assign(bytes_.begin() + static_cast<long>(begin), bytes_.begin() + static_cast<long>(end));
    record.firstMicros = times_[begin];
    record.lastMicros = times_[end - 1];
    ready_.push_back(std::move(record));
}

void LineFramer::Drop(std::size_t count) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(count));
    times_.erase(times_.begin(), times_.begin() + static_cast<long>(count));
    while (!silences_.empty() && silences_.front() <= count) silences_.pop_front();
    for (std::size_t& position : silences_) position -= count;
}

std::optional<LineRecord> LineFramer::Next() {
    if (ready_.empty()) return std::nullopt;
    LineRecord record = std::move(ready_.front());
    ready_.pop_front();
    return record;
}

void LineFramer::Flush() {
    EndLineEvent();
    Explain(bytes_.size());
}

}  // namespace brennic::cli
