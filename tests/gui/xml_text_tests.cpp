// The dialog's own XML writer must give, byte for byte, what the library's
// writer gives: the request text goes to the trace and to the library.
#include <string>

#include "dialog_fixture.h"
#include "xml_text.h"

namespace {

TEST(XmlTextTest, WritesWhatTheLibraryWrites) {
    const char* const documents[] = {
        kStandardProfile,
        "<m a=\"x&lt;y&gt;&amp;&quot;'&#9;&#10;&#13;\" b=\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\" c=\"\"/>",
        "<m>text &lt; &amp; &gt; \"q\" 'a'&#13;\xC3\xA9<b/>tail<!-- note --><![CDATA[raw <x> & ]]><c>t</c></m>",
        "<m>\n  <a/>\n  loose text\n  <b><c/></b>\n</m>",
        "<?xml version=\"1.0\"?><!-- before --><m/>",
        "<?xml version=\"1.0\"?><?tool data?><m><?inner x?></m>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m a=\"\xE9\">\xE9</m>",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const brennic::XmlDocumentPtr document = brennic::ParseXmlUtf8(text);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(halvard::SaveXmlText(*document), brennic::SaveXmlUtf8(*document));
    }
}

// As the message pages build them: a copy of a message, values set in code.
TEST(XmlTextTest, WritesBuiltDocumentsAsTheLibraryDoes) {
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("message"));
    document.SetRoot(root);
    root->AddAttribute(wxS("name"), wxS("SET <\"all\">\t&\n\x00e9\x20ac"));
    auto* field = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxS("field"));
    field->AddAttribute(wxS("value"), wxS("0A"));
    new wxXmlNode(field, wxXML_TEXT_NODE, wxString(), wxS("a < b\r\n"));
    new wxXmlNode(root, wxXML_ELEMENT_NODE, wxS("empty"));
    EXPECT_EQ(halvard::SaveXmlText(document), brennic::SaveXmlUtf8(document));
    EXPECT_EQ(halvard::SaveXmlText(wxXmlDocument()), std::string());
}

}  // namespace
