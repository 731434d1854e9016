// Decoded text is UTF-8 that a strict reader other than ours accepts
// (Python's, on expat), and reading it back through the library gives the
// frame's bytes again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <expat.h>

#include "codec/profiles.h"
#include "codec/send.h"
#include "codec_test_util.h"
#include "temp_dir.h"

namespace brennic {
namespace {

// What Python's XML parser makes of each text: "ERROR ..." when it refuses
// it, else the hex of the UTF-8 of each field's value, one per line. One
// interpreter for all texts: starting it is the slow part.
std::vector<std::string> PythonReads(const std::vector<std::string>& texts) {
    test::TempDir dir;
    std::string command =
        "python3 -c \"import sys, xml.etree.ElementTree as T\n"
        "for name in sys.argv[1:]:\n"
        "    try:\n"
        "        root = T.parse(name).getroot()\n"
        "        print(' '.join(f.get('value', '').encode('utf-8').hex().upper() for f in root))\n"
        "    except T.ParseError as e:\n"
        "        print('ERROR', e)\" ";
    for (std::size_t i = 0; i < texts.size(); ++i) command += dir.Write(std::to_string(i) + ".xml", texts[i]) + " ";
    std::vector<std::string> lines;
    if (FILE* pipe = ::popen((command + "2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        ::pclose(pipe);
    }
    return lines;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) hex += HexBytesText(&c, 1).substr(0, 2);
    return hex;
}

// The reproduction: a Latin-1 letter put on the wire by the encoder
// came back as a lone byte under encoding="UTF-8".
TEST(DecodedUtf8, LatinOneLetterReadsInPythonAndEncodesBackToTheSameFrame) {
    const char message[] =
        "<message msg=\"61\" sourcenodetype=\"2\" sourceaddress=\"1A2B3C\" destinationaddress=\"FFFFFE\">"
        "<field type=\"string\" size=\"16\" value=\"K&#252;che\"/></message>";
    const auto frame = EncodeText(message);
    ASSERT_TRUE(frame);
    ASSERT_EQ((*frame)[10], 0xFC);
    const std::string text = DecodeFrameText(frame->data(), kStandardProfilePath, kStandardProfilePath);
    EXPECT_NE(text.find("value=\"K&#xFC;che\""), std::string::npos) << text;
    EXPECT_EQ(PythonReads({text}), std::vector<std::string>{Hex("K\xC3\xBC" "che")});
    EXPECT_EQ(EncodeText(text.c_str()), frame);
}

// Every kind of byte run a string field can hold, under a definition whose
// names and texts are not ASCII either.
TEST(DecodedUtf8, EveryByteRunReadsInPythonAndComesBackWhole) {
    test::TempDir dir;
    const std::string profile = dir.Write(
        "p.xml", "<profile><message msg=\"81\" descr\xC3\xADption=\"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\">"
                 "<f\xC3\xBC type=\"string\" size=\"16\" gr\xC3\xB6\xC3\x9F" "e=\"1\" gr__e=\"2\"/></message></profile>");
    struct Case {
        const char* bytes;  // up to 16, as the field holds them
        const char* python;  // the value Python reads, as UTF-8 hex
    };
    const Case cases[] = {
        {"K\xFC" "che", "4BC3BC636865"},                    // Latin-1: a reference
        {"K\xC3\xBC" "che", "4BC3BC636865"},                // UTF-8 already: as it is
        {"\xF0\x9F\x98\x80 \xE2\x82\xAC", "F09F988020E282AC"},
        {"\x80\xFF", "C280C3BF"},                           // C1 control, lone byte
        {"\xC3", "C383"},                                   // sequence cut short
        {"\xE2\x82", "C3A2C282"},
        {"\xC0\x80", "C380C280"},                           // overlong
        {"\xED\xA0\x80", "C3ADC2A0C280"},                   // surrogate
        {"\xEF\xBF\xBE", "C3AFC2BFC2BE"},                   // U+FFFE: no XML character
        {"<&\"'>\t\r\n", "3C2622273E090D0A"},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        const std::string bytes = c.bytes;
        std::string hex = "81 1B 00 01 00 00 02 00 00";
        for (unsigned char byte : bytes) hex += " " + HexBytesText(&byte, 1).substr(0, 2);
        const auto frame = test::FrameFromHex(hex);
        texts.push_back(DecodeFrameText(frame.data(), profile, profile));

        const auto again = EncodeText(texts.back().c_str());
        ASSERT_TRUE(again) << texts.back();
        EXPECT_EQ(std::string(again->begin() + 9, again->begin() + 9 + bytes.size()), bytes) << texts.back();
    }
    const std::vector<std::string> read = PythonReads(texts);
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(read[i], cases[i].python) << texts[i];
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

bool ExpatAccepts(const std::string& text) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// Profiles served as text come in the same form, whatever encoding or
// DOCTYPE the file had: the text says UTF-8 and is.
TEST(LibraryTexts, DeclareUtf8AndAreWhateverTheSourceEncoding) {
    const char* const documents[] = {
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><m v=\"\x80 caf\xE9\">\x93q\x94</m>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m v=\"\xFC\"><f\xE9/></m>",
        "<!DOCTYPE m SYSTEM \"m.dtd\"><m v=\"\xC3\xBC\"/>",
    };
    for (const char* document : documents) {
        const XmlDocumentPtr parsed = ParseXmlUtf8(document);
        ASSERT_NE(parsed, nullptr) << document;
        const std::string text = SaveXmlBytes(*parsed);
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << text;
        EXPECT_TRUE(ExpatAccepts(text)) << text;
        const XmlDocumentPtr again = ParseXmlBytes(text);
        ASSERT_NE(again, nullptr) << text;
        EXPECT_EQ(XmlAttribute(again->GetRoot(), "v", ""), XmlAttribute(parsed->GetRoot(), "v", "")) << text;
    }
}

}  // namespace
}  // namespace brennic
