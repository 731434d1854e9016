// The console's line on a real port that marks line errors: breaks and
// bytes with a parity error are records of their own, kept apart in the
// captures it saves and loads. A pseudo-terminal gives no marks of its own
// and doubles every FF while PARMRK is set, so the test clears PARMRK
// behind the port's back and writes the host's marks itself.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bus_line.h"
#include "bus_peer.h"
#include "capture_files.h"
#include "codec/profiles_folder.h"
#include "link/line_marks.h"
#include "record_store.h"
#include "record_text.h"

namespace brennic::console {
namespace {

using K = cli::LineRecord::Kind;
using Bytes = std::vector<std::uint8_t>;

std::vector<LineUnit> Units(const Bytes& bytes, LineUnit::Kind kind) {
    std::vector<LineUnit> units;
    for (std::uint8_t byte : bytes) units.push_back({byte, kind});
    return units;
}

TEST(ConsoleLineErrors, BreaksAndErrorsFromTheHostAreRecordsOfTheirOwnInTheLogAndTheCapture) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // openpty gives both ends of a pseudo-terminal: the line opens the slave by the name filled in
    // here, and the test writes to the master as the host would deliver bytes.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string profiles = ProgramProfilesFolder();
    std::vector<cli::LineRecord> records;
    {
        BusLine line;
        line.SetRecordHandler([&](const cli::LineRecord& record) { records.push_back(record); });
        PortChoice choice;
        choice.name = name;
        std::string error;
        ASSERT_TRUE(line.Open(choice, profiles, error)) << error;
        termios settings {};
        ASSERT_EQ(tcgetattr(slave, &settings), 0);
        // Open is expected to have turned on parity checking and marking; clearing PARMRK
        // afterwards on the slave stops the pseudo-terminal from doubling each FF, while the line
        // still reads the marks that MarkLineUnits puts in the stream.
        EXPECT_EQ(settings.c_iflag & (INPCK | PARMRK), static_cast<tcflag_t>(INPCK | PARMRK));
        settings.c_iflag &= ~static_cast<tcflag_t>(PARMRK);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);

        const Bytes good = peer::NodeAnnouncement(0x1A2B3C, 2);
        std::vector<LineUnit> units = Units(good, LineUnit::kData);
        // Thirty-one break units in a row are expected to come back as one kBreak record of 31
        // zero bytes, not as 31 records.
        const std::vector<LineUnit> breaks(31, LineUnit{0x00, LineUnit::kBreak});
        units.insert(units.end(), breaks.begin(), breaks.end());
        units.push_back({0xFF, LineUnit::kError});
        const std::vector<LineUnit> again = Units(good, LineUnit::kData);
        units.insert(units.end(), again.begin(), again.end());
        // MarkLineUnits turns the units into the byte stream a marking port would hand over, so
        // the breaks and the error byte reach the line only through these marks.
        const Bytes marked = MarkLineUnits(units);
        ASSERT_EQ(write(master, marked.data(), marked.size()), static_cast<ssize_t>(marked.size()));
        // Pumps at most 20 times for 50 ms each and stops as soon as the four records have
        // arrived.
        for (int i = 0; i < 20 && records.size() < 4; ++i) ASSERT_TRUE(line.Pump(50, error)) << error;
        // The line is closed and destroyed inside the block before the descriptors are closed
        // below.
        line.Close();
    }
    close(slave);
    close(master);

    std::vector<std::pair<K, Bytes>> kinds;
    for (const cli::LineRecord& record : records) kinds.emplace_back(record.kind, record.bytes);
    const Bytes good = peer::NodeAnnouncement(0x1A2B3C, 2);
    // The order holds the frame, the breaks, the error and the frame: a break or an error ends the
    // frame before it, and the second announcement frames again on its own.
    ASSERT_EQ(kinds, (std::vector<std::pair<K, Bytes>>{
                         {K::kFrame, good}, {K::kBreak, Bytes(31, 0x00)}, {K::kLineError, {0xFF}}, {K::kFrame, good}}));
    RecordReader reader(profiles);
    // The summary counts the break units, here 31, and lists the error byte in hex.
    EXPECT_EQ(reader.Row(records[1], nullptr, false).summary, "the line held low (31 times)");
    EXPECT_EQ(reader.Row(records[2], nullptr, false).summary, "1 byte(s) with a parity or framing error: FF");

    RecordStore store;
    for (const cli::LineRecord& record : records) store.Add(record);
    const std::string path = testing::TempDir() + "console_line_errors.pcap";
    std::string error;
    ASSERT_TRUE(SaveCapture(path, store, true, error)) << error;
    RecordStore loaded;
    ASSERT_TRUE(LoadCapture(path, loaded, error)) << error;
    // The round trip through the file must keep each record's kind as well as its bytes, so the
    // breaks and the error stay records of their own.
    ASSERT_EQ(loaded.Size(), records.size());
    for (std::size_t i = 0; i < loaded.Size(); ++i) {
        EXPECT_EQ(loaded.KindAt(i), records[i].kind) << i;
        EXPECT_EQ(loaded.Bytes(i), records[i].bytes) << i;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace brennic::console
