#include <gtest/gtest.h>

#include <string>

#include <wx/log.h>
#include <wx/mstream.h>

#include "codec/xml_support.h"
#include "codec/xml_tree_builder.h"

namespace brennic {
namespace {

// The tree wx's own loader builds, for comparison.
XmlDocumentPtr LoadThroughWx(const std::string& utf8) {
    wxLogNull quiet;
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    auto document = std::make_unique<wxXmlDocument>();
    if (!document->Load(stream, wxS("UTF-8")) || document->GetRoot() == nullptr) return nullptr;
    return document;
}

// Every node, attribute and line number, in order, as one text.
void Describe(const wxXmlNode* node, std::string& out) {
    for (; node != nullptr; node = node->GetNext()) {
        out += "[" + std::to_string(node->GetType()) + " " + std::to_string(node->GetLineNumber()) + " " +
               std::string(node->GetName().utf8_str()) + " {" + std::string(node->GetContent().utf8_str()) + "}";
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            out += " " + std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str());
        }
        Describe(node->GetChildren(), out);
        out += "]";
    }
}

std::string Describe(const wxXmlDocument& document) {
    std::string out = std::string(document.GetVersion().utf8_str()) + " " +
                      std::string(document.GetFileEncoding().utf8_str()) + " " +
                      std::string(document.GetDoctype().GetFullString().utf8_str()) + "\n";
    Describe(document.GetDocumentNode()->GetChildren(), out);
    return out;
}

TEST(XmlTreeBuilder, BuildsTheTreeWxBuilds) {
    const char* const documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m x=\"1\" y='2' z=\"&lt;&amp;&#233;\"/>",
        "<?xml version='1.1'?><m/>",
        "<!-- before --><?pi data?><m><!--in-->text<f a=\"b\"/>  \n  tail\n</m><!-- after -->",
        "<m>\n  <f/>\n  line one\n  line two &amp; more\n  <g/>\n</m>",
        "<m><![CDATA[ <raw> & ]]>after<![CDATA[]]>  <![CDATA[x]]></m>",
        "<!DOCTYPE m SYSTEM \"m.dtd\"><m/>",
        "<!DOCTYPE m PUBLIC \"-//x//y\" \"m.dtd\" [<!ENTITY e \"expanded\">]><m a=\"&e;\">&e; text</m>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m v=\"caf\xE9\"/>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><m v=\"\x80 \xE9\">\x93q\x94</m>",
        // Found by fuzzing: a converter that fails on a lone byte.
        "<?xml version=\"1.0\" encoding=\"windows1255\"?><m v=\"4\xE7\xE0\"/>",
        "<m>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</m>",
        "<m>&#10;&#x20;x</m>",
        "\xEF\xBB\xBF<m/>",
    };
    for (const char* text : documents) {
        const XmlDocumentPtr ours = BuildXmlTree(text, kMaxXmlDepth);
        const XmlDocumentPtr theirs = LoadThroughWx(text);
        ASSERT_NE(theirs, nullptr) << text;
        ASSERT_NE(ours, nullptr) << text;
        EXPECT_EQ(Describe(*ours), Describe(*theirs)) << text;
    }
}

// Bytes of a declared single-byte encoding become the characters that
// encoding gives them: windows-1255's E7 and E0 are HET and ALEF.
TEST(XmlTreeBuilder, SingleByteEncodingsMapEveryByte) {
    const XmlDocumentPtr document =
        BuildXmlTree("<?xml version=\"1.0\" encoding=\"windows-1255\"?><m v=\"\xE7\xE0\"/>", kMaxXmlDepth);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetRoot()->GetAttribute(wxS("v")), wxString(L"\u05D7\u05D0"));
}

TEST(XmlTreeBuilder, CopiesAsWxCopies) {
    const XmlDocumentPtr document = BuildXmlTree(
        "<!-- c --><m a=\"1\" b=\"2\">text<![CDATA[x]]><?pi d?><f c=\"3\"><g/>\n</f><!--x--></m>", kMaxXmlDepth);
    ASSERT_NE(document, nullptr);
    const wxXmlNode& root = *document->GetRoot();
    std::string ours, theirs;
    Describe(CopyXmlNode(root).get(), ours);
    const wxXmlNode wxCopy(root);
    Describe(&wxCopy, theirs);
    EXPECT_EQ(ours, theirs);
}

TEST(XmlTreeBuilder, RefusesWhatWxRefuses) {
    const char* const documents[] = {"", "<a>", "<a></b>", "<a/><b/>", "<a x='1' x='2'/>", "  ", "<!-- only -->"};
    for (const char* text : documents) {
        EXPECT_EQ(LoadThroughWx(text), nullptr) << text;
        EXPECT_EQ(BuildXmlTree(text, kMaxXmlDepth), nullptr) << text;
    }
    // wx reads this with a table of whatever its converter left behind.
    EXPECT_EQ(BuildXmlTree("<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>", kMaxXmlDepth), nullptr);
}

// The reproduction: 150,000 unclosed levels killed the caller with a stack
// overflow when wx tore down the partial tree.
TEST(XmlTreeBuilder, RefusesDeepNestingWhateverTheEnd) {
    std::string open = "<message msg=\"40\">";
    for (int i = 0; i < 150000; ++i) open += "<a>";
    std::string closed = open;
    for (int i = 0; i < 150000; ++i) closed += "</a>";
    closed += "</message>";
    for (const std::string& text : {open, closed, open + "</b>", open + "\xFF\xFE garbage", open.substr(0, 300000 + 7)}) {
        EXPECT_EQ(BuildXmlTree(text, kMaxXmlDepth), nullptr);
        EXPECT_EQ(ParseXmlBytes(text), nullptr);
    }
}

// The sizes that took seconds when the parse was quadratic (its time is
// measured in bench/xml_input_bench.cpp): one huge attribute, one huge text
// run, many short lines, many attributes. All arrive whole.
TEST(XmlTreeBuilder, LargeTextsArriveWhole) {
    const std::size_t size = 4u << 20;
    const XmlDocumentPtr attribute = ParseXmlBytes("<message x=\"" + std::string(size, 'a') + "\"/>");
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetRoot()->GetAttributes()->GetValue().length(), size);

    std::string lines = "<message>";
    const std::size_t lineCount = 1u << 19;
    for (std::size_t i = 0; i < lineCount; ++i) lines += "x\n";
    const XmlDocumentPtr text = ParseXmlBytes(lines + "</message>");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRoot()->GetNodeContent().length(), 2 * lineCount);

    std::string many = "<message";
    const int count = 20000;
    for (int i = 0; i < count; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    const XmlDocumentPtr attributes = ParseXmlBytes(many + "/>");
    ASSERT_NE(attributes, nullptr);
    int seen = 0;
    for (const wxXmlAttribute* a = attributes->GetRoot()->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetValue() != wxString::Format(wxS("%d"), seen++)) break;
    }
    EXPECT_EQ(seen, count);
}

}  // namespace
}  // namespace brennic
