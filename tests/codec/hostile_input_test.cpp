// Inputs nobody should send, and the plain outcomes they get: the
// default text, an empty text, a frame cut to size; never a crash or a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#define BRENNIC_WITH_WXSTRING
#include "brennic.h"
#include "codec/profiles.h"
#include "codec/result_buffer.h"
#include "codec/send.h"
#include "codec/vondra_frame.h"
#include "codec_test_util.h"
#include "temp_dir.h"

namespace brennic {
namespace {

// Gives depth copies of open followed by depth copies of close, reserving the full size first; an
// empty open or close leaves just one side, which the unclosed tests rely on.
std::string Nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth));
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(HostileMessages, DeepNestingIsRefusedLikeTextThatDoesNotParse) {
    BRENNIC_SendFrameXml(R"(<message msg="40" sourceaddress="1" destinationaddress="2"/>)");
    const std::string deep = "<message>" + Nested("<f>", "</f>", 100000) + "</message>";
    EXPECT_STREQ(BRENNIC_SendFrameXml(deep.c_str()), kDefaultMessageText);
    EXPECT_EQ(BRENNIC_SendFrameXmlOnly(deep.c_str()), 0);
    // The raw frame is still the one from the msg 40 send above, so the refused message replaced
    // nothing: 40 0B 00 01 00 00 02 00 00 inverted, then checksum 08 A9 as is.
    EXPECT_STREQ(BRENNIC_GetLastRawFrameSent(), "BF F4 FF FE FF FF FD FF FF 08 A9 ");
}

TEST(HostileMessages, TwentyMegabytesOfFieldsGiveAFullFrame) {
    std::string huge = "<message msg=\"41\">";
    while (huge.size() < 20u * 1024 * 1024) huge += "<f type=\"16-bits\" value=\"ABCD\"/>";
    huge += "</message>";
    BRENNIC_SendFrameXml(huge.c_str());
    const std::string frame = BRENNIC_GetLastRawFrameSent();
    ASSERT_EQ(frame.size(), 93u);  // 31 bytes
    // Bytes 9 to 12 are the first two 16-bit fields, CD AB each, inverted on the wire to 32 54.
    EXPECT_EQ(frame.substr(27, 12), "32 54 32 54 ");  // parameters CD AB inverted
}

TEST(HostileMessages, MegabyteAttributesReadAsNumbersOrFallBack) {
    const std::string zeros(1 << 20, '0');
    const std::string message = "<message msg=\"" + zeros + "41\" sourceaddress=\"" + std::string(1 << 20, 'F') +
                                "\"><f value=\"" + std::string(1 << 20, '7') + "\"/></message>";
    // A million zeros before 41 still read as 41, while a million F's overflow and the source
    // address falls back to FFFFFE.
    EXPECT_EQ(test::EncodeToText(message).substr(0, 18), "41 0C 00 FE FF FF ");  // address out of range
    EXPECT_EQ(test::EncodeToText(message).substr(27, 3), "FF ");                  // value saturates
}

