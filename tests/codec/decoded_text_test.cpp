// The directly written decoded text must be byte for byte what the tree
// decoder and the XML library's writer give.
#include <gtest/gtest.h>

#include "codec/decoded_text.h"
#include "codec/profiles.h"
#include "codec/send.h"
#include "temp_dir.h"
#include "codec_test_util.h"

namespace brennic {
namespace {

std::string TreeText(const std::uint8_t* frame, const wxXmlNode* definition) {
    return SaveXmlBytes(*DecodeFrame(frame, definition ? std::make_unique<wxXmlNode>(*definition) : nullptr));
}

TEST(DecodedText, MatchesTheTreeWriterByteForByte) {
    const XmlDocumentPtr profile = ParseXmlBytes(
        "<profile><g>"
        "<message msg=\"0x81\" name=\"ALL &amp; &quot;more&quot;\" ack=\"9\" len=\"x\" note=\"caf\xE9\">"
        "<a type=\"8-bits\" value=\"old\"/><b type=\"16-bits\"/><c type=\"char\" name=\"&lt;c&gt;\"/>"
        "<s type=\"string\" size=\"6\"><opt value=\"1\"><deep/></opt></s><u type=\"24-bits\" value=\"keep\"/>"
        "</message>"
        "<message msg=\"82\"/><message msg=\"83\"><f/></message>"
        "</g></profile>");
    ASSERT_NE(profile, nullptr);
    const char* frames[] = {
        "81 18 52 03 02 01 06 05 04 07 34 12 3C 48 09 0A 0D 22 26 00",  // u does not fit
        "81 0B 00 00 00 00 00 00 00",                                  // no parameters at all
        "82 8C A5 01 02 03 04 05 06 FF",
        "83 0C 00 00 00 00 00 00 00 01",
        "84 0B 00 00 00 00 00 00 00",  // no definition
    };
    for (const char* hex : frames) {
        const auto frame = test::FrameFromHex(hex);
        const std::unique_ptr<wxXmlNode> definition = FindMessageInDocument(*profile, frame[0]);
        std::string text;
        ASSERT_TRUE(WriteDecodedText(frame.data(), definition.get(), text)) << hex;
        EXPECT_EQ(text, TreeText(frame.data(), definition.get())) << hex;
    }
}

TEST(DecodedText, LeavesDefinitionsWithTextOrCommentsToTheTree) {
    const XmlDocumentPtr profile = ParseXmlBytes("<p><message msg=\"81\"><!-- c --><f/>text</message></p>");
    const std::unique_ptr<wxXmlNode> definition = FindMessageInDocument(*profile, 0x81);
    std::string text;
    EXPECT_FALSE(WriteDecodedText(test::FrameFromHex("81 0C 00 00 00 00 00 00 00 07").data(), definition.get(), text));
    EXPECT_EQ(text, "");
}

TEST(DecodedText, DecodingFallsBackToTheTreeForSuchDefinitions) {
    test::TempDir dir;
    const std::string profile =
        dir.Write("p.xml", "<p><message msg=\"81\" name=\"M\"><!-- c --><f/>text</message></p>");
    const auto frame = test::FrameFromHex("81 0C 00 00 00 00 00 00 00 07");
    const std::string text = DecodeFrameText(frame.data(), profile, profile);
    EXPECT_EQ(text, TreeText(frame.data(), FindMessageInProfile(profile, 0x81).get()));
    EXPECT_NE(text.find("<!-- c -->"), std::string::npos) << text;
    EXPECT_NE(text.find("value=\"07\""), std::string::npos) << text;
}

// Attribute names are written in ASCII: two names that differ only beyond
// it ("\xF3ize" and "_ize") must both keep their values, under names of
// their own, in the direct writer and in the tree's (found by fuzzing: the
// second was dropped).
TEST(DecodedText, NamesThatMeetInAsciiKeepEveryValue) {
    const XmlDocumentPtr profile = ParseXmlBytes(
        "<profile><message msg=\"71\" nam\xE1=\"V\"><f _ize=\"first\" \xF3ize=\"second\"/></message></profile>");
    ASSERT_NE(profile, nullptr);
    std::uint8_t frame[31] = {0x71, 0x0C};
    std::string direct;
    ASSERT_TRUE(WriteDecodedText(frame, FindMessageInDocument(*profile, 0x71).get(), direct));
    const std::string tree = SaveXmlBytes(*DecodeFrame(frame, FindMessageInDocument(*profile, 0x71)));
    EXPECT_EQ(direct, tree);
    const XmlDocumentPtr again = ParseXmlBytes(direct);
    ASSERT_NE(again, nullptr) << direct;
    const wxXmlNode* field = FirstElementChild(again->GetRoot());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(XmlAttribute(field, "_ize", ""), "first");
    EXPECT_EQ(XmlAttribute(field, "_ize_", ""), "second");
    EXPECT_EQ(XmlAttribute(again->GetRoot(), "nam_", ""), "V");
}

}  // namespace
}  // namespace brennic
