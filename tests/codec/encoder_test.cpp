/*
 * Table-driven checks of the encoder: each case gives message XML and the logical frame hex that
 * EncodeToText must produce, including how out-of-range or unreadable attributes fall back.
 * Further tests cover the twenty-byte parameter limit, the profile paths a frame built from a
 * document records, the header builder on its own, and the checksum, which is the sum of the
 * inverted wire bytes of the logical frame.
 */
#include <gtest/gtest.h>

#include "codec_test_util.h"
#include "codec/profiles.h"

namespace brennic {
namespace {

using test::EncodeToText;

// what labels the case in failure output; logicalFrame is the expected hex before inversion for
// the wire, empty where the input yields no frame.
struct EncodeCase {
    const char* what;
    const char* xml;
    const char* logicalFrame;
};

class EncoderTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncoderTest, BuildsLogicalFrame) {
    EXPECT_EQ(EncodeToText(GetParam().xml), GetParam().logicalFrame) << GetParam().what;
}

// In the worked example length 0B is nine header bytes plus two checksum bytes with no parameters,
// and each address is written low byte first; every added parameter byte raises the length by one.
const EncodeCase kHeaderCases[] = {
        EncodeCase{"worked example", R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)",
                   "40 0B 00 01 00 00 02 00 00 08 A9"},
        EncodeCase{"second worked example",
                   R"(<message msg="70" ack="1" addressing="P2P" destinationnodetype="0" sourcenodetype="0" )"
                   R"(sourceaddress="FFFFFE" destinationaddress="000001" />)",
                   "70 8B 00 FE FF FF 01 00 00 04 FF"},
        EncodeCase{"absent attributes read as 0", "<message/>", "00 0B 00 00 00 00 00 00 00 08 EC"},
        EncodeCase{"ack letters requests acknowledgement", R"(<message ack="yes"/>)",
                   "00 8B 00 00 00 00 00 00 00 08 6C"},
        EncodeCase{"ack 2 clears the bit", R"(<message ack="2"/>)", "00 0B 00 00 00 00 00 00 00 08 EC"},
        EncodeCase{"ack 3 sets the bit", R"(<message ack="3"/>)", "00 8B 00 00 00 00 00 00 00 08 6C"},
        EncodeCase{"empty ack sets the bit", R"(<message ack=""/>)", "00 8B 00 00 00 00 00 00 00 08 6C"},
        EncodeCase{"ack above 32 bits is not a number", R"(<message ack="4294967296"/>)",
                   "00 8B 00 00 00 00 00 00 00 08 6C"},
        EncodeCase{"ext modulo 4, not a number gives 0", R"(<message ext="7"/>)",
                   "00 6B 00 00 00 00 00 00 00 08 8C"},
        EncodeCase{"bad source address falls back to FFFFFE", R"(<message sourceaddress="G1"/>)",
                   "00 0B 00 FE FF FF 00 00 00 05 F0"},
        EncodeCase{"bad destination address falls back to 0", R"(<message destinationaddress="xyz"/>)",
                   "00 0B 00 00 00 00 00 00 00 08 EC"},
        EncodeCase{"bad node type keeps the other nibble",
                   R"(<message destinationnodetype="Q" sourcenodetype="3"/>)", "00 0B 30 00 00 00 00 00 00 08 BC"},
        EncodeCase{"address keeps low 24 bits", R"(<message sourceaddress="12345678"/>)",
                   "00 0B 00 78 56 34 00 00 00 07 EA"},
        EncodeCase{"msg that is not a number gives 0", R"(<message msg="4x" ext="1"/>)",
                   "00 2B 00 00 00 00 00 00 00 08 CC"},
        EncodeCase{"msg modulo 256", R"(<message msg="1A5"/>)",
                   "A5 0B 00 00 00 00 00 00 00 08 47"},
        EncodeCase{"len never changes the frame",
                   R"(<message len="5"><f type="8-bits" value="1"/><f value="2"/></message>)",
                   "00 0D 00 00 00 00 00 00 00 01 02 0A E5"},
        EncodeCase{"capital M leaves an empty frame", R"(<Message msg="40"/>)", ""},
        EncodeCase{"text that is not XML leaves an empty frame", "<message", ""}};
