// The simulated bus as an in-memory line under the real link: discovery,
// sending, faults, pacing in virtual and real time, traffic without the
// host, and attaching and detaching the line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "brennic.h"
#include "codec/profiles_folder.h"
#include "codec/xml_support.h"
#include "link/line_io.h"
#include "link/node_list.h"
#include "link/serial_link.h"
#include "simulated_bus.h"
#include "simulated_line.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include "bus_peer.h"
#endif

namespace brennic::test {
namespace {

using peer::Bytes;
using peer::Echo;
using peer::SimulatedLine;
using Clock = LineIo::Clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kByte = peer::kWireByteTime;

// address, type, swversion ("" when the node gave none), in list order.
using ListedNode = std::tuple<std::string, std::string, std::string>;

std::vector<ListedNode> ListedNodes(const std::string& text) {
    std::vector<ListedNode> nodes;
    const XmlDocumentPtr document = ParseXmlBytes(text);
    if (!document || document->GetRoot()->GetName() != "nodelist") {
        ADD_FAILURE() << "not a node list:\n" << text;
        return nodes;
    }
    for (const wxXmlNode* node = FirstElementChild(document->GetRoot()); node; node = NextElementSibling(node)) {
        nodes.emplace_back(XmlAttribute(node, "address", ""), XmlAttribute(node, "type", ""),
                           XmlAttribute(node, "swversion", ""));
    }
    return nodes;
}

// Everything the tap saw, with the times.
struct TapRecord {
    Bytes bytes;
    std::vector<Clock::time_point> times;
    SimulatedLine::Tap Tap() {
        return [this](const std::uint8_t* data, std::size_t count, Clock::time_point at) {
            bytes.insert(bytes.end(), data, data + count);
            times.insert(times.end(), count, at);
        };
    }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class SimulatedLineTest : public ::testing::Test {
protected:
    // The simulator's own configuration: the virtual node list beside the
    // program, replies from the profiles there, and the faults given.
    static void Configure(SimulatedLine& line, const sim::Faults& faults = {}) {
        sim::Options options;
        options.nodeListText = VirtualNodeListText();
        options.profilesFolder = ProgramProfilesFolder();
        options.faults = faults;
        std::vector<peer::Node> nodes;
        std::string error;
        ASSERT_TRUE(sim::ConfigureLine(line, options, nodes, error)) << error;
        ASSERT_EQ(4u, nodes.size());
    }
    void Configure(const sim::Faults& faults = {}) { Configure(line, faults); }
    // Other suites may leave a port open behind them.
    void SetUp() override { BRENNIC_Close(); }
    void TearDown() override { line.Detach(); }

    SimulatedLine line {SimulatedLine::Time::kVirtual};
};

const char kLabelRequest[] = R"(<message msg="42" ack="1" sourceaddress="FFFFFE" destinationaddress="1A2B3C"/>)";

TEST_F(SimulatedLineTest, DiscoveryListsTheVirtualNodesWithTheirVersionsAndSilentNodesWithout) {
    sim::Faults faults;
    faults.silentNodes = {0x1A2B3D};
    Configure(faults);
    line.Attach();
    EXPECT_TRUE(LinkPortOpen());
    EXPECT_TRUE(LinkEchoExpected());
    const std::vector<ListedNode> expected {
        {"1A2B3C", "2", "0012345A05"},
        {"1A2B3D", "2", ""},
        {"04C0DE", "4", "0020417C03"},
        {"5F00A1", "5", "0031002A12"},
    };
    EXPECT_EQ(expected, ListedNodes(BRENNIC_GetXmlNodeList()));
}

TEST_F(SimulatedLineTest, SentFrameIsEchoedAtTheWiresPaceAndItsReplyDecoded) {
    Configure();
    TapRecord tap;
    line.SetTap(tap.Tap());
    line.Attach();
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kLabelRequest));
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ("POST_NODE_LABEL", XmlAttribute(reply->GetRoot(), "name", ""));
    EXPECT_EQ("1A2B3C", XmlAttribute(reply->GetRoot(), "sourceaddress", ""));
    EXPECT_EQ("", std::string(BRENNIC_GetLastErrorText()));

