// The plain reader either reads a text exactly as the full parser and the
// tree would, or declines it.
#include <gtest/gtest.h>

#include "codec/plain_message_reader.h"
#include "codec_test_util.h"

namespace brennic {
namespace {

TEST(PlainMessageReader, ReadsPlainTextsAsTheTreeDoes) {
    const std::string texts[] = {
        R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<message msg=\"41\" ack='1'>\n <f type=\"string\" "
        "value=\"a&amp;b&lt;c&gt;d&quot;e&apos;\"/>\n <f type = 'char' value = \"&lt;\"/>text\n</message >\n",
        R"(<?xml version="1.0"?><message><g><f value="7"/></g><f type="16-bits" value="0x12"/></message>)",
        R"(<frame msg="40"/>)",
    };
    for (const std::string& text : texts) {
        const auto plain = ReadPlainMessage(text);
        ASSERT_TRUE(plain.has_value()) << text;
        const XmlDocumentPtr tree = ParseXmlBytes(text);
        ASSERT_NE(tree, nullptr) << text;
        EXPECT_EQ(*plain, VondraV3Frame(*tree).GetFrame()) << text;
    }
}

TEST(PlainMessageReader, DeclinesAnythingBeyondPlainText) {
    const char* texts[] = {
        "<message a='1'b='2'/>",                    // attributes not parted by blanks
        "<message a='1' a='2'/>",                   // the same attribute twice
        "<message a='&#65;'/>",                     // character reference
        "<message a='x\ty'/>",                      // the parser normalises blanks in values
        "<message a='\xE9'/>",                      // beyond ASCII
        "<!-- c --><message/>",                     // comments
        "<message><![CDATA[x]]></message>",         // sections
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><message/>",
        " <?xml version=\"1.0\"?><message/>",       // a declaration not at the start
        "<message>]]></message>",
        "<message></massage>",
        "<message/><message/>",
        "<ns:message/>",
        "<message",
        "",
    };
    for (const char* text : texts) EXPECT_FALSE(ReadPlainMessage(text).has_value()) << text;
}

}  // namespace
}  // namespace brennic
