// brennic monitor run as a process on a pseudo-terminal bus: frames,
// resynchronisation, the capture file and its failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "bus_peer.h"
#include "child_process.h"
#include "codec/temp_dir.h"
#include "limited_run.h"

namespace brennic {
namespace {

using test::Background;
using test::RunProgram;
using test::RunResult;

// Path of the tool under test, given by the build.
const std::string kTool = BRENNIC_TOOL_PATH;

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian 32-bit read; the top byte is widened to unsigned before the shift by 24, so
    // the shift does not go through int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(ToolMonitor, ReportsFramesGarbageAndBadChecksumsAndWritesPcap) {
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    test::TempDir dir;
    const std::string pcap = (dir.Path() / "bus.pcap").string();
    Background monitor(kTool, {"monitor", "--port", bus.DevicePath(), "--count", "3", "--pcap", pcap});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();

    const peer::Bytes first = peer::NodeAnnouncement(0x1A2B3C, 2);
    const peer::Bytes second = peer::VersionReply(0x1A2B3C, 12345, 'A', 5);
    const peer::Bytes third = peer::WireFrame(0x61, 2, 0x1A2B3C, 0xFFFFFE, {'O', '\n', 'K'});
    peer::Bytes stream = {0x00, 0xFF, 0x37};  // no plausible length anywhere
    stream.insert(stream.end(), first.begin(), first.end());
    // Byte 4 corrupted: an 11-byte frame that must come out as a bad checksum.
    const peer::Bytes corrupted = peer::CorruptByte(first, 4);
    stream.insert(stream.end(), corrupted.begin(), corrupted.end());
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), third.begin(), third.end());
    // Everything goes out back to back in one send, so any framing can only come from the bytes
    // themselves.
    bus.Send(stream);
    // --count 3 stops the monitor after the third good frame, so it exits 0 by itself.
    ASSERT_EQ(monitor.Wait(10000), 0) << monitor.Error();

    const std::string out = monitor.Output();
    EXPECT_NE(out.find("!! garbage, 3 byte(s) skipped: 00 FF 37"), std::string::npos) << out;
    EXPECT_NE(out.find("!! bad checksum, 11 byte(s) skipped"), std::string::npos) << out;
    EXPECT_NE(out.find("POST_NODE_ADDR  1A2B3C -> FFFFFE"), std::string::npos) << out;
    EXPECT_NE(out.find("POST_NODE_VERSION  1A2B3C -> FFFFFE  Software number=12345  Revision letter=A  Revision index=5"), std::string::npos) << out;
    // The payload's newline shows as \x0A, so each frame stays on one output line.
    EXPECT_NE(out.find("Node label=O\\x0AK\n"), std::string::npos) << out;  // one line a frame
    // The two errors are the garbage stretch and the bad checksum.
    EXPECT_NE(monitor.Error().find("3 frame(s), 2 error(s)"), std::string::npos) << monitor.Error();

    const std::vector<std::uint8_t> file = ReadBytes(pcap);
    // The capture records the line as it was: the skipped stretches too.
    const peer::Bytes garbage = {0x00, 0xFF, 0x37};
    // A 24-byte file header, then a 16-byte header for each of five records, the garbage stretch
    // among them.
    ASSERT_EQ(file.size(), 24u + 5 * 16 + garbage.size() + first.size() + corrupted.size() + second.size() +
                               third.size());
    // The magic read little-endian shows the byte order of all the headers.
    EXPECT_EQ(Le32(file, 0), 0xA1B2C3D4u);
    EXPECT_EQ(Le32(file, 20), 147u);
    std::size_t at = 24;
    for (const peer::Bytes& frame : {garbage, first, corrupted, second, third}) {
        // Each record header holds the captured length at offset 8 and the original length at 12.
        // Both equal the record's size, so nothing is cut short, and the bytes follow at 16.
        EXPECT_EQ(Le32(file, at + 8), frame.size());
        EXPECT_EQ(Le32(file, at + 12), frame.size());
        // The offset is cast to a signed type for the iterator arithmetic.
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), file.begin() + static_cast<long>(at) + 16));
        at += 16 + frame.size();
    }
}

