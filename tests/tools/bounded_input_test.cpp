// The tools hold no more of their input than their limits allow: streams of
// lines go through one line at a time, a document beyond 64 MiB is refused
// once it passes the limit, capture replay and the paced simulator stay flat.
// Each runs under a memory limit, so that a tool that holds its input fails
// here instead of swapping.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "codec/temp_dir.h"
#include "limited_run.h"

namespace brennic {
namespace {

using test::Background;
using test::LimitedRunOptions;
using test::RunLimited;

const std::string kTool = BRENNIC_TOOL_PATH;
const std::string kSim = BRENNIC_SIM_PATH;

constexpr std::uint64_t kMiB = 1024 * 1024;
// A sanitized build streams less: it runs many times slower.
constexpr std::uint64_t kStreamBytes = (test::kSanitizedBuild ? 256 : 2048) * kMiB;
// Far above any flat run, far below what holding the input would take.
constexpr long kFlatKilobytes = test::kSanitizedBuild ? 400 * 1024 : 160 * 1024;

// Lines of 1 MiB each: one item of real input, the rest separators, so that
// the stream is large while the work per byte stays small.
test::Feeder PaddedLines(const std::string& item, std::uint64_t total, std::uint64_t& lines) {
    auto line = std::make_shared<std::string>(item + std::string(kMiB - item.size() - 1, ' ') + "\n");
    auto left = std::make_shared<std::uint64_t>(total);
    lines = total / kMiB;
    return [line, left](std::string& chunk) {
        if (*left == 0) return false;
        chunk = *line;
        *left -= chunk.size();
        return true;
    };
}

// The same chunk for ever (until the program stops reading).
test::Feeder Endless(const std::string& chunk) {
    return [chunk](std::string& out) {
        out = chunk;
        return true;
    };
}

TEST(BoundedInput, StreamsOfLinesGoThroughOneLineAtATime) {
    struct Case {
        std::vector<std::string> args;
        std::string item;
        std::string outLine;
    } cases[] = {
        {{"encode", "--each-line"}, R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)",
         "BF F4 FF FE FF FF FD FF FF 08 A9 \n"},
        {{"decode", "-"}, "BF F4 FF FE FF FF FD FF FF 08 A9", ""},
    };
    for (const Case& c : cases) {
        std::uint64_t lines = 0;
        LimitedRunOptions options;
        options.feed = PaddedLines(c.item, kStreamBytes, lines);
        const test::LimitedRunResult run = RunLimited(kTool, c.args, options);
        EXPECT_EQ(run.status, 0) << c.args[0] << ": " << run.err;
        EXPECT_EQ(run.fedBytes, kStreamBytes) << c.args[0];
        EXPECT_LT(run.peakResidentKilobytes, kFlatKilobytes) << c.args[0];
        if (!c.outLine.empty()) {
            EXPECT_EQ(run.outBytes, lines * c.outLine.size()) << c.args[0];
            EXPECT_EQ(run.outStart.substr(0, c.outLine.size()), c.outLine) << c.args[0];
        } else {
            // One message a line: the declaration and the element.
            const std::size_t one = run.outStart.find('\n', run.outStart.find('\n') + 1) + 1;
            EXPECT_NE(run.outStart.substr(0, one).find("name=\"GET_NODE_ADDR\""), std::string::npos) << c.args[0];
            EXPECT_EQ(run.outBytes, lines * one) << c.args[0];
        }
    }
}

// Streaming also means answering a line before the input ends: a pipeline
// from a live source gets each answer as its line comes.
TEST(BoundedInput, EachLineIsAnsweredWhileTheInputStaysOpen) {
    ::signal(SIGPIPE, SIG_IGN);
    for (const auto& [args, line] : {std::pair<std::vector<std::string>, std::string>{
                                         {"encode", "--each-line"}, "<message msg=\"40\"/>\n"},
                                     {{"decode", "-"}, "BF F4 FF FE FF FF FD FF FF 08 A9\n"}}) {
        int in[2], out[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        std::vector<char*> argv = {const_cast<char*>(kTool.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execv(kTool.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ASSERT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string answer;
        pollfd watch {out[0], POLLIN, 0};
        char chunk[4096];
        while (answer.find('\n') == std::string::npos && ::poll(&watch, 1, 10000) > 0) {
            const ssize_t n = ::read(out[0], chunk, sizeof chunk);
            if (n <= 0) break;
            answer.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(in[1]);  // only now does the input end
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_NE(answer.find('\n'), std::string::npos) << args[0] << ": no answer while the input was open";
    }
}

TEST(BoundedInput, ALineBeyondTheLimitIsRefusedAndTheNextOneTaken) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"encode", "--each-line"},
                                                 std::vector<std::string>{"decode", "-"}}) {
        // 100 MiB without a newline, then a good line.
        auto sent = std::make_shared<std::uint64_t>(0);
        const std::string good = args[0] == "encode" ? R"(<message msg="40"/>)" : "BF F4 FF FE FF FF FD FF FF 08 A9";
        LimitedRunOptions options;
        options.feed = [sent, good](std::string& chunk) {
            if (*sent == 100 * kMiB + 1) return false;
            chunk = *sent < 100 * kMiB ? std::string(kMiB, ' ') : "\n" + good + "\n";
            *sent += *sent < 100 * kMiB ? kMiB : 1;
            return true;
        };
        const test::LimitedRunResult run = RunLimited(kTool, args, options);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("line 1: larger than 64 MiB"), std::string::npos) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err.find("line 2"), std::string::npos) << args[0] << ": " << run.err;
        EXPECT_NE(run.outStart.find(args[0] == "encode" ? "BF F4" : "GET_NODE_ADDR"), std::string::npos) << args[0];
        EXPECT_LT(run.peakResidentKilobytes, kFlatKilobytes) << args[0];
    }
}

