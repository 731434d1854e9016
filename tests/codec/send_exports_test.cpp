// The send and text entry points with no port open: what the program sees.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#define BRENNIC_WITH_WXSTRING
#include "brennic.h"
#include "codec/profiles.h"
#include "codec/result_buffer.h"
#include "codec/xml_support.h"
#include "temp_dir.h"

namespace brennic {
namespace {

// The worked example carries no payload; the next constant is its wire form in the space-separated
// hex text that BRENNIC_GetLastRawFrameSent returns.
const char kWorkedExample[] = R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)";
const char kWorkedExampleWire[] = "BF F4 FF FE FF FF FD FF FF 08 A9 ";

// With no port open, a send still builds and records the frame. The XML send returns
// kDefaultMessageText, the XML-only send returns 0, and each leaves its wire bytes in the
// last-sent record.
TEST(SendWithoutPort, RecordsTheFrameAndReturnsTheDefaultText) {
    EXPECT_STREQ(BRENNIC_SendFrameXml(kWorkedExample), kDefaultMessageText);
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), kWorkedExampleWire);
    EXPECT_EQ(BRENNIC_SendFrameXmlOnly(R"(<message msg="70" ack="1" sourceaddress="FFFFFE" destinationaddress="1"/>)"),
              0);
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), "8F 74 FF 01 00 00 FE FF FF 04 FF ");
}

// Malformed XML, a duplicated attribute, an element named "Message", an empty text and null all
// get the usual return values but record nothing. The worked example's bytes therefore remain.
TEST(SendWithoutPort, UnusableTextLeavesTheLastFrame) {
    BRENNIC_SendFrameXml(kWorkedExample);
    const char* unusable[] = {"not xml", "<message a=\"1\" a=\"2\"/>", "<Message msg=\"41\"/>", "", nullptr};
    for (const char* text : unusable) {
        EXPECT_STREQ(BRENNIC_SendFrameXml(text), kDefaultMessageText);
        EXPECT_EQ(BRENNIC_SendFrameXmlOnly(text), 0);
        EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), kWorkedExampleWire) << (text ? text : "null");
    }
}

// The refused calls return 0 like the accepted one, so only the unchanged record tells them apart.
TEST(SendWithoutPort, SendFrameRefusesShortLengths) {
    BRENNIC_SendFrameXml(kWorkedExample);
    EXPECT_EQ(BRENNIC_SendFrame(0x41, 10, 0, 0, 0, 0, 1, 2, nullptr), 0);
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), kWorkedExampleWire);
    EXPECT_EQ(BRENNIC_SendFrame(0x40, 11, 0, 0, 0, 0, 1, 2, nullptr), 0);
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), kWorkedExampleWire);
    const unsigned char parameters[20] = {0x12, 0x34};
    EXPECT_EQ(BRENNIC_SendFrame(0x41, 13, 0, 1, 2, 0, 1, 2, parameters), 0);
    // Parameters invert on the wire; the checksum is the sum of wire bytes.
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), "BE 72 FD FE FF FF FD FF FF ED CB 09 DC ");
}

// All but the last two bytes are inverted: with three bytes only the first changes, and with two
// none do. 33 bytes fill the record with 99 characters, three per byte.
TEST(SendWithoutPort, BundleInvertsAllButTheLastTwoBytes) {
    const unsigned char bytes[33] = {0x00, 0x11, 0x22};
    EXPECT_EQ(BRENNIC_SendBundle(bytes, 3), 0);
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), "FF 11 22 ");
    EXPECT_EQ(BRENNIC_SendBundle(bytes, 2), 0);
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), "00 11 ");
    EXPECT_EQ(BRENNIC_SendBundle(bytes, 33), 0);
    EXPECT_EQ(std::strlen(BRENNIC_GetLastRawFrameSent()), 99u);
    // Too large for the transmit buffer: nothing written or recorded.
    EXPECT_EQ(BRENNIC_SendBundle(bytes, 34), 2);
    EXPECT_EQ(std::strlen(BRENNIC_GetLastRawFrameSent()), 99u);
    // A null buffer gets the same return value 2 as an oversized one.
    EXPECT_EQ(BRENNIC_SendBundle(nullptr, 5), 2);
}

