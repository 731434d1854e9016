/*
 * Wraps parsing and writing around BuildXmlTree and WriteXmlDocument, and converts between the
 * library's 8-bit text (one character per byte, U+0000..U+00FF), UTF-8 and wx strings. Byte texts
 * are widened to UTF-8 before parsing and narrowed back with '?' for characters above U+00FF. The
 * node helpers copy trees and link children and attributes through tail pointers, not wx's
 * per-append list walks.
 */
#include "xml_support.h"

#include "host_files.h"
#include "xml_tree_builder.h"
#include "xml_writer.h"


namespace brennic {
XmlDocumentPtr ParseXmlUtf8(std::string_view utf8) {
    if (utf8.size() > kMaxXmlTextBytes) return nullptr;
    return BuildXmlTree(utf8, kMaxXmlDepth);
}

std::string Utf8FromBytes(std::string_view bytes) {
    std::string utf8;
    // Each byte >= 0x80 becomes two UTF-8 bytes; the extra eighth only guesses the growth, and
    // appending handles the rest.
    utf8.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8 += c;
        } else {
            // Example: 0xE9 gives 0xC0|0x03 = 0xC3 and 0x80|0x29 = 0xA9, the UTF-8 bytes of
            // U+00E9.
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

unsigned NextUtf8CodePoint(std::string_view utf8, std::size_t& pos) {
    // The caller must keep pos below utf8.size(), because this first read is unchecked.
    const auto lead = static_cast<unsigned char>(utf8[pos++]);
    if (lead < 0x80) return lead;
    // The lead byte picks the count: 110xxxxx takes one continuation, 1110xxxx two, any other byte
    // >= 0x80 three.
    int continuation = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    unsigned code = continuation == 1 ? lead & 0x1Fu : continuation == 2 ? lead & 0x0Fu : lead & 0x07u;
    // A sequence cut short by the end of the text returns the bits gathered so far. Example: C3 A9
    // gives 0x03, then 0x03<<6 | 0x29 = 0xE9.
    for (; continuation > 0 && pos < utf8.size(); --continuation) {
        code = code << 6 | (static_cast<unsigned char>(utf8[pos++]) & 0x3Fu);
    }
    return code;
}

// The limit holds for the text as given: its UTF-8 form may be longer.
XmlDocumentPtr ParseXmlBytes(std::string_view bytes) {
    if (bytes.size() > kMaxXmlTextBytes) return nullptr;
    return BuildXmlTree(Utf8FromBytes(bytes), kMaxXmlDepth);
}

XmlDocumentPtr ParseXmlBytes(std::string_view bytes, std::string& problem) {
    if (bytes.size() > kMaxXmlTextBytes) {
        problem = "larger than 64 MiB";
        return nullptr;
    }
    XmlProblem where;
    XmlDocumentPtr document = BuildXmlTree(Utf8FromBytes(bytes), kMaxXmlDepth, &where);
    if (!document) {
        problem = "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) + ": " + where.reason;
    }
    return document;
}

XmlDocumentPtr LoadXmlFile(const std::string& path) {
    std::string content;
    std::uint64_t size = 0;
    // The size reported by the read is checked again, so a file larger than the limit is refused
    // rather than parsed from a partial read.
    if (!ReadRegularFile(path, kMaxXmlTextBytes, content, size) || size > kMaxXmlTextBytes) return nullptr;
    return ParseXmlUtf8(content);
}

std::string SaveXmlUtf8(const wxXmlDocument& document) {
    std::string text;
    if (WriteXmlDocument(document, text)) return text;
    return SaveXmlUtf8ThroughWx(document);
}

std::string SaveXmlBytes(const wxXmlDocument& document) {
    std::string text;
    if (!WriteXmlDocument(document, text, TextForm::Bytes)) text.clear();  // no root
    return text;
}

std::string NarrowText(const wxString& text) {
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        const auto code = static_cast<unsigned>(c.GetValue());
        // One byte per character, so U+00E9 becomes 0xE9 and U+20AC becomes '?'.
        out += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return out;
}

wxString WideText(std::string_view bytes) {
    wxString out;
    out.reserve(bytes.size());
    // The cast to unsigned char first keeps bytes >= 0x80 from becoming negative code points where
    // char is signed.
    for (char c : bytes) out += wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(c)));
    return out;
}

std::string NarrowFromUtf8(std::string_view utf8) {
    // Text we wrote ourselves: valid UTF-8, decoded without a detour
    // through wide strings.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const unsigned code = NextUtf8CodePoint(utf8, pos);
        out += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return out;
}

namespace {

wxXmlNode* CopyNode(const wxXmlNode& node) {
    auto* copy = new wxXmlNode(node.GetType(), node.GetName(), node.GetContent(), node.GetLineNumber());
    copy->SetNoConversion(node.GetNoConversion());
    wxXmlAttribute* lastAttribute = nullptr;
    for (const wxXmlAttribute* a = node.GetAttributes(); a != nullptr; a = a->GetNext()) {
        auto* attribute = new wxXmlAttribute(a->GetName(), a->GetValue());
        // Attributes are chained through a tail pointer, so each one links in constant time.
        if (lastAttribute != nullptr) lastAttribute->SetNext(attribute);
        else copy->SetAttributes(attribute);
        lastAttribute = attribute;
    }
    // Recursion as deep as the document, which loading bounds.
    wxXmlNode* lastChild = nullptr;
    for (const wxXmlNode* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
        wxXmlNode* childCopy = CopyNode(*child);
        // With the previous copy as anchor this appends without walking the list; a null anchor
        // puts the first copy into the still empty list.
        copy->InsertChildAfter(childCopy, lastChild);
        lastChild = childCopy;
    }
    return copy;
}

}  // namespace

// The caller owns the whole copied tree; deleting the root also frees its children and attributes.
std::unique_ptr<wxXmlNode> CopyXmlNode(const wxXmlNode& node) { return std::unique_ptr<wxXmlNode>(CopyNode(node)); }

wxXmlNode* FirstElementChild(const wxXmlNode* node) {
    wxXmlNode* child = node != nullptr ? node->GetChildren() : nullptr;
    while (child != nullptr && child->GetType() != wxXML_ELEMENT_NODE) child = child->GetNext();
    return child;
}

wxXmlNode* NextElementSibling(const wxXmlNode* node) {
    wxXmlNode* next = node != nullptr ? node->GetNext() : nullptr;
    while (next != nullptr && next->GetType() != wxXML_ELEMENT_NODE) next = next->GetNext();
    return next;
}

void SetXmlAttribute(wxXmlNode* node, const wxString& name, const wxString& value) {
    for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() == name) {
            a->SetValue(value);
            return;
        }
    }
    node->AddAttribute(name, value);
}

std::string XmlAttribute(const wxXmlNode* node, const char* name, const char* fallback) {
    wxString value;
    // The name is passed as UTF-8. A found value is narrowed, so its characters above U+00FF read
    // as '?'.
    if (node == nullptr || !node->GetAttribute(wxString::FromUTF8(name), &value)) return fallback;
    return NarrowText(value);
}

}  // namespace brennic
