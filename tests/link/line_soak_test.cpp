// Reception over a long, dirty line: 100,000 valid frames mixed at random
// with noise, corrupted and truncated frames, every byte arriving at the
// pace of 4800 baud 8O1, some hours of bus time in all. Runs on a scripted
// line in virtual time, under the real link and reception code, so it takes
// seconds.
#include <gtest/gtest.h>

#include <random>

#include "brennic.h"
#include "bus_peer.h"
#include "scripted_line.h"

namespace brennic {
namespace {

using test::Bytes;

constexpr auto kSilence = std::chrono::milliseconds(500);  // longer than a read's 400 ms
// Eleven bits a byte (start, eight data, parity, stop) at 4800 baud.
constexpr auto kByteTime = std::chrono::microseconds(2292);
constexpr std::size_t kValidFrames = 100000;
// Longer than the reader's 15 ms pause after a good frame, so that it keeps
// pace with the line and every silence reaches it whole.
constexpr auto kGapAfterFrame = std::chrono::milliseconds(20);

class DirtyLine {
public:
    explicit DirtyLine(unsigned seed) : random_(seed) {}

    Bytes ValidFrame() {
        Bytes parameters(Pick(0, 20));
        for (std::uint8_t& byte : parameters) byte = static_cast<std::uint8_t>(random_());
        return peer::WireFrame(static_cast<std::uint8_t>(random_()), static_cast<std::uint8_t>(Pick(0, 15)),
                               random_() & 0xFFFFFFu, random_() & 0xFFFFFFu, parameters);
    }
    // One bit flipped anywhere but in the length byte, so that the frame
    // keeps its extent and fails on its checksum alone.
    Bytes Corrupted() {
        Bytes frame = ValidFrame();
        std::size_t index = Pick(0, frame.size() - 2);
        if (index >= 1) ++index;
        frame[index] ^= static_cast<std::uint8_t>(1u << Pick(0, 7));
        return frame;
    }
    Bytes Truncated() {
        Bytes frame = ValidFrame();
        frame.resize(Pick(1, frame.size() - 1));
        return frame;
    }
    // Too short to be a frame, yet announcing one: a single failed read.
    Bytes Noise() {
        Bytes bytes(Pick(2, 10));
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random_());
        bytes[1] = static_cast<std::uint8_t>(~(11 + Pick(0, 20)));
        return bytes;
    }
    std::size_t Pick(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

private:
    std::mt19937 random_;
};

TEST(LineSoak, HoursOfPacedDirtyLineGiveEveryValidFrameExactlyAndRefuseEveryOther) {
    test::ScriptedLine line;
    line.KeepWritten(false);
    DirtyLine dirt(20261212u);
    std::vector<Bytes> valid;
    valid.reserve(kValidFrames);
    std::size_t invalid = 0;
    while (valid.size() < kValidFrames) {
        const std::size_t kind = dirt.Pick(0, 9);
        if (kind < 6) {
            valid.push_back(dirt.ValidFrame());
            line.Deliver(valid.back(), kByteTime);
            line.Silence(kGapAfterFrame);
            continue;
        }
        if (kind == 6) {
            line.Deliver(dirt.Corrupted(), kByteTime);  // read whole, refused on its checksum
            line.Silence(kGapAfterFrame);
        } else {
            line.Deliver(kind == 7 ? dirt.Truncated() : dirt.Noise(), kByteTime);
            line.Silence(kSilence);  // the reader gives up on it and starts afresh
        }
        ++invalid;
    }
    test::ScriptedLinkScope scope(line, false);

    std::vector<Bytes> read;
    std::size_t rejected = 0;
    while (!line.Drained()) {
        unsigned char frame[31] = {};
        if (BRENNIC_ReadFrameRaw(frame)) {
            read.emplace_back(frame, frame + (frame[1] & 0x1F));
        } else {
            ++rejected;
        }
    }
    EXPECT_EQ(rejected, invalid);
    EXPECT_GE(line.Elapsed(), std::chrono::hours(2));
    RecordProperty("virtual_minutes", static_cast<int>(line.Elapsed().count() / 60000));
    RecordProperty("frames_read", static_cast<int>(read.size()));
    ASSERT_EQ(read.size(), valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        ASSERT_EQ(read[i], peer::FlipBody(valid[i])) << "frame " << i;
    }
}

}  // namespace
}  // namespace brennic
