// Writes that fail: an output file on a full disk is left as it was (the new
// content goes to a temporary file that is removed), and standard output
// that cannot be written fails every command that writes to it.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "bus_peer.h"
#include "child_process.h"
#include "codec/temp_dir.h"
#include "limited_run.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::RunResult;

const std::string kTool = BRENNIC_TOOL_PATH;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under a folder with its content.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keys are paths relative to folder, so two listings of the same folder compare name by name;
    // folders themselves are left out.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadText(entry.path());
    }
    return files;
}

// The names of the files that differ between two listings (a file gone,
// come or changed), so that a failure does not print whole files.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    std::string names;
    for (const auto& [name, content] : before) {
        const auto now = after.find(name);
        if (now == after.end() || now->second != content) names += name + " ";
    }
    for (const auto& entry : after) {
        if (before.count(entry.first) == 0) names += entry.first + " (new) ";
    }
    return names;
}

// A 64 KiB tmpfs, filled to the last byte by a filler file once the files
// of a test are in place.
class SmallDisk {
public:
    // Mounting needs privileges, so a failure is kept with strerror's text for the skip message
    // rather than failing the test.
    SmallDisk() {
        fs::create_directory(dir_.Path() / "disk");
        mounted_ = ::mount("tmpfs", Path().c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        // The body runs before dir_ is destroyed, so the tmpfs is gone before TempDir removes its
        // folder; MNT_DETACH lets the unmount succeed even with files still open there.
        if (mounted_) ::umount2(Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    fs::path Path() const { return dir_.Path() / "disk"; }
    // Flushing after every 4 KiB block makes a failed write show at once; the loop ends at the
    // first failure, when the disk has no more room.
    void Fill() {
        std::ofstream filler(Path() / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }

private:
    test::TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// GTEST_SKIP returns from the enclosing function, so inside a loop it ends the whole test at the
// first case.
#define SKIP_WITHOUT_MOUNT(disk)                                                                  \
    if (!(disk).Mounted())                                                                        \
    GTEST_SKIP() << "a tmpfs cannot be mounted here (" << (disk).Why() << "); the full-disk case " \
                    "needs root and a mount namespace that allows it"

TEST(FailedWrites, AWriterOnAFullDiskLeavesTheOldFileAsItWas) {
    struct Case {
        const char* file;
        std::vector<std::string> args;  // the file's path is appended
    } cases[] = {
        {"bus.lua", {"dissector", "-o"}},
        {"line.vcd", {"line-vcd", "BF F4 FF FE FF FF FD FF FF 08 A9", "-o"}},
    };
    for (const Case& c : cases) {
        SmallDisk disk;
        SKIP_WITHOUT_MOUNT(disk);
        const fs::path file = disk.Path() / c.file;
        // 6000 bytes and a recognisable end make the old file longer than one 4 KiB block, so a
        // file cut short or partly overwritten shows in Changed.
        std::ofstream(file, std::ios::binary) << std::string(6000, 'o') << "the old file's end";
        // Filling after the old file is written keeps that file whole, and filling before the
        // snapshot puts the filler into the before listing.
        disk.Fill();
        const auto before = Contents(disk.Path());
        std::vector<std::string> args = c.args;
        args.push_back(file.string());
        const RunResult run = RunProgram(kTool, args);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find("cannot write " + file.string() + ": No space left on device"), std::string::npos)
            << run.err;
        // No file may change and none may appear, so any temporary file the writer made must also
        // be gone.
        EXPECT_EQ(Changed(before, Contents(disk.Path())), "") << c.file;
    }
}

TEST(FailedWrites, TheSigrokPackageOnAFullDiskStaysTheEarlierOne) {
    SmallDisk disk;
    SKIP_WITHOUT_MOUNT(disk);
    // A whole earlier package: written with the sample profiles, then the
    // disk filled so that the next one cannot be.
    ASSERT_EQ(RunProgram(kTool, {"sigrok-decoder", disk.Path().string()}).status, 0);
    const fs::path module = disk.Path() / "brennic" / "pd.py";
    std::ofstream(module, std::ios::app) << "# the earlier package\n";
    disk.Fill();
    const auto before = Contents(disk.Path());
    const RunResult run = RunProgram(kTool, {"sigrok-decoder", disk.Path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(Changed(before, Contents(disk.Path())), "");
}

TEST(FailedWrites, ACaptureOnAFullDiskLeavesNoFileAndTheOldCaptureAsItWas) {
    // Runs both with an earlier capture, passing --force, and with none, and in either case the
    // run must leave the folder as it was.
    for (const bool existing : {true, false}) {
        SmallDisk disk;
        SKIP_WITHOUT_MOUNT(disk);
        const fs::path capture = disk.Path() / "bus.pcap";
        if (existing) std::ofstream(capture, std::ios::binary) << "an earlier capture";
        disk.Fill();
        const auto before = Contents(disk.Path());
        peer::BusPeer bus(peer::Echo::kNone);
        ASSERT_TRUE(bus.Ready());
        std::vector<std::string> args = {"monitor", "--port", bus.DevicePath(), "--pcap", capture.string()};
        if (existing) args.push_back("--force");
        const RunResult run = RunProgram(kTool, args, "", 10000);
        EXPECT_EQ(run.status, 1) << existing;
        EXPECT_NE(run.err.find("cannot write " + capture.string() + ": No space left on device"), std::string::npos)
            << run.err;
        EXPECT_EQ(Changed(before, Contents(disk.Path())), "") << existing;
    }
}

// With room on the disk, the old capture must stay until the monitor stops and then be replaced
// whole, keeping its 0640 mode, with nothing left beside it.
TEST(FailedWrites, ACaptureTakesItsPlaceWhenTheMonitorStops) {
    test::TempDir dir;
    const fs::path capture = dir.Path() / "bus.pcap";
    std::ofstream(capture, std::ios::binary) << "an earlier capture";
    ::chmod(capture.c_str(), 0640);
    peer::BusPeer bus(peer::Echo::kNone);
    ASSERT_TRUE(bus.Ready());
    test::Background monitor(kTool, {"monitor", "--port", bus.DevicePath(), "--pcap", capture.string(), "--force"});
    ASSERT_TRUE(monitor.WaitForError("listening on", 5000)) << monitor.Error();
    // Once the monitor listens, the old content must still be there.
    EXPECT_EQ(ReadText(capture), "an earlier capture") << "replaced before it was complete";
    bus.Send(peer::NodeAnnouncement(0x1A2B3C, 2));
    EXPECT_FALSE(monitor.ReadLine(5000).empty());
    // SIGINT is the normal way to stop the monitor here, and it must then end with 0.
    monitor.Interrupt();
    ASSERT_EQ(monitor.Wait(5000), 0) << monitor.Error();
    // A pcap global header of 24 bytes, a record header of 16 and the 11-byte frame make 51 bytes
    // in all.
    EXPECT_EQ(ReadText(capture).size(), 24u + 16 + 11);
    EXPECT_EQ(fs::status(capture).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(FailedWrites, StandardOutputThatCannotBeWrittenFailsEveryCommand) {
    test::TempDir dir;
    // A capture of one frame: the global header, a record header, the frame.
    const std::string capture =
        dir.Write("one.pcap", std::string("\xD4\xC3\xB2\xA1\x02\x00\x04\x00", 8) + std::string(8, '\0') +
                                  std::string("\xFF\xFF\x00\x00\x93\x00\x00\x00", 8) + std::string(8, '\0') +
                                  std::string("\x0B\x00\x00\x00\x0B\x00\x00\x00", 8) +
                                  std::string("\xBF\xF4\xFF\xFE\xFF\xFF\xFD\xFF\xFF\x08\xA9", 11));
    const std::string message = R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)";
    const std::string wire = "BF F4 FF FE FF FF FD FF FF 08 A9";
    struct Case {
        std::vector<std::string> args;
        std::string input;
        bool endless;  // the input never ends: the command must stop by itself
    } cases[] = {
        {{"encode"}, message, false},
        {{"encode", "--each-line"}, message + "\n", true},
        {{"decode", wire}, "", false},
        {{"decode", "-"}, wire + "\n", true},
        {{"ports"}, "", false},
        {{"nodes", "--port", "TEST"}, "", false},
        {{"nodes", "--port", "TEST", "--json"}, "", false},
        {{"send", "--port", "TEST"}, message, false},
        {{"monitor", "--read", capture}, "", false},
        {{"dissector"}, "", false},
        {{"line-vcd", wire}, "", false},
        {{"line-vcd", "-"}, wire + "\n", false},
        {{"--help"}, "", false},
        {{"encode", "--help"}, "", false},
    };
    for (const Case& c : cases) {
        test::LimitedRunOptions options;
        // /dev/full fails every write with ENOSPC, so standard output gives "No space left on
        // device" without a full disk.
        options.outputPath = "/dev/full";
        // fed is shared by every copy of the lambda, so the count it keeps is not lost when feed
        // is copied.
        auto fed = std::make_shared<std::uint64_t>(0);
        // Returns whether chunk holds more input. A finite case gives its input on the first call
        // and false after, an endless one gives 1001 copies each time, and an empty input ends at
        // once.
        options.feed = [c, fed](std::string& chunk) {
            if (!c.endless && *fed > 0) return false;
            chunk = c.input;
            for (int i = 0; c.endless && i < 1000; ++i) chunk += c.input;
            *fed += chunk.size();
            return !chunk.empty();
        };
        options.timeoutMs = 20000;
        const test::LimitedRunResult run = test::RunLimited(kTool, c.args, options);
        // The first two arguments label a case, as in "decode -".
        const std::string name = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(run.status, 1) << name << ": " << run.err;
        const std::string reason = "brennic: cannot write to standard output: No space left on device\n";
        const std::size_t at = run.err.find(reason);
        EXPECT_NE(at, std::string::npos) << name << ": " << run.err;
        // A search from just past the first match must find nothing, so the reason is printed once
        // even when several writes fail.
        EXPECT_EQ(run.err.find(reason, at + 1), std::string::npos) << name << ": told twice\n" << run.err;
    }
}

}  // namespace
}  // namespace brennic
