// The one way this project loads, walks and writes XML. Loading never opens
// a dialog or logs through wx, never asserts on bytes >= 0x80, takes time
// linear in the text, and refuses texts larger than kMaxXmlTextBytes and
// documents nested deeper than kMaxXmlDepth (wx destroys and writes trees
// recursively and crashes on very deep ones) before any tree deeper than
// that is built. A refused document is treated exactly like one that did
// not parse.
#ifndef BRENNIC_CODEC_XML_SUPPORT_H
#define BRENNIC_CODEC_XML_SUPPORT_H

#include <memory>
#include <string>
#include <string_view>

#include <wx/string.h>
#include <wx/xml/xml.h>

namespace brennic {

constexpr int kMaxXmlDepth = 256;
// Texts (and files, which are then not even read) larger than this are
// refused: no message, profile or node list comes anywhere near it.
constexpr std::size_t kMaxXmlTextBytes = 64u * 1024u * 1024u;

using XmlDocumentPtr = std::unique_ptr<wxXmlDocument>;

// Parses UTF-8 bytes. Null when the text is not well-formed, too deep or
// too large.
XmlDocumentPtr ParseXmlUtf8(std::string_view utf8);
// Parses 8-bit text taken one character per byte (bytes >= 0x80 stand for
// U+0080..U+00FF), the way message texts cross the library boundary.
XmlDocumentPtr ParseXmlBytes(std::string_view bytes);
// As ParseXmlBytes; when the text is refused, problem says where and why
// ("line 2, column 7: mismatched tag").
XmlDocumentPtr ParseXmlBytes(std::string_view bytes, std::string& problem);
// Loads a regular file; directories, FIFOs, devices and unreadable or huge
// files are refused without blocking.
XmlDocumentPtr LoadXmlFile(const std::string& path);

// Writes the document with its XML declaration and an indentation step of 1.
// Returns UTF-8, or an empty string when the document has no root.
std::string SaveXmlUtf8(const wxXmlDocument& document);
// The library's 8-bit form of a document (TextForm::Bytes in xml_writer.h):
// valid UTF-8 for any reader, the same characters up to U+00FF for the
// library's own reading, one per byte.
std::string SaveXmlBytes(const wxXmlDocument& document);

// 8-bit text of a wx string: characters up to U+00FF become one byte each,
// any other character becomes '?'.
std::string NarrowText(const wxString& text);
// A wx string from 8-bit text, one character per byte.
wxString WideText(std::string_view bytes);
// 8-bit text (one character per byte) as UTF-8.
std::string Utf8FromBytes(std::string_view bytes);
// The code point at pos of UTF-8 text; pos moves past it.
unsigned NextUtf8CodePoint(std::string_view utf8, std::size_t& pos);
// UTF-8 bytes to 8-bit text, as NarrowText.
std::string NarrowFromUtf8(std::string_view utf8);

// A deep copy of node and everything below it, as wxXmlNode's copy
// constructor makes, in time linear in the size (that one appends every
// child and attribute by walking the list so far).
std::unique_ptr<wxXmlNode> CopyXmlNode(const wxXmlNode& node);

// Element children only: comments, text and processing instructions inside
// an element never count as fields, messages, options or bits.
wxXmlNode* FirstElementChild(const wxXmlNode* node);
wxXmlNode* NextElementSibling(const wxXmlNode* node);
// Sets an attribute, replacing the value in place when the name is already
// there, so that an element never carries one name twice.
void SetXmlAttribute(wxXmlNode* node, const wxString& name, const wxString& value);
// Attribute text as std::string (8-bit, see NarrowText), or fallback.
std::string XmlAttribute(const wxXmlNode* node, const char* name, const char* fallback);

}  // namespace brennic

#endif