TEST(BoundedInput, AnInputBeyondTheLimitIsRefusedWhereItPassesIt) {
    struct Case {
        std::vector<std::string> args;
        std::string chunk;
        std::string reason;
    } cases[] = {
        {{"encode"}, "<message msg=\"40\"/>" + std::string(65536, ' '),
         "larger than 64 MiB, the most a message text may be"},
        {{"line-vcd", "-"}, "BF F4" + std::string(65536, ' ') + "\n", "larger than 64 MiB, the most line-vcd reads"},
    };
    for (const Case& c : cases) {
        LimitedRunOptions options;
        options.feed = Endless(c.chunk);
        options.outputPath = "/dev/null";
        const test::LimitedRunResult run = RunLimited(kTool, c.args, options);
        EXPECT_EQ(run.status, 1) << c.args[0] << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.args[0] << ": " << run.err;
        // Read up to the limit, plus what a pipe and a read hold.
        EXPECT_LT(run.fedBytes, 64 * kMiB + 2 * kMiB) << c.args[0];
        EXPECT_LT(run.peakResidentKilobytes, kFlatKilobytes) << c.args[0];
    }
}

TEST(BoundedInput, AFileBeyondTheLimitIsRefusedWithoutBeingRead) {
    test::TempDir dir;
    const std::string big = (dir.Path() / "big.xml").string();
    {
        std::ofstream(big) << "<message msg=\"40\"/>";
        // 2 GB of holes: no disk space, all of it for the reader.
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(2048 * kMiB)), 0);
    }
    for (const auto& [program, args] : {std::pair<std::string, std::vector<std::string>>{kTool, {"encode", big}},
                                        {kSim, {"--replies", big}}}) {
        const test::LimitedRunResult run = RunLimited(program, args, LimitedRunOptions());
        EXPECT_EQ(run.status, 1) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("larger than 64 MiB"), std::string::npos) << args[0] << ": " << run.err;
        EXPECT_LT(run.peakResidentKilobytes, kFlatKilobytes) << args[0];
    }
}

TEST(BoundedInput, ReplayOfAGigabyteOfEmptyRecordsStaysFlat) {
    test::TempDir dir;
    const std::string capture = (dir.Path() / "empty-records.pcap").string();
    {
        // The global header, then 1 GB of holes: every 16 bytes of zeros
        // are a record header of an empty record.
        const unsigned char header[24] = {0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 4, 0, 0, 0, 0, 0,
                                          0,    0,    0,    0,    0xFF, 0xFF, 0, 0, 147, 0, 0, 0};
        std::ofstream(capture, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
        const std::uint64_t records = (test::kSanitizedBuild ? 128 : 1024) * kMiB;
        ASSERT_EQ(::truncate(capture.c_str(), static_cast<off_t>(sizeof header + records)), 0);
    }
    const test::LimitedRunResult run = RunLimited(kTool, {"monitor", "--read", capture}, LimitedRunOptions());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("0 frame(s), 0 error(s)"), std::string::npos) << run.err;
    EXPECT_LT(run.peakResidentKilobytes, kFlatKilobytes);
}

TEST(BoundedInput, ThePacedSimulatorDropsWhatItCannotCarryAndSaysSo) {
    // The simulator under the memory limit (prlimit hands its own process
    // over to it).
    std::vector<std::string> args = {"--as=" + std::to_string(512 * kMiB), "--", kSim};
    Background sim(test::kSanitizedBuild ? kSim : "/usr/bin/prlimit",
                   test::kSanitizedBuild ? std::vector<std::string>() : args);
    const std::string device = sim.ReadLine(5000);
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << sim.Error();
    const int port = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(port, 0);
    termios raw {};
    ::tcgetattr(port, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(port, TCSANOW, &raw);
    // A frame for a node that is not there, as fast as the host can write:
    // hundreds of times what the paced line carries.
    const std::string frame = "\xBF\xF4\xFF\xFE\xFF\xFF\xFD\xFF\xFF\x08\xA9";
    std::string burst;
    while (burst.size() < 65536) burst += frame;
    std::uint64_t written = 0;
    char echo[65536];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::write(port, burst.data(), burst.size());
        if (n > 0) written += static_cast<std::uint64_t>(n);
        while (::read(port, echo, sizeof echo) > 0) {
        }
        if (n <= 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::close(port);
    EXPECT_GT(written, 8 * kMiB) << "the flood was too small to show anything";
    EXPECT_TRUE(sim.WaitForError("byte(s) dropped", 3000)) << sim.Error();
    const long peak = test::ProcessKilobytes(sim.Pid(), "VmHWM:");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, test::kSanitizedBuild ? 400 * 1024 : 64 * 1024) << "after " << written << " bytes";
    sim.Interrupt();
    EXPECT_EQ(sim.Wait(5000), 0) << sim.Error();
    EXPECT_NE(sim.Error().find("brennic-sim: in all, "), std::string::npos) << sim.Error();
}

}  // namespace
}  // namespace brennic
