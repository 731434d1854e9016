// brennic send and nodes over a bus that misbehaves: rejected replies are
// shown with their reason, a hang-up is told as such, and both end with 1,
// as the monitor does.
#include <gtest/gtest.h>

#include "bus_peer.h"
#include "child_process.h"
#include "codec/temp_dir.h"

namespace brennic {
namespace {

using test::Background;
using test::RunProgram;
using test::RunResult;

const std::string kTool = BRENNIC_TOOL_PATH;
const std::string kSim = BRENNIC_SIM_PATH;
// The request both send runs write to the bus, addressed to node 1A2B3C, which each test puts on
// it.
const std::string kLabelRequest =
    R"(<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>)";

struct FaultCase {
    const char* fault;
    const char* sendSays;   // on standard output
    const char* nodesSays;  // on standard error
};

TEST(ExchangeFaults, RejectedRepliesAreShownWithTheirReasonAndFail) {
    test::TempDir dir;
    // The expected texts differ between send and nodes only in the first byte and, for a bad
    // checksum, the last byte; the cut-short reply stops after 8 of its 11 bytes.
    const std::string nodes = dir.Write("nodes.xml", R"(<nodelist><node address="1A2B3C" type="2" swversion="0012345A05"/></nodelist>)");
    const FaultCase cases[] = {
        {"--corrupt-replies", "reply: rejected, bad checksum: 9E F4 DF C3 D4 E5 01 00 00 14 EE \n",
         "rejected, bad checksum: 9F F4 DF C3 D4 E5 01 00 00 14 EF \n"},
        {"--short-replies", "reply: rejected, cut short: it announces 11 bytes, 8 came: 9E F4 DF C3 D4 E5 01 00 \n",
         "rejected, cut short: it announces 11 bytes, 8 came: 9F F4 DF C3 D4 E5 01 00 \n"},
    };
    for (const FaultCase& c : cases) {
        // A fresh simulator per case keeps one fault from reaching the next; its first output line
        // is the device the tools use.
        Background sim(kSim, {"--fast", "--nodes", nodes, c.fault});
        const std::string device = sim.ReadLine(5000);
        ASSERT_EQ(device.rfind("/dev/", 0), 0u) << sim.Error();
        const RunResult send = RunProgram(kTool, {"send", "--port", device}, kLabelRequest);
        EXPECT_EQ(send.status, 1) << c.fault;
        EXPECT_NE(send.out.find(c.sendSays), std::string::npos) << c.fault << "\n" << send.out;
        const RunResult list = RunProgram(kTool, {"nodes", "--port", device});
        EXPECT_EQ(list.status, 1) << c.fault;
        EXPECT_NE(list.err.find(c.nodesSays), std::string::npos) << c.fault << "\n" << list.err;
        EXPECT_NE(list.err.find("brennic: a reply could not be read; the list may be incomplete"), std::string::npos)
            << list.err;
    }
}

// The bus goes away while the tool waits for it.
TEST(ExchangeFaults, AHangUpIsToldAndFails) {
    // sentTrace on standard error shows the tool is already waiting on the bus; the hang-up comes
    // only then, so it falls mid-exchange.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string sentTrace;  // what the tool says once it waits for the bus
    };
    const Case cases[] = {
        {{"send", "--verbose"}, kLabelRequest, "[BD 74 FF 01 00 00 C3 D4 E5 04 AD]"},
        {{"nodes", "--verbose"}, "", "[BF 74 FF 01 00 00 00 00 00"},
        {{"monitor"}, "", "listening on"},
    };
    for (const Case& c : cases) {
        peer::BusPeer bus;
        ASSERT_TRUE(bus.Ready());
        bus.AddNode({0x1A2B3C, 2, true, 12345, 'A', 5});
        test::TempDir dir;
        const std::string input = dir.Write("message.xml", c.input);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--port", bus.DevicePath()});
        // Only send takes the message file, as its last argument; the other commands get an empty
        // file they are not told about.
        if (c.args[0] == "send") args.push_back(input);
        Background tool(kTool, args);
        ASSERT_TRUE(tool.WaitForError(c.sentTrace, 5000)) << tool.Error();
        bus.HangUpAfter(0);
        // Wait kills the tool after 5 seconds and gives -1, so a tool stuck on the gone bus fails
        // instead of hanging the test.
        EXPECT_EQ(tool.Wait(5000), 1) << c.args[0] << "\n" << tool.Error();
        EXPECT_NE(tool.Error().find("hung up"), std::string::npos) << tool.Error();
        // Output reads what is left once the tool has ended; the hang-up must not be reported as a
        // device that does not echo.
        EXPECT_EQ(tool.Output().find("does not echo"), std::string::npos) << tool.Output();
    }
}

}  // namespace
}  // namespace brennic
