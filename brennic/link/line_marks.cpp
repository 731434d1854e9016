/*
 * Converts between raw bytes that carry PARMRK-style marks and LineUnit values, in both
 * directions. LineMarkReader::Feed steps each byte through markBytes_ (0, 1 or 2 mark bytes seen),
 * so a mark split across reads resumes on the next call. Finish then turns any partial mark back
 * into data. MarkLineUnits reverses Feed, and MarkBytesRead builds marks from per-read host flags.
 */
#include "line_marks.h"

namespace brennic {
namespace {

// Starts every mark and is doubled for a data byte 0xFF.
constexpr std::uint8_t kMark = 0xFF;

}  // namespace

void LineMarkReader::Feed(const std::uint8_t* bytes, std::size_t count, std::vector<LineUnit>& units) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (markBytes_ == 0) {
            if (byte == kMark) {
                markBytes_ = 1;
            } else {
                units.push_back({byte, LineUnit::kData});
            }
        } else if (markBytes_ == 1) {
            if (byte == kMark) {
                units.push_back({kMark, LineUnit::kData});
                markBytes_ = 0;
            } else if (byte == 0x00) {
                markBytes_ = 2;
            } else {
                // Not a mark after all: a lone 0xFF, then this byte afresh.
                units.push_back({kMark, LineUnit::kData});
                markBytes_ = 0;
                // Re-fed with markBytes_ at 0, so it may start a new mark: FF 41 yields data FF,
                // then data 41.
                Feed(&byte, 1, units);
            }
        } else {
            // After FF 00, a third byte 00 means a break and any other byte X means X arrived with
            // an error: FF 00 7A gives error 7A.
            units.push_back(byte == 0x00 ? LineUnit{0x00, LineUnit::kBreak} : LineUnit{byte, LineUnit::kError});
            markBytes_ = 0;
        }
    }
}

void LineMarkReader::Finish(std::vector<LineUnit>& units) {
    if (markBytes_ >= 1) units.push_back({kMark, LineUnit::kData});
    // State 2 yields data FF and then data 00.
    if (markBytes_ == 2) units.push_back({0x00, LineUnit::kData});
    markBytes_ = 0;
}

std::vector<std::uint8_t> MarkLineUnits(const std::vector<LineUnit>& units) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size());
    for (const LineUnit& unit : units) {
        switch (unit.kind) {
        case LineUnit::kData:
            bytes.push_back(unit.byte);
            if (unit.byte == kMark) bytes.push_back(kMark);
            break;
        case LineUnit::kError: bytes.insert(bytes.end(), {kMark, 0x00, unit.byte}); break;
        case LineUnit::kBreak: bytes.insert(bytes.end(), {kMark, 0x00, 0x00}); break;
        }
    }
    return bytes;
}

void MarkBytesRead(const std::uint8_t* bytes, std::size_t count, bool lineBreak, bool byteError,
                   std::vector<std::uint8_t>& marked) {
    bool breakMarked = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        const bool last = i + 1 == count;
        // A break takes precedence over an error on the same last 00. Bytes 12 00 with lineBreak
        // give 12 FF 00 00, and bytes 12 34 get FF 00 00 appended at the end.
        if (last && lineBreak && byte == 0x00) {
            marked.insert(marked.end(), {kMark, 0x00, 0x00});
            breakMarked = true;
        } else if (last && byteError) {
            marked.insert(marked.end(), {kMark, 0x00, byte});
        } else {
            marked.push_back(byte);
            if (byte == kMark) marked.push_back(kMark);
        }
    }
    if (lineBreak && !breakMarked) marked.insert(marked.end(), {kMark, 0x00, 0x00});
}

}  // namespace brennic