    // The bus carried the request (echoed) and then the reply, one byte
    // time apart, the reply an answer delay after the request.
    ASSERT_EQ(11u + 11u, tap.bytes.size());
    const std::string sent = BRENNIC_GetLastRawFrameSent();
    std::string echoed;
    for (std::size_t i = 0; i < 11; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        echoed += {digits[tap.bytes[i] >> 4], digits[tap.bytes[i] & 15], ' '};
    }
    EXPECT_EQ(sent, echoed);
    for (std::size_t i = 1; i < tap.times.size(); ++i) {
        const microseconds gap = duration_cast<microseconds>(tap.times[i] - tap.times[i - 1]);
        EXPECT_EQ(i == 11 ? 2 * kByte : kByte, gap) << "byte " << i;
    }
    ASSERT_EQ(1u, line.Frames().size());
    EXPECT_EQ(0x42, line.Frames()[0][0]);
}

TEST_F(SimulatedLineTest, SilentNodeLeavesTheReadToTimeOut) {
    sim::Faults faults;
    faults.silentNodes = {0x1A2B3C};
    Configure(faults);
    line.Attach();
    const Clock::duration before = line.Elapsed();
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kLabelRequest));
    ASSERT_NE(nullptr, reply);
    EXPECT_FALSE(reply->GetRoot()->HasAttribute("msg"));
    EXPECT_NE(std::string::npos, std::string(BRENNIC_GetLastErrorText()).find("no valid reply came within 400 ms"));
    EXPECT_GE(Ms(line.Elapsed() - before), kReadTimeoutMs);
}

TEST_F(SimulatedLineTest, CorruptRepliesArriveCorruptedAndAreRejected) {
    sim::Faults faults;
    faults.corruptReplies = true;
    Configure(faults);
    TapRecord tap;
    line.SetTap(tap.Tap());
    line.Attach();
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kLabelRequest));
    ASSERT_NE(nullptr, reply);
    EXPECT_FALSE(reply->GetRoot()->HasAttribute("msg"));

    // The answer came whole, one bit of its byte 9 off: its checksum fails,
    // and flipping the bit back makes it the good POST_NODE_LABEL.
    ASSERT_EQ(11u + 11u, tap.bytes.size());
    Bytes answer(tap.bytes.begin() + 11, tap.bytes.end());
    peer::WireStreamParser parser;
    Bytes skipped;
    parser.Feed(answer.data(), answer.size());
    EXPECT_FALSE(parser.NextGivingUp(skipped));
    answer[9] ^= 0x10;
    parser.Feed(answer.data(), answer.size());
    const std::optional<Bytes> repaired = parser.Next(skipped);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(0x61, peer::FlipBody(*repaired)[0]);
}

// What the link concludes of each adapter, and what it then reads first
// after sending a request: the reply, or the faulty adapter's echo.
TEST_F(SimulatedLineTest, EchoModesAreSeenAsTheLinksOpenWouldSeeThem) {
    const struct {
        Echo echo;
        bool echoExpected;
        std::uint8_t firstFrameRead;
    } cases[] = {{Echo::kExact, true, 0x61}, {Echo::kNone, false, 0x61}, {Echo::kChanged, false, 0x42}};
    for (const auto& c : cases) {
        SimulatedLine echoLine(SimulatedLine::Time::kVirtual);
        Configure(echoLine);
        echoLine.SetEcho(c.echo);
        echoLine.Attach();
        EXPECT_EQ(c.echoExpected, LinkEchoExpected());
        EXPECT_EQ(0, BRENNIC_SendFrameXmlOnly(kLabelRequest));  // sent, and any echo expected matched
        std::uint8_t frame[31] = {};
        ASSERT_TRUE(BRENNIC_ReadFrameRaw(frame));
        EXPECT_EQ(c.firstFrameRead, frame[0]);
        echoLine.Detach();
    }
}

TEST_F(SimulatedLineTest, GroupRequestIsAnsweredByTheGroupsNodesOnly) {
    sim::Options options;
    options.nodeListText = R"(<nodelist>
        <node address="000101" type="2" swversion="0000001A01" group="7"/>
        <node address="000102" type="2" swversion="0000001A01"/>
        <node address="000103" type="4" swversion="0000001A01" group="7"/>
    </nodelist>)";
    std::vector<peer::Node> nodes;
    std::string error;
    ASSERT_TRUE(sim::ConfigureLine(line, options, nodes, error)) << error;
    line.Attach();
    // Discovery addressed to group 7 (destination 000000, the index as source).
    BRENNIC_SendFrameXmlOnly(R"(<message msg="40" sourceaddress="000007" destinationaddress="000000"/>)");
    std::vector<std::string> answered;
    for (std::uint8_t frame[31]; BRENNIC_ReadFrameRaw(frame);) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X%02X%02X", frame[5], frame[4], frame[3]);
        answered.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string> {"000101", "000103"}), answered);
}

