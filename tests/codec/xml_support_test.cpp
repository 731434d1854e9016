/*
 * Tests the XML helpers. The parsers refuse malformed, invalid or too deeply nested text and keep
 * entity expansion small. LoadXmlFile loads only regular files, and SaveXmlBytes writes a
 * declared, indented text. The attribute helpers keep attribute order, and the element walkers
 * pass over nodes that are not elements.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codec/xml_support.h"
#include "temp_dir.h"

namespace brennic {
namespace {

// Builds depth nested a elements, all opened and then all closed, for probing the kMaxXmlDepth
// bound.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

TEST(XmlLoading, RefusesWhatDoesNotParse) {
    const char* refused[] = {
        "", "<a>", "<a x=\"1\" x=\"2\"/>", "<a></b>", "text only", "<a/><b/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"\xC3\"/>",  // invalid UTF-8
    };
    for (const char* text : refused) EXPECT_EQ(ParseXmlUtf8(text), nullptr) << text;
}

// Exactly kMaxXmlDepth levels parse and one more is refused. 200000 levels must also be refused
// and must not exhaust the stack.
TEST(XmlLoading, RefusesDeepNestingWithoutCrashing) {
    EXPECT_NE(ParseXmlUtf8(Nested(kMaxXmlDepth)), nullptr);
    EXPECT_EQ(ParseXmlUtf8(Nested(kMaxXmlDepth + 1)), nullptr);
    EXPECT_EQ(ParseXmlUtf8(Nested(200000)), nullptr);
}

// ParseXmlBytes takes bytes above ASCII as characters and keeps E9 and FF through XmlAttribute.
// NarrowText turns a character beyond the single-byte range into a question mark.
TEST(XmlLoading, BytesAboveAsciiAreCharactersNotErrors) {
    const XmlDocumentPtr document = ParseXmlBytes("<m v=\"caf\xE9\xFF\"/>");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(XmlAttribute(document->GetRoot(), "v", ""), "caf\xE9\xFF");
    EXPECT_EQ(NarrowText(wxString::FromUTF8("\xE2\x82\xAC")), "?");
}

// Ten levels of entities, each referring ten times to the one before, would expand e9 to 10^9
// copies of e0, that is 10^10 characters. The check applies only if the parse succeeds.
TEST(XmlLoading, EntityExpansionBombStaysSmall) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><b>&e9;</b>";
    // Either refused or kept unexpanded: never ten gigabytes of text.
    const XmlDocumentPtr document = ParseXmlUtf8(bomb);
    if (document) {
        EXPECT_LT(document->GetRoot()->GetNodeContent().length(), 1000u);
    }
}

// A folder, an empty path and a FIFO are refused. Opening a FIFO for reading with no writer
// blocks, so a hang here would mean the FIFO was opened.
TEST(XmlFiles, OnlyRegularReadableFilesLoad) {
    test::TempDir dir;
    EXPECT_NE(LoadXmlFile(dir.Write("ok.xml", "<ok/>")), nullptr);
    EXPECT_EQ(LoadXmlFile(dir.Path().string()), nullptr);
    EXPECT_EQ(LoadXmlFile(""), nullptr);
    const std::string fifo = (dir.Path() / "fifo.xml").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadXmlFile(fifo), nullptr);  // returns at once, no writer needed
}

// The child sits on its own line with a one-space indent and its escaped attribute intact, and an
// empty document saves as an empty string.
TEST(XmlWriting, SavesWithDeclarationAndIndentation) {
    const XmlDocumentPtr document = ParseXmlUtf8("<m a=\"1\"><f b=\"&lt;x&gt;\"/></m>");
    const std::string text = SaveXmlBytes(*document);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n <f b=\"&lt;x&gt;\"/>"), std::string::npos) << text;
    EXPECT_NE(ParseXmlBytes(text), nullptr);
    EXPECT_EQ(SaveXmlBytes(wxXmlDocument()), "");
}

// Setting an existing attribute keeps its place and a new one is appended, so the names read a, b,
// c. The element walkers step past the comment, text and processing instruction around f and g.
TEST(XmlAttributes, SetReplacesInPlaceAndOnlyElementsCount) {
    const XmlDocumentPtr document = ParseXmlUtf8("<m a=\"1\" b=\"2\"><!--c-->text<f/><?p?><g/></m>");
    wxXmlNode* root = document->GetRoot();
    SetXmlAttribute(root, "a", "9");
    SetXmlAttribute(root, "c", "3");
    std::string names;
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext()) names += NarrowText(a->GetName());
    EXPECT_EQ(names, "abc");
    EXPECT_EQ(XmlAttribute(root, "a", ""), "9");
    const wxXmlNode* f = FirstElementChild(root);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetName(), "f");
    EXPECT_EQ(NextElementSibling(f)->GetName(), "g");
    EXPECT_EQ(NextElementSibling(NextElementSibling(f)), nullptr);
}

}  // namespace
}  // namespace brennic
