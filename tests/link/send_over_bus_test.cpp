// The send and read entry points end to end, over a pseudo-terminal adapter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#define BRENNIC_WITH_WXSTRING
#include "brennic.h"
#include "codec/result_buffer.h"
#include "codec/xml_support.h"
#include "bus_peer.h"

namespace brennic {
namespace {

using peer::Bytes;
using peer::BusPeer;
using peer::Echo;
using peer::Reply;
using peer::WireFrame;

const char kRawRequest[] =
    R"(<message msg="80" sourceaddress="FFFFFE" destinationaddress="000123"><f value="7"/></message>)";

// Each byte becomes two upper-case hex digits and a space, so {0x1A, 0x05} gives "1A 05 ". This is
// the text form the raw-frame getters are compared against.
std::string HexText(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) text += {digits[b >> 4], digits[b & 15], ' '};
    return text;
}

class SendOverBusTest : public ::testing::Test {
protected:
    // Each call makes a new pseudo-terminal peer with the given echo behaviour and opens the
    // library on it. A failed ASSERT here ends only this helper, not the calling test.
    void OpenWith(Echo echo) {
        bus_ = std::make_unique<BusPeer>(echo);
        ASSERT_TRUE(bus_->Ready());
        ASSERT_EQ(BRENNIC_Open(bus_->DevicePath().c_str()), 1);
    }
    // Closing after every test means the next test's open does not find this test's port still
    // held.
    void TearDown() override { BRENNIC_Close(); }
    std::unique_ptr<BusPeer> bus_;
};

TEST_F(SendOverBusTest, ReplyIsDecodedWithTheProfileOfItsNodeType) {
    OpenWith(Echo::kExact);
    // Node type 0 answers from UNKNOWN_NODE.xml beside the executable.
    bus_->Answer(0x80, Reply{WireFrame(0x80, 0, 0x000123, 0xFFFFFE, {1, 2, 3, 4, 5, 6, 7, 0xAB})});
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kRawRequest));
    ASSERT_NE(reply, nullptr);
    const wxXmlNode* root = reply->GetRoot();
    EXPECT_EQ(XmlAttribute(root, "name", ""), "RAW_8_BYTES");
    EXPECT_EQ(XmlAttribute(root, "sourceaddress", ""), "000123");
    const wxXmlNode* field = FirstElementChild(root);
    // The first field plus seven siblings reach the eighth field, the one that holds the last
    // payload byte 0xAB, shown as "AB".
    for (int i = 0; i < 7; ++i) field = NextElementSibling(field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(XmlAttribute(field, "value", ""), "AB");
    // What went out is what the library says it sent.
    ASSERT_TRUE(bus_->WaitForFrames(1, 1000));
    // FlipBody turns the first frame the peer received on the wire back into logical form. That
    // form must match GetLastRawFrameSent byte for byte.
    EXPECT_EQ(HexText(peer::FlipBody(bus_->Frames().front())), BRENNIC_GetLastRawFrameSent());
}

// The node-type profiles are found beside the executable, whatever the
// working directory; the standard profile follows the working directory's
// Profiles folder, and the executable's where the working directory has none.
TEST_F(SendOverBusTest, NodeTypeProfilesComeFromTheExecutableFolder) {
    OpenWith(Echo::kExact);
    char previous[4096] = {};
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // The root directory has no Profiles folder, so every profile lookup has to be found outside
    // the working directory.
    ASSERT_EQ(::chdir("/"), 0);
    bus_->Answer(0x80, Reply{WireFrame(0x80, 0, 0x000123, 0xFFFFFE, {1, 2, 3, 4, 5, 6, 7, 8})});
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(kRawRequest));
    // Request 0x42 is answered by a 0x61 frame from a node of type 2. It is decoded with the
    // standard messages profile as POST_NODE_LABEL.
    bus_->Answer(0x42, Reply{WireFrame(0x61, 2, 0x000123, 0xFFFFFE, {'K'})});
    const XmlDocumentPtr standard = ParseXmlBytes(BRENNIC_SendFrameXml(R"(<message msg="42"/>)"));
    // The directory is restored before any ASSERT. A failing ASSERT returns from the test and
    // would otherwise leave the process in "/".
    ASSERT_EQ(::chdir(previous), 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(XmlAttribute(reply->GetRoot(), "name", "<none>"), "RAW_8_BYTES");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(XmlAttribute(standard->GetRoot(), "name", "<none>"), "POST_NODE_LABEL");
}

