#include "xml_writer.h"

#include <cstdint>

#include <wx/log.h>
#include <wx/sstream.h>

namespace brennic {
namespace {

enum class Escape { Text, Attribute };

// The text as UTF-8, escaped as wx escapes it. False for a code point that
// UTF-8 cannot carry; wx's writer decides what becomes of those.
bool AppendEscaped(std::string& out, const wxString& text, Escape mode) {
    for (const wxUniChar c : text) {
        const auto code = static_cast<std::uint32_t>(c.GetValue());
        switch (code) {
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '&': out += "&amp;"; continue;
            case '\r': out += "&#xD;"; continue;
            default: break;
        }
        if (mode == Escape::Attribute) {
            switch (code) {
                case '"': out += "&quot;"; continue;
                case '\t': out += "&#x9;"; continue;
                case '\n': out += "&#xA;"; continue;
                default: break;
            }
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            if (code >= 0xD800 && code <= 0xDFFF) return false;
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

// Names, comments and the like are written unescaped, as wx writes them.
bool AppendRaw(std::string& out, const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.length() == 0 && !text.empty()) return false;
    out.append(utf8.data(), utf8.length());
    return true;
}

void AppendIndentation(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
}

// Children are indented one step, text children excepted, and the closing
// tag follows a newline unless the last child is text: wx's layout.
bool AppendNode(std::string& out, const wxXmlNode& node, int indent) {
    switch (node.GetType()) {
        case wxXML_TEXT_NODE:
            if (node.GetNoConversion()) return false;
            return AppendEscaped(out, node.GetContent(), Escape::Text);
        case wxXML_CDATA_SECTION_NODE:
            out += "<![CDATA[";
            if (!AppendRaw(out, node.GetContent())) return false;
            out += "]]>";
            return true;
        case wxXML_COMMENT_NODE:
            out += "<!--";
            if (!AppendRaw(out, node.GetContent())) return false;
            out += "-->";
            return true;
        case wxXML_ELEMENT_NODE:
            break;
        default:
            return false;
    }
    out += '<';
    if (!AppendRaw(out, node.GetName())) return false;
    for (const wxXmlAttribute* attribute = node.GetAttributes(); attribute != nullptr;
         attribute = attribute->GetNext()) {
        out += ' ';
        if (!AppendRaw(out, attribute->GetName())) return false;
        out += "=\"";
        if (!AppendEscaped(out, attribute->GetValue(), Escape::Attribute)) return false;
        out += '"';
    }
    const wxXmlNode* child = node.GetChildren();
    if (child == nullptr) {
        out += "/>";
        return true;
    }
    out += '>';
    const wxXmlNode* last = nullptr;
    for (; child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_TEXT_NODE) AppendIndentation(out, indent + 1);
        if (!AppendNode(out, *child, indent + 1)) return false;
        last = child;
    }
    if (last->GetType() != wxXML_TEXT_NODE) AppendIndentation(out, indent);
    out += "</";
    if (!AppendRaw(out, node.GetName())) return false;
    out += '>';
    return true;
}

bool AppendDocument(std::string& out, const wxXmlDocument& document) {
    if (document.GetFileEncoding().CmpNoCase(wxS("UTF-8")) != 0) return false;
    if (!document.GetDoctype().GetRootName().empty()) return false;
    const wxXmlNode* top = document.GetDocumentNode();
    if (top == nullptr) return false;
    out += "<?xml version=\"";
    if (!AppendRaw(out, document.GetVersion())) return false;
    out += "\" encoding=\"";
    if (!AppendRaw(out, document.GetFileEncoding())) return false;
    out += "\"?>\n";
    for (const wxXmlNode* node = top->GetChildren(); node != nullptr; node = node->GetNext()) {
        if (!AppendNode(out, *node, 0)) return false;
        out += '\n';
    }
    return true;
}

}  // namespace

bool WriteXmlDocument(const wxXmlDocument& document, std::string& out) {
    if (document.GetRoot() == nullptr) return false;
    out.reserve(out.size() + 1024);
    return AppendDocument(out, document);
}

std::string SaveXmlUtf8ThroughWx(const wxXmlDocument& document) {
    if (document.GetRoot() == nullptr) return {};
    wxLogNull quiet;
    wxStringOutputStream stream(nullptr, wxConvUTF8);
    if (!document.Save(stream, 1)) return {};
    const wxScopedCharBuffer utf8 = stream.GetString().utf8_str();
    return std::string(utf8.data(), utf8.length());
}

}  // namespace brennic