TEST(HostileMessages, EntityBombThroughTheEntryPoint) {
    // Each entity repeats the previous one ten times, so &e11; would stand for ten to the twelfth
    // characters; the send entry point answers with the default text instead.
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE message [<!ENTITY e0 \"0123456789\">";
    for (int i = 1; i < 12; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><message msg=\"&e11;\"/>";
    EXPECT_STREQ(BRENNIC_SendFrameXml(bomb.c_str()), kDefaultMessageText);
}

TEST(HostileMessages, BytesAboveAsciiEverywhere) {
    const char* texts[] = {"\xFF\xFE<message/>", "<message msg=\"\xE9\"/>", "<m\xC3\x28ssage/>",
                           "<message><f type=\"string\" value=\"\x80\x81\xFF\"/></message>"};
    for (const char* text : texts) {
        BRENNIC_SendFrameXml(text);
        BRENNIC_SendFrameXmlOnly(text);
    }
    // The last text's string bytes 80 81 FF reach the wire inverted as 7F 7E 00.
    EXPECT_EQ(std::string(BRENNIC_GetLastRawFrameSent()).substr(27, 9), "7F 7E 00 ");
    // Names that are not valid UTF-8 give 0 for a port, an empty text for a profile and the
    // default text for decoding.
    EXPECT_EQ(BRENNIC_Open("\xFF\xFE/dev/tty\xE9"), 0);
    EXPECT_STREQ(BRENNIC_GetProfile("\xFF\xC3\x28.xml"), "");
    EXPECT_STREQ(BRENNIC_ReadFrameXmlOnlyA("\xFF", "\xC3\x28"), kDefaultMessageText);
}

class HostileProfiles : public ::testing::Test {
protected:
    XmlDocumentPtr DecodeWith(const std::string& profileText, const std::string& frameHex) {
        VondraV3Frame frame(test::FrameFromHex(frameHex).data());
        frame.SetApplicationProfile(dir_.Write("p.xml", profileText));
        return frame.ToMessageXml();
    }
    test::TempDir dir_;
};

TEST_F(HostileProfiles, DeepProfileGivesHeaderAttributesOnly) {
    // A profile nested 100000 messages deep yields no field definitions, so only header attributes
    // remain and there are no children.
    const XmlDocumentPtr message =
        DecodeWith("<profile>" + Nested("<message msg=\"81\">", "</message>", 100000) + "</profile>",
                   "81 0C 00 00 00 00 00 00 00 07");
    EXPECT_EQ(test::Attr(message->GetRoot(), "msg"), "81");
    EXPECT_EQ(message->GetRoot()->GetChildren(), nullptr);
}

// The reproduction: 150,000 unclosed levels overflowed the stack when the
// XML library tore down the partial tree, killing the caller. Refused now
// wherever XML is read, however the text ends.
TEST_F(HostileProfiles, DeepUnclosedNestingIsRefusedByEveryReader) {
    const std::string open = Nested("<a>", "", 150000);
    const std::string ends[] = {"", "</b>", "\xFF\xFE garbage &x; <", Nested("", "</a>", 1000)};
    char previous[4096] = {};
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // Profile names are looked up under Profiles relative to the working directory, so the test
    // moves into the temporary directory and back at the end.
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    const auto frame = test::FrameFromHex("61 0B 20 3C 2B 1A FE FF FF");
    // Each ending, whether nothing, a wrong close tag, bytes that are not XML or a thousand closes
    // that leave most levels open, must be refused when sending, by profile lookup and by
    // LoadXmlFile, while decoding still yields the header.
    for (const std::string& end : ends) {
        const std::string message = "<message msg=\"40\">" + open + end;
        EXPECT_STREQ(BRENNIC_SendFrameXml(message.c_str()), kDefaultMessageText);
        EXPECT_EQ(BRENNIC_SendFrameXmlOnly(message.c_str()), 0);

        const std::string profile = dir_.Write("Profiles/deep.xml", "<profile><message msg=\"61\">" + open + end);
        EXPECT_STREQ(BRENNIC_GetProfile("deep.xml"), "");
        const std::string decoded = DecodeFrameText(frame.data(), profile, profile);
        EXPECT_NE(decoded.find("<message msg=\"61\" ack="), std::string::npos) << decoded.substr(0, 200);

        EXPECT_EQ(LoadXmlFile(dir_.Write("nodes.xml", "<nodelist>" + open + end)), nullptr);
    }
    ASSERT_EQ(::chdir(previous), 0);
}

// All 100000 definitions match 81, and the decoded name shows the last one is used.
TEST_F(HostileProfiles, AHundredThousandMessagesStillFindTheLastMatch) {
    std::string profile = "<profile><g>";
    for (int i = 0; i < 100000; ++i) profile += "<message msg=\"81\" name=\"m" + std::to_string(i) + "\"/>";
    profile += "</g></profile>";
    const XmlDocumentPtr message = DecodeWith(profile, "81 0B 00 00 00 00 00 00 00");
    EXPECT_EQ(test::Attr(message->GetRoot(), "name"), "m99999");
}

TEST_F(HostileProfiles, PathsThatAreNoFilesServeNothing) {
    char previous[4096] = {};
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    std::filesystem::create_directories("Profiles/folder.xml");
    ASSERT_EQ(::mkfifo("Profiles/fifo.xml", 0600), 0);
    EXPECT_STREQ(BRENNIC_GetProfile("folder.xml"), "");
    EXPECT_STREQ(BRENNIC_GetProfile("fifo.xml"), "");  // no writer: must not block
    // Resolved under Profiles, this names the Profiles directory itself, so it is no file either.
    EXPECT_STREQ(BRENNIC_GetProfile("../Profiles"), "");
    ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
}  // namespace brennic
