// BRENNIC_ReadFrameRaw over a pseudo-terminal peer: delimiting by the length
// field, the checksum, the last-read record and the faults of a real line.
#include <algorithm>
#include <cstring>
#include <vector>

#include "link/frame_reception.h"
#include "link/serial_link.h"
#include "link_test_support.h"

namespace brennic::test {
namespace {

using peer::Bytes;
using peer::FlipBody;
using peer::WireFrame;

// The whole buffer is filled with this value before each test. Bytes from index 31 on must still
// hold it after every read.
constexpr std::uint8_t kGuard = 0xEE;

class FrameReceptionTest : public PeerTest {
protected:
    // PeerTest::SetUp resets the link before the guard is laid and the peer is opened, so no port
    // left open by an earlier suite takes the read.
    void SetUp() override {
        PeerTest::SetUp();
        std::fill(std::begin(buffer), std::end(buffer), kGuard);
        OpenPeer();
    }
    // The library gets the whole 40-byte buffer but may write only its first 31 bytes.
    bool Read() { return BRENNIC_ReadFrameRaw(buffer); }
    Bytes Held(std::size_t count) const { return Bytes(buffer, buffer + count); }
    // This is the library's record of the bytes taken by the last read, which the tests compare
    // with the buffer.
    Bytes Record() const { return Bytes(LastReadBytes(), LastReadBytes() + LastReadLength()); }
    void ExpectGuardIntact() const {
        for (std::size_t i = 31; i < sizeof buffer; ++i) ASSERT_EQ(kGuard, buffer[i]) << "byte " << i;
    }