// Letters, an empty text, odd numbers and numbers past 32 bits set the acknowledge bit 80 of byte
// 1 while even numbers clear it; ext 7 is taken modulo 4 to 3 and lands in bits 5 and 6, turning
// 0B into 6B.
INSTANTIATE_TEST_SUITE_P(HeaderAndFallbacks, EncoderTest, ::testing::ValuesIn(kHeaderCases));

// Values are hex, stored low byte first; a value past 32 bits saturates and is then cut to the
// field width, so 123456789 in 16 bits gives FF FF and 1FF in 8 bits gives FF. A field without
// type takes one byte, while a type spelled with other capitals adds nothing, leaving length 0B.
const EncodeCase kFieldCases[] = {
        EncodeCase{"16-bits little endian", R"(<message><f type="16-bits" value="1234"/></message>)",
                   "00 0D 00 00 00 00 00 00 00 34 12 0A A2"},
        EncodeCase{"32-bits without value is zero", R"(<message><f type="32-bits"/></message>)",
                   "00 0F 00 00 00 00 00 00 00 00 00 00 00 0C E4"},
        EncodeCase{"24-bits", R"(<message><f type="24-bits" value="ABCDEF"/></message>)",
                   "00 0E 00 00 00 00 00 00 00 EF CD AB 09 7F"},
        EncodeCase{"8-bits modulo 256", R"(<message><f type="8-bits" value="1FF"/></message>)",
                   "00 0C 00 00 00 00 00 00 00 FF 08 EB"},
        EncodeCase{"value with leading digits only", R"(<message><f value="2Gx"/></message>)",
                   "00 0C 00 00 00 00 00 00 00 02 09 E8"},
        EncodeCase{"value above 32 bits saturates", R"(<message><f type="16-bits" value="123456789"/></message>)",
                   "00 0D 00 00 00 00 00 00 00 FF FF 08 EA"},
        EncodeCase{"char takes the first character", R"(<message><f type="char" value="Hi"/></message>)",
                   "00 0C 00 00 00 00 00 00 00 48 09 A2"},
        EncodeCase{"char without value is ?", R"(<message><f type="char"/></message>)",
                   "00 0C 00 00 00 00 00 00 00 3F 09 AB"},
        EncodeCase{"empty char is 0", R"(<message><f type="char" value=""/></message>)",
                   "00 0C 00 00 00 00 00 00 00 00 09 EA"},
        EncodeCase{"string without terminator", R"(<message><f type="string" value="Hello"/></message>)",
                   "00 10 00 00 00 00 00 00 00 48 65 6C 6C 6F 0B EE"},
        EncodeCase{"type compared exactly", R"(<message><f type="8-Bits" value="5"/><f type="String"/></message>)",
                   "00 0B 00 00 00 00 00 00 00 08 EC"},
        EncodeCase{"comments and text are not fields",
                   "<message><!-- c --><f value=\"1\"/>text<?pi x?></message>", "00 0C 00 00 00 00 00 00 00 01 09 E9"},
        EncodeCase{"non-ASCII character in char", "<message><f type=\"char\" value=\"\xE9\"/></message>",
                   "00 0C 00 00 00 00 00 00 00 E9 09 01"}};
INSTANTIATE_TEST_SUITE_P(Fields, EncoderTest, ::testing::ValuesIn(kFieldCases));

// Of 25 letters only the first 20 are kept, A at byte 9 and T at byte 28, and the length byte
// reaches its maximum 31 = 9 + 20 + 2.
TEST(EncoderLimits, StringLongerThanTwentyKeepsItsFirstTwenty) {
    const std::string text = EncodeToText(R"(<message><f type="string" value="ABCDEFGHIJKLMNOPQRSTUVWXY"/></message>)");
    const auto bytes = test::BytesFromHex(text);
    ASSERT_EQ(bytes.size(), 31u);
    EXPECT_EQ(bytes[1], 31);
    EXPECT_EQ(bytes[9], 'A');
    EXPECT_EQ(bytes[28], 'T');
}