TEST_F(SimulatedLineTest, DiscoveryOfFiftyNodesTakesItsWireTimeInVirtualTime) {
    constexpr int kNodes = 50;
    for (int i = 0; i < kNodes; ++i) line.Model().AddNode({0x100000u + i, 2, true, 1000u + i, 'A', 1});
    line.Attach();
    const auto wallStart = std::chrono::steady_clock::now();
    const Clock::duration before = line.Elapsed();
    EXPECT_EQ(static_cast<std::size_t>(kNodes), ListedNodes(BRENNIC_GetXmlNodeList()).size());
    const double virtualMs = Ms(line.Elapsed() - before);
    const double wallMs = Ms(std::chrono::steady_clock::now() - wallStart);

    // The request and its answers, the silence that ends the collection,
    // then per node a query and its 16-byte reply, each an answer delay
    // (one byte time) after its request; and the link's pause of 15 ms
    // after the last frame of each exchange before it goes on.
    const double byteMs = Ms(kByte);
    const double expected =
        (11 + 1 + 11 * kNodes) * byteMs + kReadTimeoutMs + kNodes * (11 + 1 + 16) * byteMs + (kNodes + 1) * 15.0;
    EXPECT_NEAR(expected, virtualMs, expected * 0.03);
    // The clock jumps: the seconds on the wire are not waited for.
    EXPECT_LT(wallMs, virtualMs / 2);
}

TEST_F(SimulatedLineTest, RealTimeWaitsForTheWire) {
    SimulatedLine realLine(SimulatedLine::Time::kReal);
    realLine.Model().AddNode({0x563412, 2, true, 12345, 'A', 5});
    realLine.Attach();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<ListedNode> expected {{"563412", "2", "0012345A05"}};
    EXPECT_EQ(expected, ListedNodes(BRENNIC_GetXmlNodeList()));
    // Discovery, the silence that ends it and the version exchange.
    const double wireMs = (11 + 1 + 11 + 11 + 1 + 16) * Ms(kByte) + kReadTimeoutMs;
    EXPECT_GE(Ms(std::chrono::steady_clock::now() - start), wireMs);
    EXPECT_GE(Ms(realLine.Elapsed()), wireMs);
    realLine.Detach();
}

TEST_F(SimulatedLineTest, ChatterKeepsTheWireFullWithoutTheHost) {
    line.Model().AddNode({0x000A01, 2});
    line.Model().AddNode({0x000A02, 4});
    line.Model().AddNode({0x000A03, 5});
    line.SetChatter(milliseconds(20));  // shorter than a frame: the wire stays full
    line.Attach();
    std::vector<std::uint32_t> sources;
    std::uint8_t frame[31];
    while (line.Elapsed() < std::chrono::seconds(10) && BRENNIC_ReadFrameRaw(frame)) {
        sources.push_back(frame[3] | frame[4] << 8 | frame[5] << 16);
    }
    // An 11-byte frame takes 25.2 ms: about 40 a second, in turn.
    const double frameMs = 11 * Ms(kByte);
    EXPECT_NEAR(10000 / frameMs, static_cast<double>(sources.size()), 2.0);
    for (std::size_t i = 0; i < sources.size(); ++i) ASSERT_EQ(0x000A01u + i % 3, sources[i]) << i;
    EXPECT_EQ(0u, line.DroppedBytes());
}

TEST_F(SimulatedLineTest, NoiseArrivesAboutOneByteAMillisecondWhileOn) {
    TapRecord tap;
    line.SetTap(tap.Tap());
    line.Attach();
    line.SetNoise(true);
    line.Sleep(milliseconds(100));
    line.SetNoise(false);
    line.Sleep(milliseconds(100));
    EXPECT_EQ(100u, tap.bytes.size());
    std::uint8_t bytes[256];
    EXPECT_EQ(100u, LinkRead(bytes, sizeof bytes));
}