    // 31 bytes for the library, then guard bytes that must survive.
    std::uint8_t buffer[40];
};

// Builds the parameters 0x11, 0x22, 0x33 and so on. The product is cast to a byte, so from the
// sixteenth entry on it wraps, for example 0x11*16 becomes 0x10.
Bytes Parameters(std::size_t count) {
    Bytes parameters(count);
    for (std::size_t i = 0; i < count; ++i) parameters[i] = static_cast<std::uint8_t>(0x11 * (i + 1));
    return parameters;
}

class CompleteFrameTest : public FrameReceptionTest, public ::testing::WithParamInterface<std::size_t> {};

// A frame of 11 + N bytes must come back whole, in the form FlipBody gives, both in the buffer and
// in the record. The read must also take at least the 15 ms pause that follows a good frame.
TEST_P(CompleteFrameTest, IsReadWholeInLogicalFormAndRecorded) {
    const Bytes wire = WireFrame(0x71, 4, 0x563412, 0xFFFFFE, Parameters(GetParam()));
    bus->Send(wire);
    const Stopwatch watch;
    ASSERT_TRUE(Read());
    EXPECT_GE(watch.WallMs(), 15.0) << "the settle pause after a good frame";
    Bytes expected = FlipBody(wire);
    EXPECT_EQ(expected, Held(wire.size()));
    EXPECT_EQ(expected, Record());
    ExpectGuardIntact();
}

// This gives the cases L11, L16 and L31. 31 bytes is the largest frame that still fits in front of
// the guard.
INSTANTIATE_TEST_SUITE_P(Lengths, CompleteFrameTest, ::testing::Values(0u, 5u, 20u),
                         [](const auto& instance) { return "L" + std::to_string(11 + instance.param); });

// The first read leaves a record of 11 bytes. After BRENNIC_Close, a read fails at once, even with
// a null buffer, and the record length drops to 0.
TEST_F(FrameReceptionTest, NoPortFailsAtOnceAndClearsTheRecordLength) {
    bus->Send(WireFrame(0x60, 2, 0x000001, 0xFFFFFE));
    ASSERT_TRUE(Read());
    ASSERT_EQ(11u, LastReadLength());
    BRENNIC_Close();
    const Stopwatch watch;
    EXPECT_FALSE(Read());
    EXPECT_FALSE(BRENNIC_ReadFrameRaw(nullptr));
    EXPECT_LT(watch.WallMs(), kSlackMs);
    EXPECT_EQ(0u, LastReadLength());
}

// The length travels inverted, so the wire byte ~0x0A announces length 10. Because that is below
// the minimum of 11, the read stops after two bytes and records them un-inverted as 60 0A.
TEST_F(FrameReceptionTest, LengthFieldBelowElevenStopsAfterTwoBytes) {
    Bytes wire = WireFrame(0x60, 2, 0x000001, 0xFFFFFE);
    wire[1] = static_cast<std::uint8_t>(~0x0Au);  // len 10
    bus->Send(wire);
    EXPECT_FALSE(Read());
    EXPECT_EQ((Bytes {0x60, 0x0A}), Record());
    // The rest of that frame stays queued for the next read.
    Bytes rest(wire.size() - 2);
    // The test waits until the peer has sent everything, so that LinkRead finds all nine remaining
    // bytes queued.
    ASSERT_TRUE(bus->WaitUntilSent(1000));
    EXPECT_EQ(rest.size(), LinkRead(rest.data(), rest.size()));
    EXPECT_EQ(Bytes(wire.begin() + 2, wire.end()), rest);
}

class ShortHeaderTest : public FrameReceptionTest, public ::testing::WithParamInterface<Bytes> {};

// With silence or a lone byte, the read must fail no sooner than the 400 ms deadline and must not
// busy-wait. No length has arrived, so the record is empty. The one received byte stays in the
// buffer as it came from the wire.
TEST_P(ShortHeaderTest, FailsAtTheDeadlineWithAnEmptyRecord) {
    bus->Send(GetParam());
    const Stopwatch watch;
    EXPECT_FALSE(Read());
    EXPECT_GE(watch.WallMs(), kReadTimeoutMsD - 1.0);
    EXPECT_LT(watch.WallMs(), kReadTimeoutMsD + kSlackMs);
    EXPECT_LT(watch.CpuMs(), 50.0) << "waiting must not spin";
    EXPECT_EQ(0u, LastReadLength());
    if (!GetParam().empty()) {
        EXPECT_EQ(0x9F, buffer[0]) << "the lone byte stays as received";
    }
    ExpectGuardIntact();
}

INSTANTIATE_TEST_SUITE_P(Lines, ShortHeaderTest, ::testing::Values(Bytes {}, Bytes {0x9F}),
                         [](const auto& instance) { return instance.param.empty() ? "Silent" : "OneByte"; });

// Only 15 of the announced 20 bytes arrive. The buffer and the record both hold those 15 bytes,
// with only the first two inverted back and the body bytes left as they came off the wire.
TEST_F(FrameReceptionTest, ShortBodyKeepsWhatArrivedAsReceived) {
    const Bytes wire = WireFrame(0x71, 1, 0x000002, 0xFFFFFE, Parameters(9));  // L = 20
    bus->Send(Bytes(wire.begin(), wire.begin() + 15));
    EXPECT_FALSE(Read());
    ASSERT_EQ(15u, LastReadLength());
    Bytes expected(wire.begin(), wire.begin() + 15);
    expected[0] = static_cast<std::uint8_t>(~expected[0]);
    expected[1] = static_cast<std::uint8_t>(~expected[1]);
    EXPECT_EQ(expected, Record());
    EXPECT_EQ(expected, Held(15));
}

class BadChecksumTest : public FrameReceptionTest, public ::testing::WithParamInterface<std::size_t> {};

// The frame has 15 bytes and the corrupted byte is 0, 6 or 14, never the length byte at index 1.
// The frame therefore keeps its extent: it is read and recorded whole in flipped form, and only
// the checksum rejects it.
TEST_P(BadChecksumTest, FailsButRecordsTheWholeFrame) {
    const Bytes wire = peer::CorruptByte(WireFrame(0x60, 3, 0x0A0B0C, 0xFFFFFE, Parameters(4)), GetParam());
    bus->Send(wire);
    EXPECT_FALSE(Read());
    EXPECT_EQ(FlipBody(wire), Record());
    EXPECT_EQ(FlipBody(wire), Held(wire.size()));
}

INSTANTIATE_TEST_SUITE_P(CorruptedAt, BadChecksumTest, ::testing::Values(0u, 6u, 14u),
                         [](const auto& instance) { return "Byte" + std::to_string(instance.param); });

// Each byte arrives 15 ms apart, and the eleven bytes still fit well inside the 400 ms deadline.
TEST_F(FrameReceptionTest, TrickleWithinTheDeadlineIsCollected) {
    const Bytes wire = WireFrame(0x60, 2, 0x000001, 0xFFFFFE);
    bus->Send(wire, 15);  // about 150 ms for the body, in eleven pieces
    EXPECT_TRUE(Read());
    EXPECT_EQ(FlipBody(wire), Record());
}

// Sixteen bytes at 70 ms each take about 1120 ms. The read ends at the deadline with more than the
// two header bytes recorded but fewer than the whole frame.
TEST_F(FrameReceptionTest, TrickleBeyondTheDeadlineEndsTheRequestThere) {
    // Every gap is far below 400 ms, but the body as a whole is not: the
    // deadline holds per request, not per byte.
    const Bytes wire = WireFrame(0x71, 0, 0x000001, 0xFFFFFE, Parameters(5));
    bus->Send(wire, 70);
    const Stopwatch watch;
    EXPECT_FALSE(Read());
    EXPECT_GE(watch.WallMs(), kReadTimeoutMsD);
    EXPECT_LT(watch.WallMs(), 2 * kReadTimeoutMsD + kSlackMs);
    EXPECT_GT(LastReadLength(), 2u);
    EXPECT_LT(LastReadLength(), wire.size());
    EXPECT_LT(watch.CpuMs(), 100.0) << "waiting must not spin";
}

// The noise comes from a linear congruential generator with a fixed seed, so every run sees the
// same bytes. Reads repeat until one records nothing, which means the line is empty. Each pass
// checks the guard and the 31-byte bound, and the count of reads is capped because each read takes
// at least two bytes.
TEST_F(FrameReceptionTest, NoiseNeverOverrunsTheBufferAndTheLineRecovers) {
    Bytes noise(3000);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    bus->Send(noise);
    int reads = 0;
    do {
        Read();
        ExpectGuardIntact();
        ASSERT_LE(LastReadLength(), 31u);
        ASSERT_LT(++reads, 3000) << "every read takes at least two bytes";
    } while (LastReadLength() != 0);
    // After the noise, a clean frame must still be read whole, which shows that no state was left
    // behind.
    const Bytes wire = WireFrame(0x60, 5, 0x5F00A1, 0xFFFFFE);
    bus->Send(wire);
    EXPECT_TRUE(Read());
    EXPECT_EQ(FlipBody(wire), Record());
}

}  // namespace
}  // namespace brennic::test
