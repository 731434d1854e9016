// brennic-sim run as a process: its --link never harms a user's file, its
// nodes answer only what is addressed to them, its errors carry its name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brennic.h"
#include "child_process.h"
#include "codec/temp_dir.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;
using test::Background;
using test::RunProgram;
using test::RunResult;

// Paths of the programs under test, taken from the BRENNIC_SIM_PATH and BRENNIC_TOOL_PATH macros;
// every test here runs them as separate processes.
const std::string kSim = BRENNIC_SIM_PATH;
const std::string kTool = BRENNIC_TOOL_PATH;

// Reads the whole file in binary mode so the bytes come back exactly as written; a file that
// cannot be opened yields an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses the error_code overload so that a path that is not a symlink, or does not exist, gives an
// empty string instead of throwing.
std::string LinkTarget(const fs::path& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string() : target.string();
}

// Three paths that are not links to a pseudo-terminal (a regular file, a directory, and a symlink
// to that file) must each be refused with status 1, and none of them may be altered afterwards.
TEST(SimulatorLink, WhatIsNotALinkToAPseudoTerminalIsLeftAlone) {
    test::TempDir dir;
    const fs::path notes = dir.Write("notes.txt", "data\n");
    fs::create_directory(dir.Path() / "folder");
    fs::create_symlink(notes, dir.Path() / "to-notes");
    for (const char* name : {"notes.txt", "folder", "to-notes"}) {
        const fs::path path = dir.Path() / name;
        const RunResult run = RunProgram(kSim, {"--fast", "--link", path.string()}, {}, 5000);
        EXPECT_EQ(run.status, 1) << name;
        // The message may appear anywhere in stderr, but it must name both the program and the
        // refused path.
        EXPECT_NE(run.err.find("brennic-sim: cannot make the link " + path.string()), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadText(notes), "data\n");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
    EXPECT_EQ(LinkTarget(dir.Path() / "to-notes"), notes.string());
}

// Two simulators share one link path: each takes it over in turn, and on interrupt each may remove
// the link only while it still points to its own device.
TEST(SimulatorLink, EachSimulatorRemovesOnlyTheLinkItMade) {
    test::TempDir dir;
    const fs::path link = dir.Path() / "bus";
    // A link left by a simulator that was killed is taken over.
    fs::create_symlink("/dev/pts/9999", link);
    Background first(kSim, {"--fast", "--link", link.string()});
    // The simulator's first stdout line is its device path, and the link must point exactly there.
    const std::string firstDevice = first.ReadLine(5000);
    ASSERT_EQ(LinkTarget(link), firstDevice) << first.Error();

    Background second(kSim, {"--fast", "--link", link.string()});
    const std::string secondDevice = second.ReadLine(5000);
    ASSERT_EQ(LinkTarget(link), secondDevice) << second.Error();

    first.Interrupt();
    EXPECT_EQ(first.Wait(5000), 0);
    // Once the second simulator has taken over the link, the first must leave it in place when it
    // exits.
    EXPECT_EQ(LinkTarget(link), secondDevice) << "the first simulator removed the second one's link";
    second.Interrupt();
    EXPECT_EQ(second.Wait(5000), 0);
    // is_symlink checks the link itself, so even a dangling link left behind would fail this
    // check.
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST(SimulatorErrors, CarryTheSimulatorsName) {
    const RunResult run = RunProgram(kSim, {"--silent", "zz"}, {}, 5000);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 is a starts-with test, so the program name must open the message.
    EXPECT_EQ(run.err.rfind("brennic-sim: not a node address: zz", 0), 0u) << run.err;
}

TEST(ProgramVersions, EveryProgramTellsItsVersion) {
    // The trailing space in each prefix keeps "brennic " from matching "brennic-sim ...", where
    // the next character is '-'.
    for (const auto& [program, name] : {std::pair{kTool, "brennic "}, std::pair{kSim, "brennic-sim "}}) {
        const RunResult run = RunProgram(program, {"--version"});
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.out.rfind(name, 0), 0u) << run.out;
        // Only requires some digit, not any particular version layout.
        EXPECT_NE(run.out.find_first_of("0123456789"), std::string::npos) << run.out;
    }
}

// What came back for one request: "msg source->destination" per frame.
struct AddressingCase {
    const char* request;
    std::vector<std::string> replies;
};

// In the expected replies, a broadcast to FFFFFF is answered by every node in list order, msg
// 40/42/70 are answered with 60/61/71, and a request to an unlisted address gets nothing. For
// destination 000000, only 04C0DE (the only node with a group, group 7) answers source 000007, and
// it replies to FFFFFE. Source 000008 gets no answer.
TEST(SimulatorAddressing, NodesAnswerOnlyWhatIsAddressedToThemAndReplyToTheSender) {
    test::TempDir dir;
    const std::string nodes = dir.Write("nodes.xml", R"(<nodelist>
        <node address="1A2B3C" type="2" swversion="0012345A05"/>
        <node address="04C0DE" type="4" swversion="0020417C03" group="7"/>
        <node address="5F00A1" type="5" swversion="0031002A12"/>
    </nodelist>)");
    Background sim(kSim, {"--fast", "--nodes", nodes});
    const std::string device = sim.ReadLine(5000);
    // The library reports a successful open as 1.
    ASSERT_EQ(BRENNIC_Open(device.c_str()), 1) << sim.Error();

    const AddressingCase cases[] = {
        {R"(<message msg="40" sourceaddress="000001" destinationaddress="1A2B3C"/>)", {"60 1A2B3C->000001"}},
        {R"(<message msg="40" sourceaddress="FFFFFE" destinationaddress="FFFFFF"/>)",
         {"60 1A2B3C->FFFFFE", "60 04C0DE->FFFFFE", "60 5F00A1->FFFFFE"}},
        {R"(<message msg="70" sourceaddress="000123" destinationaddress="5F00A1"/>)", {"71 5F00A1->000123"}},
        {R"(<message msg="42" sourceaddress="000123" destinationaddress="5F00A1"/>)", {"61 5F00A1->000123"}},
        {R"(<message msg="42" sourceaddress="000007" destinationaddress="000000"/>)", {"61 04C0DE->FFFFFE"}},
        {R"(<message msg="42" sourceaddress="000008" destinationaddress="000000"/>)", {}},
        {R"(<message msg="70" sourceaddress="FFFFFE" destinationaddress="0000AA"/>)", {}},
    };
    for (const AddressingCase& c : cases) {
        EXPECT_EQ(BRENNIC_SendFrameXmlOnly(c.request), 0) << c.request;
        std::vector<std::string> replies;
        // Room for 31 bytes, the largest frame size the tool's errors allow (11 to 31).
        unsigned char frame[31] = {};
        // Reads until no more frames come, so every reply to this request is collected before the
        // next request is sent.
        while (BRENNIC_ReadFrameRaw(frame)) {
            char text[32];
            // Frames come back in logical form: byte 0 is the message, and addresses sit least
            // significant byte first at 3..5 (source) and 6..8 (destination). Source 1A2B3C
            // therefore arrives as 3C 2B 1A and is printed back as 1A2B3C.
            std::snprintf(text, sizeof text, "%02X %02X%02X%02X->%02X%02X%02X", frame[0], frame[5], frame[4],
                          frame[3], frame[8], frame[7], frame[6]);
            replies.push_back(text);
        }
        // Compared as ordered vectors, so the order in which nodes answer matters.
        EXPECT_EQ(replies, c.replies) << c.request;
    }
    BRENNIC_Close();
}

}  // namespace
}  // namespace brennic