TEST(ToolMonitor, MemoryStaysFlatOverALongRun) {
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    // A stray 00 follows frames 0, 100, 200 and so on, 200 in all, so resynchronisation runs
    // throughout the run.
    constexpr int kFrames = 20000;
    Background monitor(kTool, {"monitor", "--port", bus.DevicePath(), "--count", std::to_string(kFrames)});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
    peer::Bytes stream;
    for (int i = 0; i < kFrames; ++i) {
        const peer::Bytes frame =
            peer::WireFrame(0x61, 2, 0x1A2B3C, 0xFFFFFE, {'O', static_cast<std::uint8_t>('A' + i % 26)});
        stream.insert(stream.end(), frame.begin(), frame.end());
        if (i % 100 == 0) stream.push_back(0x00);  // a stray byte now and then
    }
    bus.Send(stream);
    long early = -1;
    long late = -1;
    int lines = 0;
    // Reads output as it comes; an empty result ends the loop early, and lines records how far it
    // got.
    for (int line = 1; line < kFrames; ++line) {
        if (monitor.ReadLine(20000).empty()) break;
        lines = line;
        if (line == 4000) early = test::ProcessKilobytes(monitor.Pid(), "VmRSS:");
        // Well before the end: the monitor runs ahead of us by a pipe's worth of lines.
        if (line == kFrames - 2000) late = test::ProcessKilobytes(monitor.Pid(), "VmRSS:");
    }
    // The monitor stops by itself after kFrames frames; lines in the message places a stall.
    ASSERT_EQ(monitor.Wait(60000), 0) << monitor.Error() << " after " << lines << " lines";
    ASSERT_GT(early, 0);
    ASSERT_GT(late, 0);
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitized build holds freed memory back on purpose; LeakSanitizer
    // watches that build instead.
    EXPECT_LT(late - early, 2048) << "resident set grew from " << early << " kB to " << late << " kB";
#endif
}

// Reads "9F F4 ..." at three characters per byte. i + 1 < size needs two digits left, so "9F F4"
// gives 9F at 0 and F4 at 3, and a lone trailing digit is dropped.
peer::Bytes Hex(const std::string& text) {
    peer::Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3) bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A frame whose checksum is wrong, then a good one: once scanning has
// given up the first, the second must still be found, however the
// listening ends.
const peer::Bytes kBadFrame = Hex("9F F4 DF C3 C4 E5 01 00 00 04 EF");
const peer::Bytes kGoodFrame = Hex("8E EF DF C3 D4 E5 01 00 00 C6 CF FF BE FA 09 25");

// Returns every line seen, up to and including the first that holds text, or all of them if
// ReadLine comes back empty first, so a failed search shows what did arrive.
std::string WaitForLineWith(Background& program, const std::string& text, int timeoutMs) {
    std::string seen;
    for (std::string line; !(line = program.ReadLine(timeoutMs)).empty();) {
        seen += line + "\n";
        if (line.find(text) != std::string::npos) break;
    }
    return seen;
}

