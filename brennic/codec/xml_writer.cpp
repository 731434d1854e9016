#include "xml_writer.h"

#include <cstdint>

#include <wx/log.h>
#include <wx/sstream.h>

namespace brennic {
namespace {

enum class Escape { Text, Attribute };

// The markup wx escapes, and how: the reference, or null for characters
// written as they are.
const char* EscapeFor(std::uint32_t code, Escape mode) {
    switch (code) {
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '&': return "&amp;";
        case '\r': return "&#xD;";
        default: break;
    }
    if (mode == Escape::Attribute) {
        switch (code) {
            case '"': return "&quot;";
            case '\t': return "&#x9;";
            case '\n': return "&#xA;";
            default: break;
        }
    }
    return nullptr;
}

// Length of the UTF-8 sequence of an XML character at bytes[pos], or 0 when
// none starts there (stray, overlong, truncated, surrogate, beyond U+10FFFF,
// or U+FFFE/U+FFFF, which XML does not allow).
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
    else return 0;
    if (bytes.size() - pos < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

void AppendByteReference(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "&#x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
    out += ';';
}

void AppendEscapedWide(std::string& out, const wxString& text, Escape mode) {
    std::string bytes;
    bytes.reserve(text.length());
    for (const wxUniChar c : text) {
        const auto code = static_cast<std::uint32_t>(c.GetValue());
        bytes += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    AppendEscapedBytes(out, bytes, mode == Escape::Attribute);
}

// The text as UTF-8, escaped as wx escapes it. False for a code point that
// UTF-8 cannot carry; wx's writer decides what becomes of those.
bool AppendEscaped(std::string& out, const wxString& text, Escape mode) {
    for (const wxUniChar c : text) {
        const auto code = static_cast<std::uint32_t>(c.GetValue());
        if (const char* reference = EscapeFor(code, mode)) {
            out += reference;
            continue;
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
bool AppendText(std::string& out, const wxString& text, Escape mode, TextForm form) {
    if (form == TextForm::Utf8) return AppendEscaped(out, text, mode);
    AppendEscapedWide(out, text, mode);
    return true;
}

bool AppendName(std::string& out, const wxString& name, TextForm form) {
    if (form == TextForm::Utf8) return AppendRaw(out, name);
    out += AsciiName(name);
    return true;
}

bool AppendNode(std::string& out, const wxXmlNode& node, int indent, TextForm form) {
    switch (node.GetType()) {
        case wxXML_TEXT_NODE:
            if (node.GetNoConversion() && form == TextForm::Utf8) return false;
            return AppendText(out, node.GetContent(), Escape::Text, form);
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
        case wxXML_PI_NODE:
            out += "<?";
            if (!AppendName(out, node.GetName(), form)) return false;
            out += ' ';
            if (!AppendRaw(out, node.GetContent())) return false;
            out += "?>";
            return true;
        case wxXML_ELEMENT_NODE:
            break;
        default:
            return false;
    }
    out += '<';
    if (!AppendName(out, node.GetName(), form)) return false;
    AttributeNames written;
    for (const wxXmlAttribute* attribute = node.GetAttributes(); attribute != nullptr;
         attribute = attribute->GetNext()) {
        out += ' ';
        if (form == TextForm::Bytes) {
            out += written.Unique(AsciiName(attribute->GetName()));
        } else if (!AppendName(out, attribute->GetName(), form)) {
            return false;
        }
        out += "=\"";
        if (!AppendText(out, attribute->GetValue(), Escape::Attribute, form)) return false;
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
        if (!AppendNode(out, *child, indent + 1, form)) return false;
        last = child;
    }
    if (last->GetType() != wxXML_TEXT_NODE) AppendIndentation(out, indent);
    out += "</";
    if (!AppendName(out, node.GetName(), form)) return false;
    out += '>';
    return true;
}

// The version as the declaration gave it when it is one ("1." and digits).
// The loader reads the declaration as wx does, taking the character after
// "version=" for the quote, so a blank there (which XML allows) gives a
// version with a quote in it: written back it would end the attribute
// early (found by fuzzing).
std::string DeclaredVersion(const wxString& version) {
    const std::string text = AsciiName(version);
    const bool valid = text.size() > 2 && text.compare(0, 2, "1.") == 0 &&
                       text.find_first_not_of("0123456789", 2) == std::string::npos;
    return valid ? text : "1.0";
}

// The 8-bit form is UTF-8 whatever the document was read from, and says
// so; its DOCTYPE keeps the name and identifiers, as wx keeps them.
void AppendBytesDeclaration(std::string& out, const wxXmlDocument& document) {
    out += "<?xml version=\"" + DeclaredVersion(document.GetVersion()) + "\" encoding=\"UTF-8\"?>\n";
    if (document.GetDoctype().GetRootName().empty()) return;
    out += "<!DOCTYPE ";
    AppendRaw(out, document.GetDoctype().GetFullString());
    out += ">\n";
}

bool AppendDocument(std::string& out, const wxXmlDocument& document, TextForm form) {
    const wxXmlNode* top = document.GetDocumentNode();
    if (top == nullptr) return false;
    if (form == TextForm::Bytes) {
        AppendBytesDeclaration(out, document);
    } else {
        if (document.GetFileEncoding().CmpNoCase(wxS("UTF-8")) != 0) return false;
        if (!document.GetDoctype().GetRootName().empty()) return false;
        out += "<?xml version=\"";
        if (!AppendRaw(out, document.GetVersion())) return false;
        out += "\" encoding=\"";
        if (!AppendRaw(out, document.GetFileEncoding())) return false;
        out += "\"?>\n";
    }
    for (const wxXmlNode* node = top->GetChildren(); node != nullptr; node = node->GetNext()) {
        if (!AppendNode(out, *node, 0, form)) return false;
        out += '\n';
    }
    return true;
}

}  // namespace

bool WriteXmlDocument(const wxXmlDocument& document, std::string& out, TextForm form) {
    if (document.GetRoot() == nullptr) return false;
    out.reserve(out.size() + 1024);
    return AppendDocument(out, document, form);
}

std::string AsciiName(const wxString& name) {
    std::string out;
    out.reserve(name.length());
    for (const wxUniChar c : name) {
        const auto code = static_cast<std::uint32_t>(c.GetValue());
        out += code < 0x80 ? static_cast<char>(code) : '_';
    }
    return out;
}

bool AttributeNames::Add(const std::string& name) {
    // Names the parser gave are unique; only a renamed one can meet another.
    const bool renamed = name.find('_') != std::string::npos;
    if (!renamed && !anyRenamed_) {
        plain_.push_back(name);
        return true;
    }
    if (!anyRenamed_) {
        anyRenamed_ = true;
        seen_.insert(plain_.begin(), plain_.end());
    }
    return seen_.insert(name).second;
}

std::string AttributeNames::Unique(std::string name) {
    while (!Add(name)) name += '_';
    return name;
}

void AppendEscapedBytes(std::string& out, std::string_view bytes, bool attribute) {
    const Escape mode = attribute ? Escape::Attribute : Escape::Text;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (byte < 0x80) {
            const char* reference = EscapeFor(byte, mode);
            if (reference != nullptr) out += reference;
            else out += static_cast<char>(byte);
            ++pos;
        } else if (const std::size_t length = Utf8SequenceAt(bytes, pos)) {
            out.append(bytes.substr(pos, length));
            pos += length;
        } else {
            AppendByteReference(out, byte);
            ++pos;
        }
    }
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
