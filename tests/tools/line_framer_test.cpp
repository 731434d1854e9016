// The line framer on byte streams with their times: one record per frame,
// bad frame and unexplained stretch, each at the time of its first byte.
#include <gtest/gtest.h>

#include "bus_peer.h"
#include "line_framer.h"

namespace brennic {
namespace {

using cli::LineFramer;
using cli::LineRecord;

// One stretch of traffic, whose bytes follow gapBefore microseconds of silence after the previous
// stretch.
struct Heard {
    peer::Bytes bytes;
    std::int64_t gapBefore = 0;  // microseconds of silence before the first byte
};

// Bytes at the line's pace, with the silences given; Flush at the end.
std::vector<LineRecord> Frame(const std::vector<Heard>& line) {
    LineFramer framer;
    std::vector<LineRecord> records;
    // Times start at one second. Each byte is stamped with now, and now then advances one byte
    // time, so consecutive bytes are kByteMicros apart.
    std::int64_t now = 1000000;
    for (const Heard& part : line) {
        now += part.gapBefore;
        for (std::uint8_t byte : part.bytes) {
            framer.Feed(&byte, 1, now);
            now += LineFramer::kByteMicros;
            while (auto record = framer.Next()) records.push_back(std::move(*record));
        }
    }
    // Flush hands over whatever is still pending at the end of the line, which no later silence
    // would close.
    framer.Flush();
    while (auto record = framer.Next()) records.push_back(std::move(*record));
    return records;
}

// Drops the times, so the cases compare only kind and bytes.
std::vector<std::pair<LineRecord::Kind, peer::Bytes>> Kinds(const std::vector<LineRecord>& records) {
    std::vector<std::pair<LineRecord::Kind, peer::Bytes>> out;
    for (const LineRecord& record : records) out.emplace_back(record.kind, record.bytes);
    return out;
}

const peer::Bytes kProbe = {0x41};

// One bit flipped in the checksum, as a damaged reply comes.
peer::Bytes Damaged(std::uint32_t address) {
    // Flips bit 4 of byte 9 in the 11-byte announcement, leaving a frame one bit from valid.
    peer::Bytes frame = peer::NodeAnnouncement(address, 2);
    frame[9] ^= 0x10;
    return frame;
}

TEST(LineFramer, EveryBadFrameAndStretchIsItsOwnRecord) {
    const peer::Bytes request = peer::WireFrame(0x40, 0, 0xFFFFFE, 0xFFFFFF, {});
    // Four different damaged replies, so a case cannot pass by matching one repeated record.
    const peer::Bytes a = Damaged(0x1A2B3C), b = Damaged(0x1A2B3D), c = Damaged(0x04C0DE), d = Damaged(0x5F00A1);
    const peer::Bytes good = peer::NodeAnnouncement(0x1A2B3C, 2);
    // Noise a sender cannot tell from a frame start: FE announces 30 bytes.
    const peer::Bytes noise = {0x00, 0xFE, 0x17};
    peer::Bytes farOff = good;
    // Bytes 9 and 10 are both replaced, taking the frame further than one bit flip from valid.
    farOff[9] = 0x12;
    farOff[10] = 0x34;
    using K = LineRecord::Kind;
    const struct {
        const char* what;
        std::vector<Heard> line;
        std::vector<std::pair<K, peer::Bytes>> records;
    } cases[] = {
        {"damaged replies back to back, then the next probe after a silence",
         {{kProbe}, {request, 3000}, {a}, {b}, {c}, {d}, {kProbe, 400000}, {request, 3000}},
         {{K::kProbe, kProbe}, {K::kFrame, request}, {K::kBadChecksum, a}, {K::kBadChecksum, b},
          {K::kBadChecksum, c}, {K::kBadChecksum, d}, {K::kProbe, kProbe}, {K::kFrame, request}}},
        {"noise before every damaged reply",
         {{request}, {noise}, {a}, {noise}, {b}, {noise}, {good}},
         {{K::kFrame, request}, {K::kGarbage, noise}, {K::kBadChecksum, a}, {K::kGarbage, noise},
          {K::kBadChecksum, b}, {K::kGarbage, noise}, {K::kFrame, good}}},
        {"a good frame inside what looked like a frame start",
         {{{0x00, 0xFE}}, {good}},
         {{K::kGarbage, {0x00, 0xFE}}, {K::kFrame, good}}},
        {"a stretch split by a silence is two stretches",
         {{{0x00, 0x37}}, {{0x00, 0x37}, 50000}},
         {{K::kGarbage, {0x00, 0x37}}, {K::kGarbage, {0x00, 0x37}}}},
        {"a pause inside a damaged frame, as a busy listener sees one",
         {{peer::Bytes(a.begin(), a.begin() + 4)}, {peer::Bytes(a.begin() + 4, a.end()), 50000}, {good}},
         {{K::kBadChecksum, a}, {K::kFrame, good}}},
        {"a frame far from its checksum, alone between silences",
         {{farOff}, {kProbe, 50000}},
         {{K::kBadChecksum, farOff}, {K::kProbe, kProbe}}},
    };
    // what is printed beside a failing case.
    for (const auto& example : cases) EXPECT_EQ(Kinds(Frame(example.line)), example.records) << example.what;
}

TEST(LineFramer, EachRecordCarriesTheTimesOfItsFirstAndLastByte) {
    const peer::Bytes request = peer::WireFrame(0x40, 0, 0xFFFFFE, 0xFFFFFF, {});
    // A probe, the 11-byte request after 3000 µs, then an 11-byte damaged reply after 20000 µs.
    const std::vector<LineRecord> records = Frame({{kProbe}, {request, 3000}, {Damaged(0x1A2B3C), 20000}});
    ASSERT_EQ(records.size(), 3u);
    const std::int64_t t0 = 1000000;
    const std::int64_t byte = LineFramer::kByteMicros;
    EXPECT_EQ(records[0].firstMicros, t0);
    // The request starts one byte time after the probe, plus the 3000 µs gap; its last byte comes
    // ten byte times after its first.
    EXPECT_EQ(records[1].firstMicros, t0 + byte + 3000);
    EXPECT_EQ(records[1].lastMicros, t0 + 11 * byte + 3000);
    // The reply starts after the 12 bytes so far plus both gaps (3000 + 20000 = 23000), and it
    // ends ten byte times later.
    EXPECT_EQ(records[2].firstMicros, t0 + 12 * byte + 23000);
    EXPECT_EQ(records[2].lastMicros, t0 + 22 * byte + 23000);
}

TEST(LineFramer, ALineThatNeverFormsAFrameComesInBoundedStretches) {
    // 01 announces a 30-byte frame at every position; none checks.
    const std::vector<LineRecord> records = Frame({{peer::Bytes(10000, 0x01)}});
    std::vector<std::size_t> sizes;
    for (const LineRecord& record : records) {
        EXPECT_EQ(record.kind, LineRecord::kGarbage);
        sizes.push_back(record.bytes.size());
    }
    // 4096 + 4096 + 1808 = 10000: every byte lands in some record, and none holds more than 4096.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4096, 4096, 1808}));
}

}  // namespace
}  // namespace brennic