// Reading with no port returns kDefaultMessageText, reports no frame and leaves the last-read
// record empty.
TEST(SendWithoutPort, ReadingWithoutPortGivesDefaultTextAndEmptyRecord) {
    EXPECT_STREQ(BRENNIC_ReadFrameXmlOnly(wxS("UNKNOWN_NODE.xml"), wxS("BrennicMessages_R0.7.xml")),
                 kDefaultMessageText);
    unsigned char frame[31];
    EXPECT_FALSE(BRENNIC_ReadFrameRaw(frame));
    EXPECT_STREQ(BRENNIC_GetLastRawFrameRead(), "");
}

// Every text entry point returns the same buffer, so each result is overwritten by the next call.
// After a 5000-character text, a 3-character one leaves zeros behind it, and a text longer than
// the buffer is cut to kMaxResultText.
TEST(ResultBuffer, IsOneBufferZeroFilledPastTheText) {
    const char* first = BRENNIC_SendFrameXml(kWorkedExample);
    const char* second = BRENNIC_GetLastRawFrameSent();
    EXPECT_EQ(first, second);
    SetResultText(std::string(5000, 'x'));
    const char* shorter = SetResultText("abc");
    for (std::size_t i = 3; i < 6000; ++i) ASSERT_EQ(shorter[i], '\0') << i;
    const char* huge = SetResultText(std::string(kResultBufferSize + 10, 'y'));
    EXPECT_EQ(std::strlen(huge), kMaxResultText);
}

// Writes one parseable and one unparseable profile under Profiles/ in a temporary folder and makes
// that folder the working directory. TearDown restores the previous directory so later tests
// resolve their own paths.
class ProfileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_.Write("Profiles/good.xml", "<?xml version=\"1.0\"?>\n<profile application=\"A\"><g><message msg=\"1\"/></g></profile>");
        dir_.Write("Profiles/broken.xml", "<profile>");
        std::filesystem::current_path(dir_.Path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    std::filesystem::path previous_;
    test::TempDir dir_;
};

// XML allows blanks around the declaration's "=": the version served back
// is still a version, and the text parses (found by fuzzing).
TEST_F(ProfileServiceTest, DeclarationWithBlanksServesAWellFormedText) {
    // The declaration has a tab and blanks around "=" and states version 1.1. The served text
    // still starts with a version 1.0 UTF-8 declaration and parses back with its root attribute.
    dir_.Write("Profiles/blank.xml", "<?xml version=\t\"1.1\" encoding = \"UTF-8\"?>\n<profile application=\"B\"/>");
    const std::string text = BRENNIC_GetProfile("blank.xml");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    const XmlDocumentPtr again = ParseXmlBytes(text);
    ASSERT_NE(again, nullptr) << text;
    EXPECT_EQ(XmlAttribute(again->GetRoot(), "application", ""), "B");
}

TEST_F(ProfileServiceTest, ServesParsedProfilesFromTheWorkingDirectory) {
    const std::string text = BRENNIC_GetProfile("good.xml");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"", 0), 0u) << text;
    const XmlDocumentPtr again = ParseXmlBytes(text);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(XmlAttribute(again->GetRoot(), "application", ""), "A");
    EXPECT_EQ(XmlAttribute(FirstElementChild(FirstElementChild(again->GetRoot())), "msg", ""), "1");
    // Unparseable, missing and null names all give an empty text.
    EXPECT_STREQ(BRENNIC_GetProfile("broken.xml"), "");
    EXPECT_STREQ(BRENNIC_GetProfile("missing.xml"), "");
    EXPECT_STREQ(BRENNIC_GetProfile(nullptr), "");
    // The sample profiles beside the executable are not consulted here.
    EXPECT_STREQ(BRENNIC_GetProfile("BrennicMessages_R0.7.xml"), "");
}

}  // namespace
}  // namespace brennic
