/*
 * Checks how a frame given as hex becomes a message element: header bytes turn into attributes in
 * a fixed order, a matching profile definition adds its own attributes and field children, and
 * each field gets a value attribute read from the parameter bytes. The fixture writes one profile
 * text into a temporary directory as both the standard and the application profile, then decodes
 * through VondraV3Frame::ToMessageXml. The last fixture test encodes the decoded tree again and
 * expects the original frame back.
 */
#include <gtest/gtest.h>

#include "codec_test_util.h"
#include "temp_dir.h"

namespace brennic {
namespace {

using test::Attr;
using test::FrameFromHex;

// Joins the attribute names in stored order, each followed by a space, so one string comparison
// checks both which attributes are present and their order.
std::string AttributeNames(const wxXmlNode* node) {
    std::string names;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        names += NarrowText(a->GetName()) + " ";
    }
    return names;
}

class DecoderTest : public ::testing::Test {
protected:
    // A frame decoded against a standard and an application profile whose
    // message elements are given.
    XmlDocumentPtr Decode(const std::string& hexFrame, const std::string& messages, bool checksum = true) {
        // Callers pass only message elements; the declaration and the profile and group wrappers
        // are added here, and the same text is written as both profiles.
        const std::string profile = "<?xml version=\"1.0\"?><profile><group>" + messages + "</group></profile>";
        VondraV3Frame frame(FrameFromHex(hexFrame, checksum).data());
        frame.SetStandardProfile(dir_.Write("standard.xml", profile));
        frame.SetApplicationProfile(dir_.Write("application.xml", profile));
        return frame.ToMessageXml();
    }
    test::TempDir dir_;
};

TEST_F(DecoderTest, WithoutDefinitionGivesHeaderAttributesInOrder) {
    // Byte 8B splits into the acknowledge bit 1, ext bits 00 and length 0B, which is eleven bytes
    // with no parameters, so there are no children; the address bytes FE FF FF are read low byte
    // first as FFFFFE.
    const XmlDocumentPtr document = Decode("70 8B 00 FE FF FF 01 00 00 04 FF", "", false);
    const wxXmlNode* root = document->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "message");
    EXPECT_EQ(AttributeNames(root),
              "msg ack ext len sourcenodetype destinationnodetype sourceaddress destinationaddress ");
    EXPECT_EQ(Attr(root, "msg"), "70");
    EXPECT_EQ(Attr(root, "ack"), "1");
    EXPECT_EQ(Attr(root, "ext"), "0");
    EXPECT_EQ(Attr(root, "len"), "0B");
    EXPECT_EQ(Attr(root, "sourceaddress"), "FFFFFE");
    EXPECT_EQ(Attr(root, "destinationaddress"), "000001");
    EXPECT_EQ(root->GetChildren(), nullptr);
}

TEST_F(DecoderTest, DefinitionKeepsItsMsgTextAndAttributes) {
    // EB sets both ext bits, giving 3, and A5 gives source node type A from the high nibble and
    // destination 5 from the low one; the definition's msg text 0x70 is kept instead of the
    // frame's 70, and its attributes come before the header ones.
    const XmlDocumentPtr document =
        Decode("70 EB A5 FE FF FF 01 00 00", R"(<message msg="0x70" name="VERSION" addressing="P2P"/>)");
    const wxXmlNode* root = document->GetRoot();
    EXPECT_EQ(AttributeNames(root),
              "msg name addressing ack ext len sourcenodetype destinationnodetype sourceaddress destinationaddress ");
    EXPECT_EQ(Attr(root, "msg"), "0x70");
    EXPECT_EQ(Attr(root, "name"), "VERSION");
    EXPECT_EQ(Attr(root, "ext"), "3");
    EXPECT_EQ(Attr(root, "sourcenodetype"), "A");
    EXPECT_EQ(Attr(root, "destinationnodetype"), "5");
}

TEST_F(DecoderTest, FieldsOfEveryType) {
    // Length 1C is 28 bytes, 17 of them parameters: a to e take 1+2+3+4+1 = 11, low byte first (34
    // 12 gives 1234); the unknown type 8-bit gets <absent> and takes no byte, the string's 48 69
    // 00 21 20 gives "Hi! " with the zero left out, and g without a type takes 99.
    const XmlDocumentPtr document = Decode(
        "81 1C 00 00 00 00 00 00 00  07 34 12 EF CD AB 44 33 22 11 41 48 69 00 21 20 99",
        R"(<message msg="81"><a type="8-bits"/><b type="16-bits"/><c type="24-bits"/><d type="32-bits"/>)"
        R"(<e type="char"/><x type="8-bit"/><f type="string" size="5"/><g/></message>)");
    const wxXmlNode* field = FirstElementChild(document->GetRoot());
    const char* expected[] = {"07", "1234", "ABCDEF", "11223344", "A", "<absent>", "Hi! ", "99"};
    for (const char* value : expected) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(Attr(field, "value"), value) << NarrowText(field->GetName());
        field = NextElementSibling(field);
    }
}

