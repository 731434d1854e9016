// Parity and framing errors and breaks as the host marks them in the stream
// a listening port reads, and the port that asks the host for the marks.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/line_marks.h"
#include "link/serial_link.h"

namespace brennic::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Units = std::vector<LineUnit>;

// These helpers build the expected units. A break's byte is always 00.
LineUnit Data(std::uint8_t byte) { return {byte, LineUnit::kData}; }
LineUnit Error(std::uint8_t byte) { return {byte, LineUnit::kError}; }
LineUnit Break() { return {0x00, LineUnit::kBreak}; }

// Feeds the whole stream in one call, then lets Finish hand over whatever is still held at the
// end.
Units ReadWhole(const Bytes& stream) {
    LineMarkReader reader;
    Units units;
    reader.Feed(stream.data(), stream.size(), units);
    reader.Finish(units);
    return units;
}

// The same stream cut after every byte: a mark split across reads.
Units ReadByteByByte(const Bytes& stream) {
    // The reader must keep a half-read mark between Feed calls. Feeding one byte at a time forces
    // every mark to be split.
    LineMarkReader reader;
    Units units;
    for (std::uint8_t byte : stream) reader.Feed(&byte, 1, units);
    reader.Finish(units);
    return units;
}

// The marking these cases show is as follows. FF FF is a data FF. FF 00 00 is a break. FF 00 x is
// byte x with an error. An FF followed by any other byte is plain data. A mark cut off at the end
// of the stream is handed out as data bytes.
TEST(LineMarkReaderTest, MarksAsTheHostWritesThem) {
    struct Case {
        const char* what;
        Bytes stream;
        Units units;
    };
    const Case cases[] = {
        {"plain bytes", {0x01, 0x00, 0x7F}, {Data(0x01), Data(0x00), Data(0x7F)}},
        {"a data byte 0xFF comes doubled", {0xFF, 0xFF, 0x02}, {Data(0xFF), Data(0x02)}},
        {"a break", {0x10, 0xFF, 0x00, 0x00, 0x11}, {Data(0x10), Break(), Data(0x11)}},
        {"a byte with a parity or framing error", {0xFF, 0x00, 0x55}, {Error(0x55)}},
        {"an error on 0xFF", {0xFF, 0x00, 0xFF}, {Error(0xFF)}},
        {"a line held low: breaks in a row", {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00}, {Break(), Break()}},
        {"a lone 0xFF is data", {0xFF, 0x42}, {Data(0xFF), Data(0x42)}},
        {"a stream ending inside a mark", {0x01, 0xFF, 0x00}, {Data(0x01), Data(0xFF), Data(0x00)}},
        {"a stream ending after 0xFF", {0xFF}, {Data(0xFF)}},
    };
    // Each case is read both whole and one byte at a time, and both ways must give the same units.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadWhole(c.stream), c.units) << c.what;
        EXPECT_EQ(ReadByteByByte(c.stream), c.units) << c.what << ", read byte by byte";
    }
}

// Random units are marked with MarkLineUnits and read back, under a fixed seed so that runs
// repeat. About a quarter of the bytes are forced to FF, so doubled FFs and errors on FF come up
// often. Of the units, one in five is a break, one in five an error and the rest data.
TEST(LineMarkReaderTest, MarkedUnitsReadBackAsThemselves) {
    std::mt19937 random(20261213);
    for (int run = 0; run < 200; ++run) {
        Units units;
        const int count = static_cast<int>(random() % 64);
        for (int i = 0; i < count; ++i) {
            const auto byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random() % 256);
            switch (random() % 5) {
            case 0: units.push_back(Break()); break;
            // An error on 0x00 reads as a break, as the host writes both alike.
            case 1: units.push_back(Error(byte == 0 ? 1 : byte)); break;
            default: units.push_back(Data(byte)); break;
            }
        }
        const Bytes stream = MarkLineUnits(units);
        EXPECT_EQ(ReadWhole(stream), units) << "run " << run;
        EXPECT_EQ(ReadByteByByte(stream), units) << "run " << run;
    }
}

