// The streaming encoder must build exactly the frame the tree builds, and
// leave to the tree whatever it does not take on.
#include <gtest/gtest.h>

#include "codec/message_stream.h"
#include "codec_test_util.h"

namespace brennic {
namespace {

// The frame the tree encoder builds, or nullopt when the library cannot parse the text, so the
// comparison runs only on text both accept.
std::optional<FrameBuilder::Record> TreeFrame(const std::string& text) {
    const XmlDocumentPtr document = ParseXmlBytes(text);
    if (!document) return std::nullopt;
    return VondraV3Frame(*document).GetFrame();
}

TEST(MessageStream, BuildsTheTreesFrame) {
    const std::string texts[] = {
        R"(<message msg="40" sourceaddress="000001" destinationaddress="000002"/>)",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<message msg=\"41\" ack=\"yes\" ext=\"7\" name=\"N\">\n"
        " <f type=\"16-bits\" value=\"1234\"/><!-- c --><f type=\"char\" value=\"\xE9t\xE9\"/>text\n"
        " <f type=\"string\" value=\"caf\xE9 &amp; &lt;more&gt;\"/><f type=\"32-bits\"/><g><f value=\"99\"/></g>\n"
        "</message>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><message><f type=\"char\" value=\"\xE9\"/></message>",
        R"(<!DOCTYPE message [<!ENTITY v "7F">]><message msg="&v;">&v;<f value="&v;"/></message>)",
        "<Message msg=\"40\"/>",
        "<message>" + std::string(300, 'x') + "</message>",
    };
    // The texts cover declarations, comments, stray text, a nested g element, Latin-1 input,
    // entities in attributes and content, a capital-M root that gives an empty frame, and long
    // text content.
    for (const std::string& text : texts) {
        const std::optional<FrameBuilder::Record> streamed = EncodeMessageText(text);
        ASSERT_TRUE(streamed.has_value()) << text;
        const std::optional<FrameBuilder::Record> tree = TreeFrame(text);
        ASSERT_TRUE(tree.has_value()) << text;
        EXPECT_EQ(*streamed, *tree) << text;
    }
}

TEST(MessageStream, LeavesToTheTreeWhatItDoesNotTakeOn) {
    std::string deep = "<message>";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    deep += "</message>";
    const char* texts[] = {"<message", "<message a=\"1\" a=\"2\"/>", "",
                           "<?xml version=\"1.0\" encoding=\"x-no-such\"?><message/>"};
    // Unparseable text, a repeated attribute, empty input, an unknown declared encoding and 300
    // nested levels all give nullopt, leaving those texts to the tree.
    for (const char* text : texts) EXPECT_FALSE(EncodeMessageText(text).has_value()) << text;
    EXPECT_FALSE(EncodeMessageText(deep).has_value());
}

}  // namespace
}  // namespace brennic