TEST(MonitorResync, AFrameAfterABadChecksumIsFoundWhenTheBusFallsQuiet) {
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    Background monitor(kTool, {"monitor", "--port", bus.DevicePath()});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
    // The 50 ms pause leaves the bus quiet after the bad frame; the good one must still decode, as
    // its full hex dump in the output shows.
    bus.Send(kBadFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bus.Send(kGoodFrame);
    const std::string out = WaitForLineWith(monitor, "POST_NODE_VERSION", 3000);
    EXPECT_NE(out.find("!! bad checksum, 11 byte(s) skipped: 9F F4 DF C3 C4 E5 01 00 00 04 EF \n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("8E EF DF C3 D4 E5 01 00 00 C6 CF FF BE FA 09 25  POST_NODE_VERSION  1A2B3C -> FFFFFE"),
              std::string::npos)
        << out;
    // Without --count, the monitor runs until it is interrupted, then exits 0 with its summary.
    monitor.Interrupt();
    EXPECT_EQ(monitor.Wait(5000), 0);
    EXPECT_NE(monitor.Error().find("1 frame(s), 1 error(s)"), std::string::npos) << monitor.Error();
}

TEST(MonitorResync, PendingBytesAreScannedWhenStopped) {
    // Each signal gets a fresh bus and monitor, so what one run leaves behind cannot satisfy the
    // other.
    for (int signal : {SIGINT, SIGTERM}) {
        peer::BusPeer bus(peer::Echo::kNone);
        ASSERT_TRUE(bus.Ready());
        Background monitor(kTool, {"monitor", "--verbose", "--port", bus.DevicePath()});
        ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
        peer::Bytes both = kBadFrame;
        // Bad and good frames back to back in one send, with no silence between them.
        both.insert(both.end(), kGoodFrame.begin(), kGoodFrame.end());
        bus.Send(both);
        // The trace shows the last byte read; the stop comes well inside
        // the silence after which the monitor would have flushed anyway.
        ASSERT_TRUE(monitor.WaitForError("<25>", 5000)) << monitor.Error();
        ::kill(monitor.Pid(), signal);
        // The stop comes with the bytes still pending; both records in the output show they were
        // scanned before exit.
        EXPECT_EQ(monitor.Wait(5000), 0) << signal;
        const std::string out = monitor.Output();
        EXPECT_NE(out.find("!! bad checksum, 11 byte(s) skipped"), std::string::npos) << signal << "\n" << out;
        EXPECT_NE(out.find("POST_NODE_VERSION"), std::string::npos) << signal << "\n" << out;
    }
}

TEST(MonitorGarbage, ALineThatNeverFormsAFrameIsReportedInBoundedStretches) {
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    Background monitor(kTool, {"monitor", "--port", bus.DevicePath()});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
    // 0x01 announces a 30-byte frame at every position; none ever checks.
    bus.Send(peer::Bytes(10000, 0x01));
    std::string out;
    // Three lines are expected: 4096 + 4096 + 1808 = 10000 bytes of garbage.
    for (int i = 0; i < 3; ++i) out += monitor.ReadLine(10000) + "\n";
    monitor.Interrupt();
    EXPECT_EQ(monitor.Wait(5000), 0);
    // Every position holds a complete candidate, but none is one bit away
    // from its checksum: no frame explains the line.
    EXPECT_NE(out.find("!! garbage, 4096 byte(s) skipped"), std::string::npos) << out.substr(0, 200);
    EXPECT_NE(out.find("!! garbage, 1808 byte(s) skipped"), std::string::npos) << out.substr(0, 200);
    // The summary accounts for all 10000 bytes, none of them as a frame.
    EXPECT_NE(monitor.Error().find("0 frame(s), 3 error(s): 0 bad checksum(s), 3 garbage stretch(es), 10000 byte(s)"),
              std::string::npos)
        << monitor.Error();
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MonitorCapture, AnExistingFileIsKeptUnlessForced) {
    test::TempDir dir;
    // Write returns the path of the file it made, used as the capture path below.
    const std::string keep = dir.Write("keep.pcap", "precious bytes");
    // A port that does not exist: the file is not touched at all.
    RunResult run = RunProgram(kTool, {"monitor", "--port", "/dev/ttyTYPO", "--pcap", keep});
    // Without --force, an existing capture file is refused even though the port does not exist.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("exists; --force overwrites it"), std::string::npos) << run.err;
    // With --force, the file check passes and the missing port is what fails.
    run = RunProgram(kTool, {"monitor", "--port", "/dev/ttyTYPO", "--pcap", keep, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no such port"), std::string::npos) << run.err;
    const std::string fresh = (dir.Path() / "fresh.pcap").string();
    run = RunProgram(kTool, {"monitor", "--port", "/dev/ttyTYPO", "--pcap", fresh});
    EXPECT_EQ(run.status, 1);
    struct stat info {};
    // stat failing shows the file was never created.
    EXPECT_NE(::stat(fresh.c_str(), &info), 0) << "a capture file was made for a port that never opened";

    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    // A real port does not change the refusal, and the file keeps its contents.
    run = RunProgram(kTool, {"monitor", "--port", bus.DevicePath(), "--pcap", keep});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadText(keep), "precious bytes");

    Background monitor(kTool, {"monitor", "--port", bus.DevicePath(), "--count", "1", "--pcap", keep, "--force"});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
    bus.Send(kGoodFrame);
    ASSERT_EQ(monitor.Wait(5000), 0) << monitor.Error();
    // Overwritten, not appended: one 24-byte file header, one 16-byte record header and the frame.
    EXPECT_EQ(ReadBytes(keep).size(), 24u + 16 + kGoodFrame.size());
}

TEST(MonitorCapture, ACaptureThatCannotBeWrittenIsAnError) {
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    // /dev/full opens but fails every write with ENOSPC. No traffic is sent, so the monitor must
    // fail on its first write, before any frame, and exit with 1.
    Background monitor(kTool, {"monitor", "--port", bus.DevicePath(), "--pcap", "/dev/full"});
    EXPECT_EQ(monitor.Wait(5000), 1);
    EXPECT_NE(monitor.Error().find("brennic: cannot write /dev/full: No space left on device"), std::string::npos)
        << monitor.Error();
}

TEST(MonitorSummary, DecimalFieldsAreShownInDecimal) {
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    Background monitor(kTool, {"monitor", "--port", bus.DevicePath(), "--count", "1"});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
    // SET_MOTOR_LIMITS from a type-2 node: two decimal 16-bit limits.
    bus.Send(peer::WireFrame(0x11, 2, 0x1A2B3C, 0x000001, {0x10, 0x27, 0x2A, 0x00}));
    ASSERT_EQ(monitor.Wait(5000), 0) << monitor.Error();
    const std::string out = monitor.Output();
    EXPECT_NE(out.find("Upper limit (pulses)=10000"), std::string::npos) << out;
}

}  // namespace
}  // namespace brennic
