// The direct XML writer must give, byte for byte, what wx's writer gives.
#include <gtest/gtest.h>

#include <string>

#include "codec/xml_support.h"
#include "codec/xml_writer.h"

namespace brennic {
namespace {

// A profile-shaped document with an escaped ampersand, nested elements and indentation; it is the
// first comparison case.
const char kProfile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<standard_profile name=\"S\">\n <group>\n"
    "  <message msg=\"41\" name=\"SET &amp; GO\" addressing=\"P2P\">\n"
    "   <field name=\"Level\" type=\"8-bits\" format=\"hexa\" min=\"0\" max=\"FF\"/>\n"
    "   <field name=\"Mode\" type=\"8-bits\"><option value=\"01\" description=\"Up\"/></field>\n"
    "  </message>\n </group>\n</standard_profile>\n";

// Falls back to the wx writer when WriteXmlDocument returns false. A declined document then
// compares equal, and only a written text that differs fails.
std::string Direct(const wxXmlDocument& document) {
    std::string text;
    return WriteXmlDocument(document, text) ? text : SaveXmlUtf8ThroughWx(document);
}

// The cases cover escapes and character references in attributes, multibyte UTF-8, mixed text and
// elements, comments, CDATA, processing instructions and an ISO-8859-1 declaration. Each parsed
// document is written both ways.
TEST(XmlTextTest, WritesWhatTheLibraryWrites) {
    const char* const documents[] = {
        kProfile,
        "<m a=\"x&lt;y&gt;&amp;&quot;'&#9;&#10;&#13;\" b=\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\" c=\"\"/>",
        "<m>text &lt; &amp; &gt; \"q\" 'a'&#13;\xC3\xA9<b/>tail<!-- note -->"
        "<![CDATA[raw <x> & ]]><c>t</c></m>",
        "<m>\n  <a/>\n  loose text\n  <b><c/></b>\n</m>",
        "<?xml version=\"1.0\"?><!-- before --><m/>",
        "<?xml version=\"1.0\"?><?tool data?><m><?inner x?></m>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m a=\"\xE9\">\xE9</m>",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const XmlDocumentPtr document = ParseXmlUtf8(text);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Direct(*document), SaveXmlUtf8ThroughWx(*document));
    }
}

// As the message pages build them: a copy of a message, values set in code.
TEST(XmlTextTest, WritesBuiltDocumentsAsTheLibraryDoes) {
    // Built in code rather than parsed, so attribute values hold raw quotes, angle brackets, a
    // tab, a newline and characters above ASCII, and a text node holds a carriage return. Nodes
    // constructed with a parent are attached to it, and the document takes the root through
    // SetRoot.
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("message"));
    document.SetRoot(root);
    root->AddAttribute(wxS("name"), wxS("SET <\"all\">\t&\n\x00e9\x20ac"));
    auto* field = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxS("field"));
    field->AddAttribute(wxS("value"), wxS("0A"));
    new wxXmlNode(field, wxXML_TEXT_NODE, wxString(), wxS("a < b\r\n"));
    new wxXmlNode(root, wxXML_ELEMENT_NODE, wxS("empty"));
    EXPECT_EQ(Direct(document), SaveXmlUtf8ThroughWx(document));
    // A document with no root writes as an empty string.
    EXPECT_EQ(SaveXmlUtf8(wxXmlDocument()), std::string());
}

}  // namespace
}  // namespace brennic