TEST_F(SendOverBusTest, StandardReplyKeepsItsFields) {
    OpenWith(Echo::kExact);
    // The seven payload bytes spell "Kitchen" and come back as the value of a single field.
    bus_->Answer(0x42, Reply{WireFrame(0x61, 2, 0x000123, 0xFFFFFE, {'K', 'i', 't', 'c', 'h', 'e', 'n'})});
    const XmlDocumentPtr reply = ParseXmlBytes(BRENNIC_SendFrameXml(R"(<message msg="42"/>)"));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(XmlAttribute(reply->GetRoot(), "name", ""), "POST_NODE_LABEL");
    EXPECT_EQ(XmlAttribute(FirstElementChild(reply->GetRoot()), "value", ""), "Kitchen");
}

TEST_F(SendOverBusTest, NoReplyGivesTheDefaultText) {
    OpenWith(Echo::kExact);
    // No answer is registered, so nothing arrives before the read gives up. The caller gets
    // kDefaultMessageText, yet the request itself was still sent and recorded.
    EXPECT_STREQ(BRENNIC_SendFrameXml(kRawRequest), kDefaultMessageText);
    EXPECT_NE(std::string(BRENNIC_GetLastRawFrameSent()), "");
}

TEST_F(SendOverBusTest, EchoResultCodes) {
    OpenWith(Echo::kExact);
    // A bundle is caller-built bytes in logical form, checksum included.
    const Bytes bundle = peer::FlipBody(WireFrame(0x41, 0, 0xFFFFFE, 0x123, {0x12}));
    // With an exact echo, every send entry point returns 0. A changed echo gives 1 below, and no
    // echo gives 2 in the next test.
    EXPECT_EQ(BRENNIC_SendFrameXmlOnly(kRawRequest), 0);
    EXPECT_EQ(BRENNIC_SendFrame(0x41, 11, 0, 1, 0, 0, 0xFFFFFE, 0x123, nullptr), 0);
    EXPECT_EQ(BRENNIC_SendBundle(bundle.data(), static_cast<unsigned char>(bundle.size())), 0);
    ASSERT_TRUE(bus_->WaitUntilSent(1000));

    // From here on the peer alters the echoed bytes, so the echo check reports a mismatch instead
    // of success.
    bus_->SetEcho(Echo::kChanged);
    EXPECT_EQ(BRENNIC_SendFrameXmlOnly(kRawRequest), 1);
    EXPECT_EQ(BRENNIC_SendBundle(bundle.data(), static_cast<unsigned char>(bundle.size())), 1);
}

TEST_F(SendOverBusTest, AdapterThatStopsEchoingGivesNoEcho) {
    OpenWith(Echo::kExact);
    bus_->SetEcho(Echo::kNone);
    EXPECT_EQ(BRENNIC_SendFrameXmlOnly(kRawRequest), 2);
    // Even a three-byte bundle with no frame structure gets code 2, so the echo result does not
    // depend on what was sent.
    const unsigned char bundle[] = {1, 2, 3};
    EXPECT_EQ(BRENNIC_SendBundle(bundle, 3), 2);
}

TEST_F(SendOverBusTest, ReadFrameXmlOnlyUsesTheNamedProfilesAndRecordsWireBytes) {
    // With no echo, the frame the peer sends is the only input, so the read starts right at its
    // first byte.
    OpenWith(Echo::kNone);
    const Bytes frame = WireFrame(0x61, 4, 0x0A0B0C, 0xFFFFFE, {'H', 'i'});
    bus_->Send(frame);
    const XmlDocumentPtr reply =
        ParseXmlBytes(BRENNIC_ReadFrameXmlOnly(wxS("UNKNOWN_NODE.xml"), wxS("BrennicMessages_R0.7.xml")));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(XmlAttribute(reply->GetRoot(), "name", ""), "POST_NODE_LABEL");
    EXPECT_EQ(XmlAttribute(reply->GetRoot(), "sourceaddress", ""), "0A0B0C");
    EXPECT_EQ(XmlAttribute(FirstElementChild(reply->GetRoot()), "value", ""), "Hi");
    EXPECT_EQ(BRENNIC_GetLastRawFrameRead(), HexText(frame));
    // A second call returns the same text, so reading the last frame does not clear it. The frame
    // is kept in wire form, not flipped.
    EXPECT_EQ(BRENNIC_GetLastRawFrameRead(), HexText(frame));
}

}  // namespace
}  // namespace brennic