TEST_F(SimulatedLineTest, SentBytesFollowWhatTheWireAlreadyCarries) {
    line.Attach();
    const Bytes first = peer::NodeAnnouncement(0x000A01, 2);
    const Bytes second = peer::NodeAnnouncement(0x000A02, 4);
    line.Send(first);
    line.Send(second);
    std::uint8_t frame[31];
    ASSERT_TRUE(BRENNIC_ReadFrameRaw(frame));
    EXPECT_EQ(0x01, frame[3]);
    ASSERT_TRUE(BRENNIC_ReadFrameRaw(frame));
    EXPECT_EQ(0x02, frame[3]);
    // Both frames back to back, then the link's pause after the last.
    EXPECT_EQ(duration_cast<microseconds>(kByte * 22 + milliseconds(15)), line.Elapsed());
}

TEST_F(SimulatedLineTest, UnpluggedLineIsReportedUnderItsName) {
    Configure();
    line.Attach();
    line.HangUp();
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kLabelRequest));
    ASSERT_NE(nullptr, reply);
    EXPECT_FALSE(reply->GetRoot()->HasAttribute("msg"));
    EXPECT_EQ("the line of Simulated bus hung up", std::string(BRENNIC_GetLastErrorText()));
}

TEST_F(SimulatedLineTest, DetachClosesThePortAndGivesTheHostItsLineBack) {
    line.Attach();
    EXPECT_EQ(&line, &CurrentLineIo());
    line.Detach();
    EXPECT_FALSE(LinkPortOpen());
    EXPECT_EQ(&SystemLineIo(), &CurrentLineIo());
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kLabelRequest));
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ("no port is open", std::string(BRENNIC_GetLastErrorText()));
    EXPECT_TRUE(line.Frames().empty());

    // The link's own close ends the attachment as well.
    line.Attach();
    EXPECT_TRUE(line.Attached());
    EXPECT_EQ(1, BRENNIC_Close());
    EXPECT_FALSE(line.Attached());
    EXPECT_EQ(&SystemLineIo(), &CurrentLineIo());
}

#if !defined(_WIN32)
TEST_F(SimulatedLineTest, RealPortOpensAfterDetach) {
    line.Attach();
    line.Detach();
    peer::BusPeer bus;
    ASSERT_TRUE(bus.Ready());
    bus.AddNode({0x563412, 2, true, 12345, 'A', 5});
    ASSERT_EQ(1, BRENNIC_Open(bus.DevicePath().c_str()));
    const std::vector<ListedNode> expected {{"563412", "2", "0012345A05"}};
    EXPECT_EQ(expected, ListedNodes(BRENNIC_GetXmlNodeList()));
    EXPECT_EQ(1, BRENNIC_Close());
}

// A port opened without detaching first runs on the host's line, and a
// later Detach leaves it open.
TEST_F(SimulatedLineTest, RealPortOpenedWhileAttachedTakesTheHostsLine) {
    line.Model().AddNode({0x000A01, 2});
    line.Attach();
    peer::BusPeer bus;
    ASSERT_TRUE(bus.Ready());
    bus.AddNode({0x563412, 2, true, 12345, 'A', 5});
    ASSERT_EQ(1, BRENNIC_Open(bus.DevicePath().c_str()));
    EXPECT_FALSE(line.Attached());
    EXPECT_EQ(&SystemLineIo(), &CurrentLineIo());
    line.Detach();
    EXPECT_TRUE(LinkPortOpen());
    const std::vector<ListedNode> expected {{"563412", "2", "0012345A05"}};
    EXPECT_EQ(expected, ListedNodes(BRENNIC_GetXmlNodeList()));
    EXPECT_EQ(1, BRENNIC_Close());
}

TEST(AdoptedLine, ClosingALineTheLinkDoesNotOwnLeavesTheDescriptorOpen) {
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    LinkAdoptLine(fds[0], "borrowed", false, false);
    EXPECT_EQ(1, BRENNIC_Close());
    EXPECT_NE(-1, ::fcntl(fds[0], F_GETFD));
    LinkAdoptLine(fds[1], "owned", false);
    EXPECT_EQ(1, BRENNIC_Close());
    EXPECT_EQ(-1, ::fcntl(fds[1], F_GETFD));
    ::close(fds[0]);
}
#endif

}  // namespace
}  // namespace brennic::test