// Bytes 9 to 26 hold the eighteen 11s, so the 32-bit value only has room for its low bytes DD CC
// at 27 and 28, and the 77 and the string are dropped; byte 1 is masked with 1F because its upper
// bits carry acknowledge and ext.
TEST(EncoderLimits, FieldsBeyondTwentyBytesAreCutAtTheTwentiethByte) {
    // 18 bytes, then a 32-bit field of which only two bytes fit, then more.
    std::string xml = "<message>";
    for (int i = 0; i < 18; ++i) xml += "<f value=\"11\"/>";
    xml += R"(<f type="32-bits" value="AABBCCDD"/><f value="77"/><f type="string" value="zz"/></message>)";
    const auto bytes = test::BytesFromHex(EncodeToText(xml));
    ASSERT_EQ(bytes.size(), 31u);
    EXPECT_EQ(bytes[1] & 0x1F, 31);
    EXPECT_EQ(bytes[27], 0xDD);
    EXPECT_EQ(bytes[28], 0xCC);
    // The checksum covers the 29 logical bytes before it and is stored high byte first.
    const std::uint16_t sum = ComputeChecksum(bytes.data(), 29);
    EXPECT_EQ(bytes[29], sum >> 8);
    EXPECT_EQ(bytes[30], sum & 0xFF);
}

// A frame built from a document records the standard profile path with the platform's separator
// and no application profile; an empty document records kStandardProfilePath.
TEST(EncoderPaths, RecordsStandardProfileAndNoApplicationProfile) {
    const XmlDocumentPtr document = ParseXmlBytes("<message/>");
    const VondraV3Frame frame(*document);
#ifdef _WIN32
    EXPECT_EQ(frame.StandardProfile(), ".\\Profiles\\BrennicMessages_R0.7.xml");
#else
    EXPECT_EQ(frame.StandardProfile(), "./Profiles/BrennicMessages_R0.7.xml");
#endif
    EXPECT_EQ(frame.ApplicationProfile(), "");
    const VondraV3Frame empty{wxXmlDocument()};
    EXPECT_EQ(empty.StandardProfile(), kStandardProfilePath);
}

TEST(HeaderFrameBuilder, PlacesFieldsAndChecksum) {
    std::uint8_t frame[31] = {};
    const std::uint8_t parameters[20] = {0xAA, 0xBB};
    // Only two of the twenty parameter bytes are used because length 13 is 9 header bytes, 2
    // parameters and 2 checksum bytes; 13 shows in the low five bits of AD, and both addresses
    // come out low byte first.
    BuildHeaderFrame(frame, 0x40, 13, 5, 3, 0x1F, 0x12, 0xFFFFFE, 0x123456, parameters);
    const std::string text = HexBytesText(frame, 13);
    EXPECT_EQ(text.substr(0, 33), "40 AD 2F FE FF FF 56 34 12 AA BB ");
    const std::uint16_t sum = ComputeChecksum(frame, 11);
    EXPECT_EQ(frame[11], sum >> 8);
    EXPECT_EQ(frame[12], sum & 0xFF);
}

TEST(Checksum, EqualsSumOfWireBytes) {
    const auto logical = test::BytesFromHex("40 0B 00 01 00 00 02 00 00");
    // Inverted, the logical bytes are BF F4 FF FE FF FF FD FF FF, and
    // 191+244+255+254+255+255+253+255+255 = 2217 = 0x08A9; over zero bytes the sum is 0.
    EXPECT_EQ(ComputeChecksum(logical.data(), 9), 0x08A9);
    EXPECT_EQ(VondraV3Frame::ComputeChecksum(logical.data(), 0), 0);
}

}  // namespace
}  // namespace brennic
