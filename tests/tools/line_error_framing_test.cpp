// Line errors and breaks as a marking port reports them (the host's marks,
// read back by the monitor's mark reader), cut into records by the line
// framer, and kept apart in the capture.
#include <gtest/gtest.h>

#include "bus_peer.h"
#include "line_event_capture.h"
#include "line_framer.h"
#include "link/line_marks.h"

namespace brennic {
namespace {

using cli::LineFramer;
using cli::LineRecord;
using K = LineRecord::Kind;
using Units = std::vector<LineUnit>;

Units Data(const peer::Bytes& bytes) {
    Units units;
    for (std::uint8_t byte : bytes) units.push_back({byte, LineUnit::kData});
    return units;
}
Units Errors(const peer::Bytes& bytes) {
    Units units;
    for (std::uint8_t byte : bytes) units.push_back({byte, LineUnit::kError});
    return units;
}
Units Breaks(std::size_t count) { return Units(count, LineUnit{0x00, LineUnit::kBreak}); }

struct Heard {
    Units units;
    std::int64_t gapBefore = 0;  // microseconds of silence before the first unit
};

// The units as the host marks them, read one byte at a time as the monitor
// reads them, at the line's pace; Flush at the end.
std::vector<std::pair<K, peer::Bytes>> Records(const std::vector<Heard>& line) {
    LineFramer framer;
    LineMarkReader marks;
    std::vector<std::pair<K, peer::Bytes>> records;
    std::int64_t now = 1000000;
    Units units;
    for (const Heard& part : line) {
        now += part.gapBefore;
        for (std::uint8_t byte : MarkLineUnits(part.units)) {
            units.clear();
            marks.Feed(&byte, 1, units);
            framer.Feed(units.data(), units.size(), now);
            if (!units.empty()) now += LineFramer::kByteMicros;
            while (auto record = framer.Next()) records.emplace_back(record->kind, record->bytes);
        }
    }
    framer.Flush();
    while (auto record = framer.Next()) records.emplace_back(record->kind, record->bytes);
    return records;
}

TEST(LineErrorFraming, ErrorsAndBreaksAreRecordsOfTheirOwnAndNeverPartOfAFrame) {
    const peer::Bytes good = peer::NodeAnnouncement(0x1A2B3C, 2);
    const peer::Bytes request = peer::WireFrame(0x40, 0, 0xFFFFFE, 0xFFFFFF, {});
    const peer::Bytes zeros(31, 0x00);  // length byte 00 announces 31 bytes, and they sum to 0000
    Units damaged = Data(good);
    damaged[5].kind = LineUnit::kError;  // the right value, its parity wrong
    const struct {
        const char* what;
        std::vector<Heard> line;
        std::vector<std::pair<K, peer::Bytes>> records;
    } cases[] = {
        {"31 zero bytes as plain data are a frame: what an unmarked port makes of a held-low line",
         {{Data(zeros)}},
         {{K::kFrame, zeros}}},
        {"the line held low for 31 bytes is one break, and no frame",
         {{Data(request)}, {Breaks(31), 3000}, {Data(good), 3000}},
         {{K::kFrame, request}, {K::kBreak, zeros}, {K::kFrame, good}}},
        {"a byte with a parity error ends its frame, checksum or not",
         {{damaged}, {Data(good), 50000}},
         {{K::kGarbage, peer::Bytes(good.begin(), good.begin() + 5)},
          {K::kLineError, {good[5]}},
          {K::kGarbage, peer::Bytes(good.begin() + 6, good.end())},
          {K::kFrame, good}}},
        {"errors in a row are one record, a break after them another",
         {{Data(good)}, {Errors({0x5A, 0xFF, 0x37})}, {Breaks(2)}, {Data(good)}},
         {{K::kFrame, good}, {K::kLineError, {0x5A, 0xFF, 0x37}}, {K::kBreak, {0x00, 0x00}}, {K::kFrame, good}}},
        {"a 00 with an error is marked as a break is, and is read as one",
         {{Errors({0x5A, 0x00})}},
         {{K::kLineError, {0x5A}}, {K::kBreak, {0x00}}}},
        {"errors parted by a silence are two records",
         {{Errors({0x12})}, {Errors({0x34}), 50000}},
         {{K::kLineError, {0x12}}, {K::kLineError, {0x34}}}},
        {"a probe before a break stays a probe; data FF after it is data",
         {{Data({0x41})}, {Breaks(1)}, {Data({0xFF, 0x37})}},
         {{K::kProbe, {0x41}}, {K::kBreak, {0x00}}, {K::kGarbage, {0xFF, 0x37}}}},
    };
    for (const auto& example : cases) EXPECT_EQ(Records(example.line), example.records) << example.what;
}

TEST(LineErrorFraming, AHeldLowLineComesInBoundedRecords) {
    std::vector<std::size_t> sizes;
    for (const auto& [kind, bytes] : Records({{Breaks(5000)}})) {
        EXPECT_EQ(kind, K::kBreak);
        sizes.push_back(bytes.size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{LineFramer::kMaxSkippedStretch, 5000 - LineFramer::kMaxSkippedStretch}));
}

TEST(LineErrorFraming, TheCaptureKeepsLineEventsApartFromWhatTheLineCarried) {
    LineRecord breaks;
    breaks.kind = K::kBreak;
    breaks.bytes = {0x00, 0x00};
    LineRecord errors;
    errors.kind = K::kLineError;
    errors.bytes = {0xFF, 0x00, 0x5A};
    Units units;
    ASSERT_TRUE(cli::ReadCapturedLineEvent(cli::CapturedLineEvent(breaks), units));
    EXPECT_EQ(units, Breaks(2));
    ASSERT_TRUE(cli::ReadCapturedLineEvent(cli::CapturedLineEvent(errors), units));
    EXPECT_EQ(units, Errors({0xFF, 0x00, 0x5A}));
    // Records of an older capture: frames, stretches, and bytes that start
    // like the tag but are no line event.
    const peer::Bytes tag(std::begin(cli::kLineEventTag), std::end(cli::kLineEventTag));
    peer::Bytes unknownKind = tag;
    unknownKind.insert(unknownKind.end(), {0x58, 0x00});
    peer::Bytes tagOnly = tag;
    tagOnly.push_back(cli::kBreakKindByte);
    for (const peer::Bytes& record : {peer::NodeAnnouncement(0x1A2B3C, 2), peer::Bytes{0xFF, 0x00, 0x00}, tag,
                                      unknownKind, tagOnly}) {
        EXPECT_FALSE(cli::ReadCapturedLineEvent(record, units)) << record.size();
    }
}

}  // namespace
}  // namespace brennic
