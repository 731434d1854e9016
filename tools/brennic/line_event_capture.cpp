#include "line_event_capture.h"

#include <algorithm>
#include <iterator>

namespace brennic::cli {

std::vector<std::uint8_t> CapturedLineEvent(const LineRecord& record) {
    std::vector<std::uint8_t> captured(std::begin(kLineEventTag), std::end(kLineEventTag));
    captured.push_back(record.kind == LineRecord::kBreak ? kBreakKindByte : kLineErrorKindByte);
    captured.insert(captured.end(), record.bytes.begin(), record.bytes.end());
    return captured;
}

bool ReadCapturedLineEvent(const std::vector<std::uint8_t>& captured, std::vector<LineUnit>& units) {
    constexpr std::size_t kTagBytes = sizeof kLineEventTag;
    if (captured.size() <= kTagBytes + 1 || !std::equal(std::begin(kLineEventTag), std::end(kLineEventTag), captured.begin()))
        return false;
    const std::uint8_t kindByte = captured[kTagBytes];
    if (kindByte != kLineErrorKindByte && kindByte != kBreakKindByte) return false;
    const LineUnit::Kind kind = kindByte == kBreakKindByte ? LineUnit::kBreak : LineUnit::kError;
    units.clear();
    for (std::size_t i = kTagBytes + 1; i < captured.size(); ++i) units.push_back({captured[i], kind});
    return true;
}

}  // namespace brennic::cli