TEST_F(DecoderTest, ZeroCharAndStringWithoutSize) {
    // String without size takes up to 20 bytes; here the area ends first.
    const XmlDocumentPtr document = Decode("82 0F 00 00 00 00 00 00 00 00 4F 4B 00",
                                           R"(<message msg="82"><c type="char"/><s type="string"/></message>)");
    const wxXmlNode* c = FirstElementChild(document->GetRoot());
    EXPECT_EQ(Attr(c, "value"), "");
    EXPECT_EQ(Attr(NextElementSibling(c), "value"), "OK");
}

TEST_F(DecoderTest, FieldsBeyondTheParameterAreaGetNoValue) {
    // Two parameter bytes; the checksum bytes and the rest of the record
    // must never show up in a field.
    const XmlDocumentPtr document =
        Decode("83 0D 00 00 00 00 00 00 00 01 02  FF FF FF FF FF FF FF FF",
               R"(<message msg="83"><a type="8-bits"/><b type="16-bits"/><c type="8-bits"/>)"
               R"(<s type="string" size="4"/></message>)",
               true);
    // Length 0D leaves only 01 02: b needs two bytes and gets <absent>, c gets <absent> too
    // although a byte is left, and the string gets an empty value.
    const wxXmlNode* a = FirstElementChild(document->GetRoot());
    const wxXmlNode* b = NextElementSibling(a);
    const wxXmlNode* c = NextElementSibling(b);
    const wxXmlNode* s = NextElementSibling(c);
    EXPECT_EQ(Attr(a, "value"), "01");
    EXPECT_EQ(Attr(b, "value"), "<absent>");
    EXPECT_EQ(Attr(c, "value"), "<absent>");
    EXPECT_EQ(Attr(s, "value"), "");
}

TEST_F(DecoderTest, AttributesAlreadyInTheProfileAreReplacedNotRepeated) {
    const XmlDocumentPtr document =
        Decode("84 0C 00 00 00 00 00 00 00 2A", R"(<message msg="84" ack="9" len="x"><f value="old"/></message>)");
    const wxXmlNode* root = document->GetRoot();
    // ack and len keep their places from the profile but take the frame's values, 0 and 0C, while
    // ext and the other header attributes are appended after them.
    EXPECT_EQ(AttributeNames(root),
              "msg ack len ext sourcenodetype destinationnodetype sourceaddress destinationaddress ");
    EXPECT_EQ(Attr(root, "ack"), "0");
    EXPECT_EQ(Attr(root, "len"), "0C");
    EXPECT_EQ(Attr(FirstElementChild(root), "value"), "2A");
    // The output parses again, so no attribute name appears twice.
    EXPECT_NE(ParseXmlBytes(SaveXmlBytes(*document)), nullptr);
}

TEST_F(DecoderTest, CommentsInsideAMessageAreNotFields) {
    const XmlDocumentPtr document =
        Decode("85 0C 00 00 00 00 00 00 00 2A", R"(<message msg="85"><!-- note --><f/></message>)");
    EXPECT_EQ(Attr(FirstElementChild(document->GetRoot()), "value"), "2A");
}

TEST_F(DecoderTest, DecodedMessageEncodesToTheSameFrame) {
    // 9A holds length 1A, 26 bytes, leaving exactly the 15 parameter bytes the five fields take,
    // 4+4+3+2+2, so the round trip can reproduce every byte.
    const std::string hex = "86 9A 52 03 02 01 06 05 04 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
    const XmlDocumentPtr document =
        Decode(hex, R"(<message msg="86"><a type="32-bits"/><b type="32-bits"/><c type="24-bits"/>)"
                    R"(<d type="16-bits"/><e type="16-bits"/></message>)");
    const VondraV3Frame again(*document);
    EXPECT_EQ(again.GetFrame(), FrameFromHex(hex));
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

TEST(DecoderOutput, TextOfAnyBytesParsesAgain) {
    test::TempDir dir;
    const std::string profile = dir.Write(
        "p.xml", R"(<profile><message msg="87"><s type="string" size="12"/><c type="char"/></message></profile>)");
    // Length 18 leaves 13 parameter bytes: twelve for the string and 0B for the char, which reads
    // back as ?.
    VondraV3Frame frame(test::FrameFromHex("87 18 00 00 00 00 00 00 00 01 1F 7F 80 FF 3C 26 22 09 0A 0D 41 0B").data());
    frame.SetApplicationProfile(profile);
    const std::string text = SaveXmlBytes(*frame.ToMessageXml());
    const XmlDocumentPtr again = ParseXmlBytes(text);
    ASSERT_NE(again, nullptr) << text;
    const wxXmlNode* s = FirstElementChild(again->GetRoot());
    EXPECT_EQ(XmlAttribute(s, "value", "").substr(2, 8), "\x7F\x80\xFF<&\"\t\n") << text;
    EXPECT_EQ(XmlAttribute(NextElementSibling(s), "value", ""), "?");
}

}  // namespace
}  // namespace brennic