// The Windows line's marks, made from flags that cover a whole read.
TEST(CommErrorMarks, TheFlagsOfAReadMarkItsLastByteOrAddABreak) {
    const struct {
        const char* what;
        Bytes read;
        bool lineBreak;
        bool byteError;
        Units units;
    } cases[] = {
        {"no flags: bytes as they came, FF too", {0x01, 0xFF, 0x02}, false, false, {Data(0x01), Data(0xFF), Data(0x02)}},
        {"an error marks the last byte", {0x01, 0x5A}, false, true, {Data(0x01), Error(0x5A)}},
        {"an error on a last FF", {0xFF}, false, true, {Error(0xFF)}},
        {"a break is the 00 the UART read for it", {0x41, 0x00}, true, true, {Data(0x41), Break()}},
        {"a break without its 00 follows the bytes", {0xFF, 0x5A}, true, false, {Data(0xFF), Data(0x5A), Break()}},
        {"a break with nothing read", {}, true, false, {Break()}},
        {"an error with nothing read has nothing to mark", {}, false, true, {}},
    };
    // Every marked stream is read back in one piece through the same reader the monitor uses.
    for (const auto& example : cases) {
        Bytes marked;
        MarkBytesRead(example.read.data(), example.read.size(), example.lineBreak, example.byteError, marked);
        EXPECT_EQ(ReadWhole(marked), example.units) << example.what;
    }
}

// A pseudo-terminal keeps the marking settings and, like a UART, doubles a
// data byte 0xFF once they are on; it never reports a parity error, which
// is why the marks themselves are tested above.
class MarkingPortTest : public ::testing::Test {
protected:
    // openpty gives a master and slave pair. The link opens the slave by its name, and the test
    // writes to the master.
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        path_ = name;
    }
    void TearDown() override {
        // The slave is closed only after the link has dropped its port.
        LinkOpenListening("/nonexistent/port");  // closes the port
        close(slave_);
        close(master_);
    }
    // LinkRead may return fewer bytes than asked for, so the vector is cut to the number actually
    // read.
    Bytes ReadLine(std::size_t count) {
        Bytes bytes(count);
        bytes.resize(LinkRead(bytes.data(), bytes.size()));
        return bytes;
    }
    // Reads the input flags as the link left them on the slave.
    tcflag_t InputFlags() {
        termios settings {};
        EXPECT_EQ(tcgetattr(slave_, &settings), 0);
        return settings.c_iflag;
    }
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// With marking on, INPCK and PARMRK are set and IGNPAR, IGNBRK and BRKINT are clear. Under POSIX,
// errors and breaks are then read as FF-led marks and a data FF as FF FF. The three bytes sent
// arrive as four, and the reader turns them back into the three originals.
TEST_F(MarkingPortTest, ListeningWithMarksAsksTheHostForThem) {
    ASSERT_TRUE(LinkOpenListening(path_, true));
    EXPECT_TRUE(LinkMarksLineErrors());
    EXPECT_EQ(InputFlags() & (INPCK | PARMRK | IGNPAR | IGNBRK | BRKINT), static_cast<tcflag_t>(INPCK | PARMRK));
    const Bytes sent = {0x01, 0xFF, 0x02};
    ASSERT_EQ(write(master_, sent.data(), sent.size()), 3);
    const Bytes marked = ReadLine(4);
    EXPECT_EQ(marked, (Bytes{0x01, 0xFF, 0xFF, 0x02}));
    EXPECT_EQ(ReadWhole(marked), (Units{Data(0x01), Data(0xFF), Data(0x02)}));
}

// With marking off, neither flag is set, so the FF arrives single and the three bytes come back
// unchanged.
TEST_F(MarkingPortTest, ListeningWithoutMarksReadsBytesAsTheyCame) {
    ASSERT_TRUE(LinkOpenListening(path_));
    EXPECT_FALSE(LinkMarksLineErrors());
    EXPECT_EQ(InputFlags() & (INPCK | PARMRK), 0u);
    const Bytes sent = {0x01, 0xFF, 0x02};
    ASSERT_EQ(write(master_, sent.data(), sent.size()), 3);
    EXPECT_EQ(ReadLine(3), sent);
}

}  // namespace
}  // namespace brennic::test
