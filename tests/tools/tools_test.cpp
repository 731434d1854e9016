// The brennic tool and the bus simulator, run as their users run them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "bus_peer.h"
#include "child_process.h"
#include "codec/temp_dir.h"
#include "codec/xml_support.h"

namespace brennic {
namespace {

using test::Background;
using test::RunProgram;
using test::RunResult;

const std::string kTool = BRENNIC_TOOL_PATH;
const std::string kSim = BRENNIC_SIM_PATH;

// Runs the tool with stdin text and RunProgram's default timeout.
RunResult Tool(const std::vector<std::string>& args, const std::string& input = {}) {
    return RunProgram(kTool, args, input);
}

// Parses the decoded XML and returns the value attribute of the root's element child at the given
// index. For example, index 2 gives the third field. The "<no xml>" and "<absent>" markers cannot
// equal any expected value, so a failure shows up as a mismatch.
std::string FieldValue(const std::string& xml, int index) {
    const XmlDocumentPtr document = ParseXmlBytes(xml);
    if (!document) return "<no xml>";
    const wxXmlNode* field = FirstElementChild(document->GetRoot());
    // Stops early if the children run out before reaching the index.
    for (; field != nullptr && index > 0; --index) field = NextElementSibling(field);
    return XmlAttribute(field, "value", "<absent>");
}

TEST(ToolHelp, EveryCommandExplainsItself) {
    for (const char* command : {"encode", "decode", "ports", "send", "nodes", "monitor"}) {
        const RunResult run = Tool({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_NE(run.out.find(std::string("usage: brennic ") + command), std::string::npos) << run.out;
    }
    EXPECT_EQ(Tool({"--help"}).status, 0);
    EXPECT_EQ(RunProgram(kSim, {"--help"}).status, 0);
}

TEST(ToolEncode, WorkedExampleInEveryForm) {
    const std::string message = R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)";
    EXPECT_EQ(Tool({"encode"}, message).out, "BF F4 FF FE FF FF FD FF FF 08 A9 \n");
    EXPECT_EQ(Tool({"encode", "--format", "0x##, "}, message).out,
              "0xBF, 0xF4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x08, 0xA9, \n");
    // Shows that --format=VALUE is accepted as well as --format VALUE.
    EXPECT_EQ(Tool({"encode", "--logical", "--format=##"}, message).out, "400B0001000002000008A9\n");
}

// Every field type goes through encode and comes back from decode.
TEST(ToolRoundTrip, EveryFieldTypeSurvives) {
    test::TempDir profiles;
    const std::string fields =
        R"(<f type="8-bits"/><f type="16-bits"/><f type="24-bits"/><f type="32-bits"/><f type="char"/>)"
        R"(<f type="string" size="5"/>)";
    // The file names are the ones the decoder looks up; the warning checked in ToolProfiles names
    // BrennicMessages_R0.7.xml.
    profiles.Write("BrennicMessages_R0.7.xml", "<standard><message msg=\"45\" name=\"ALL\">" + fields + "</message></standard>");
    profiles.Write("RS485_Pallmera30_R0.0.xml", "<profile><g><message msg=\"85\" name=\"APP\">" + fields + "</message></g></profile>");
    const char* values[] = {"7F", "BEEF", "C0FFEE", "DEADBEEF", "Z", "Hello"};
    for (const char* msg : {"45", "85"}) {
        // Node type 2 is the type that the nodes listing pairs with RS485_Pallmera30_R0.0.xml, the
        // profile that defines msg 85 here.
        std::string message = std::string("<message msg=\"") + msg + "\" sourcenodetype=\"2\">";
        const char* types[] = {"8-bits", "16-bits", "24-bits", "32-bits", "char", "string"};
        for (int i = 0; i < 6; ++i) message += std::string("<f type=\"") + types[i] + "\" value=\"" + values[i] + "\"/>";
        message += "</message>";
        const RunResult encoded = Tool({"encode"}, message);
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        // The encoder's whole output, trailing space and newline included, is passed as a single
        // operand.
        const RunResult decoded = Tool({"decode", "--profiles", profiles.Path().string(), encoded.out});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(FieldValue(decoded.out, i), values[i]) << msg << " field " << i;
    }
}

struct ToolError {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string message;
};

// In these cases, status 1 marks bad input or an unusable port or folder, and status 2 marks a
// misused command line. The checksum case changes only the last byte (A9 to AA) of the worked
// frame. "BF FF" announces length 0 because the low five bits of the inverted second byte are 00.
TEST(ToolErrors, SayWhatIsWrongWithTheRightExitCode) {
    const ToolError cases[] = {
        {{"decode", "BF F4 FF FE FF FF FD FF FF 08 AA"}, "", 1,
         "checksum mismatch: the frame carries 08AA, its bytes sum to 08A9"},
        {{"decode", "BF", "F4", "FF"}, "", 1, "the frame announces 11 bytes but 3 were given"},
        {{"decode", "BF FF"}, "", 1, "says 0 bytes; a frame has 11 to 31"},
        {{"decode", "BF G4"}, "", 1, "not a hexadecimal"},
        {{"decode", "-"}, "BF F4 FF FE FF FF FD FF FF 08 A9\nzz\n", 1, "line 2: "},
        {{"encode"}, "<message", 1, "not well-formed XML"},
        {{"encode"}, "<frame/>", 1, "the root element is <frame>, not <message>"},
        {{"encode", "--colour"}, "", 2, "unknown option --colour"},
        {{"encode", "--format"}, "", 2, "option --format needs a value"},
        {{"send"}, "", 2, "send needs --port"},
        {{"send", "--port", "ttyNoSuchPort9"}, "", 1, "no such port: ttyNoSuchPort9; `brennic ports` lists them"},
        {{"nodes", "--port", "/dev/no/such"}, "", 1, "no such port"},
        {{"frobnicate"}, "", 2, "unknown command 'frobnicate'"},
        {{"nodes", "--port", "TEST", "extra"}, "", 2, "nodes takes no operands (extra)"},
        {{"monitor", "--port", "/dev/null", "extra"}, "", 2, "monitor takes no operands (extra)"},
        {{"monitor", "--port", "/dev/null", "--count", "2x"}, "", 2, "--count needs a positive whole number, not '2x'"},
        {{"monitor", "--port", "TEST"}, "", 2, "TEST is the virtual bus: it carries no traffic to listen to"},
        {{"decode", "--profiles", "/nonexistent", "BF F4 FF FE FF FF FD FF FF 08 A9"}, "", 1,
         "no profiles folder /nonexistent"},
    };
    for (const ToolError& c : cases) {
        const RunResult run = Tool(c.args, c.input);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Every error must begin with the tool's name, checked as a starts-with.
        EXPECT_EQ(run.err.rfind("brennic: ", 0), 0u) << run.err;
    }
}

// The frame stays what the library builds; the tool says what it made of
// the text.
TEST(ToolWarnings, LenientlyReadAttributesAreEncodedAndWarnedAbout) {
    // The frame length is F1, which inverts to 0E = 14 bytes: the 11-byte base plus 2 bytes for
    // the 16-bits field and 1 for the untyped field, which is encoded as 8-bits. 12 is stored low
    // byte first and inverted as ED FF, and 1FF is clamped to FF, giving 00. The bytes sum to
    // 0x0AD3.
    const RunResult lenient = Tool({"encode"}, R"(<message msg="ZZ" sourceaddress="1000000" destinationaddress="000002">)"
                                               R"(<f type="16-bits" value="12G"/><f value="1FF"/></message>)");
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.out, "FF F1 FF FF FF FF FD FF FF ED FF 00 0A D3 \n");
    for (const char* warning : {"brennic: warning: msg=\"ZZ\" is not a hexadecimal number; 00 was used\n",
                                "brennic: warning: sourceaddress=\"1000000\" does not fit its field; 000000 was used\n",
                                "field 1 (unnamed) value=\"12G\" is not a hexadecimal number; 12 was used\n",
                                "field 2 (unnamed) value=\"1FF\" does not fit 8-bits; FF was used\n"}) {
        EXPECT_NE(lenient.err.find(warning), std::string::npos) << lenient.err;
    }
    const RunResult lines = Tool({"encode", "--each-line"}, "<message msg=\"40\"><f type=\"16-bits\" value=\"2710\"/></message>\n"
                                                           "<message msg=\"40\" ack=\"yes\"/>\n");
    EXPECT_EQ(lines.status, 0);
    EXPECT_EQ(lines.err, "brennic: warning: line 2: ack=\"yes\" is not a decimal number; 1 was used\n");
    const RunResult plain = Tool({"encode"}, R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)");
    // A valid message must leave stderr completely empty.
    EXPECT_EQ(plain.err, "");
}

// With the standard profile missing, decoding still succeeds with status 0, and stderr names the
// missing file and the folder.
TEST(ToolProfiles, AFolderWithoutTheNeededProfileDecodesWithAWarning) {
    test::TempDir empty;
    const RunResult run = Tool({"decode", "--profiles", empty.Path().string(), "BF F4 FF FE FF FF FD FF FF 08 A9"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("<message msg=\"40\" ack=\"0\""), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("brennic: warning: no BrennicMessages_R0.7.xml in " + empty.Path().string()),
              std::string::npos)
        << run.err;
}

TEST(ToolVirtualBus, SendOnTestShowsTheFrameAndSendsNothing) {
    const RunResult run = Tool({"send", "--port", "TEST"}, R"(<message msg="42" ack="1" destinationaddress="1A2B3C"/>)");
    EXPECT_EQ(run.status, 0) << run.err;
    // Without a sourceaddress, the source bytes are FF FF FF (logical 000000). Destination 1A2B3C
    // lands as C3 D4 E5: least significant byte first, each byte inverted.
    EXPECT_NE(run.out.find("sent: BD 74 FF FF FF FF C3 D4 E5 07 A9 \necho: none (TEST is the virtual bus"),
              std::string::npos)
        << run.out;
}

class SimulatorTest : public ::testing::Test {
protected:
    // Writes a list without groups, starts the simulator with --fast, and reads its device path. A
    // failed ASSERT here returns only from Start, so the test body still runs afterwards.
    void Start(std::vector<std::string> extra) {
        nodes_.Write("nodes.xml", R"(<nodelist>
            <node address="1A2B3C" type="2" swversion="0012345A05"/>
            <node address="04C0DE" type="4" swversion="0020417C03"/>
            <node address="5F00A1" type="5" swversion="0031002A12"/>
        </nodelist>)");
        // The extra switches are appended after the fixed arguments.
        std::vector<std::string> args = {"--fast", "--nodes", (nodes_.Path() / "nodes.xml").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        sim_ = std::make_unique<Background>(kSim, args);
        device_ = sim_->ReadLine(5000);
        ASSERT_EQ(device_.rfind("/dev/", 0), 0u) << device_ << sim_->Error();
    }
    test::TempDir nodes_;
    // The simulator process lives as long as the fixture that owns it.
    std::unique_ptr<Background> sim_;
    std::string device_;
};

TEST_F(SimulatorTest, NodesListsEveryNodeAndTheSilentOneWithoutVersion) {
    Start({"--silent", "04C0DE"});
    const RunResult run = Tool({"nodes", "--port", device_});
    ASSERT_EQ(run.status, 0) << run.err;
    // Matches the column padding exactly. The silent node is still found but shows "-" instead of
    // a version, and the count goes to stderr.
    EXPECT_NE(run.out.find("1A2B3C   2    RS485_Pallmera30_R0.0.xml            0012345A05"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("04C0DE   4    RS485_4VONDRA_INTERFACE_R0.3.xml     -"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("5F00A1   5    RS485_QUORRA_TRANSMITTER_R0.3.xml    0031002A12"), std::string::npos);
    EXPECT_NE(run.err.find("3 node(s)"), std::string::npos);
    const RunResult xml = Tool({"nodes", "--xml", "--port", device_});
    EXPECT_NE(xml.out.find("<node address=\"1A2B3C\" type=\"2\" swversion=\"0012345A05\"/>"), std::string::npos)
        << xml.out;
}

TEST_F(SimulatorTest, SendChecksTheEchoAndDecodesTheReply) {
    Start({"--silent", "04C0DE"});
    // GET_NODE_LABEL is answered with POST_NODE_LABEL from the profiles.
    const RunResult run = Tool({"send", "--verbose", "--port", device_},
                               R"(<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>)");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("echo: matched"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("name=\"POST_NODE_LABEL\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sourceaddress=\"1A2B3C\""), std::string::npos) << run.out;
    // The verbose log shows the raw frame sent in brackets. 01 00 00 is FFFFFE stored low byte
    // first and inverted.
    EXPECT_NE(run.err.find("[BD 74 FF 01 00 00 C3 D4 E5 04 AD]"), std::string::npos) << run.err;

    const RunResult silent = Tool({"send", "--port", device_},
                                  R"(<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="04C0DE"/>)");
    // A node that never answers makes send fail with status 1 while still reporting "reply: none"
    // on stdout.
    EXPECT_EQ(silent.status, 1);
    EXPECT_NE(silent.out.find("reply: none"), std::string::npos) << silent.out;
}

TEST_F(SimulatorTest, FaultSwitchesReachTheLibrary) {
    // Both fault switches at once: the tool must report the missing echo and the rejected reply in
    // the same run.
    Start({"--no-echo", "--corrupt-replies"});
    const RunResult run = Tool({"send", "--port", device_},
                               R"(<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>)");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("echo: the adapter does not echo"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("reply: rejected, bad checksum"), std::string::npos) << run.out;
}

TEST_F(SimulatorTest, APortHeldElsewhereIsReportedAsBusy) {
    Start({});
    const int holder = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // LOCK_NB makes the test fail at once instead of blocking if the port is already locked.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const RunResult run = Tool({"nodes", "--port", device_});
    ::close(holder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open " + device_ + ": Device or resource busy (another program holds the port)"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace brennic
