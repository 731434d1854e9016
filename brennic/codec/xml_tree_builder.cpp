#include "xml_tree_builder.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <string>

#include <wx/strconv.h>

namespace brennic {
namespace {

struct TreeContext {
    XML_Parser parser = nullptr;
    int maxDepth = 0;
    int depth = 0;
    bool stopped = false;
    wxXmlNode* node = nullptr;       // the element being filled (at first the document node)
    wxXmlNode* lastChild = nullptr;  // its last child so far
    wxXmlNode* text = nullptr;       // the text or CDATA node that takes character data
    std::string pendingText;         // that node's content, stored when its run ends
    wxString version;
    wxString encoding = wxS("UTF-8");
    wxXmlDoctype doctype;
};

wxString FromUtf8(const char* text) { return text != nullptr ? wxString::FromUTF8Unchecked(text) : wxString(); }

int Line(const TreeContext& context) { return static_cast<int>(XML_GetCurrentLineNumber(context.parser)); }

void StoreText(TreeContext& context) {
    if (context.text != nullptr && !context.pendingText.empty()) {
        context.text->SetContent(wxString::FromUTF8Unchecked(context.pendingText.data(), context.pendingText.size()));
    }
    context.pendingText.clear();
}

void EndTextRun(TreeContext& context) {
    StoreText(context);
    context.text = nullptr;
}

void Append(TreeContext& context, wxXmlNode* child) {
    context.node->InsertChildAfter(child, context.lastChild);
    context.lastChild = child;
}

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& context = *static_cast<TreeContext*>(data);
    if (context.stopped) return;
    if (++context.depth > context.maxDepth) {
        context.stopped = true;
        XML_StopParser(context.parser, XML_FALSE);
        return;
    }
    EndTextRun(context);
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, FromUtf8(name), wxString(), Line(context));
    // Linked in order through a tail pointer: wx's AddAttribute walks the
    // list for every attribute.
    wxXmlAttribute* last = nullptr;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        auto* attribute = new wxXmlAttribute(FromUtf8(attributes[i]), FromUtf8(attributes[i + 1]));
        if (last != nullptr) last->SetNext(attribute);
        else element->SetAttributes(attribute);
        last = attribute;
    }
    Append(context, element);
    context.node = element;
    context.lastChild = nullptr;
}

void XMLCALL OnEndElement(void* data, const XML_Char*) {
    auto& context = *static_cast<TreeContext*>(data);
    if (context.stopped) return;
    EndTextRun(context);
    --context.depth;
    context.lastChild = context.node;
    context.node = context.node->GetParent();
}

bool WhiteOnly(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// expat reports a run of text in pieces (at line ends, references, buffer
// ends). As in wx's loader, a run whose first piece is blank only is
// dropped piece by piece until a piece with other characters starts a node.
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto& context = *static_cast<TreeContext*>(data);
    if (context.stopped) return;
    if (context.text == nullptr) {
        if (WhiteOnly(text, length)) return;
        auto* node = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString(), Line(context));
        Append(context, node);
        context.text = node;
    }
    context.pendingText.append(text, static_cast<std::size_t>(length));
}

void XMLCALL OnStartCdata(void* data) {
    auto& context = *static_cast<TreeContext*>(data);
    if (context.stopped) return;
    EndTextRun(context);
    auto* node = new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), wxString(), Line(context));
    Append(context, node);
    context.text = node;
}

void XMLCALL OnEndCdata(void* data) {
    auto& context = *static_cast<TreeContext*>(data);
    if (!context.stopped) EndTextRun(context);
}

void XMLCALL OnComment(void* data, const XML_Char* text) {
    auto& context = *static_cast<TreeContext*>(data);
    if (context.stopped) return;
    EndTextRun(context);
    Append(context, new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), FromUtf8(text), Line(context)));
}

void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    auto& context = *static_cast<TreeContext*>(data);
    if (context.stopped) return;
    EndTextRun(context);
    Append(context, new wxXmlNode(wxXML_PI_NODE, FromUtf8(target), FromUtf8(text), Line(context)));
}

void XMLCALL OnStartDoctype(void* data, const XML_Char* name, const XML_Char* systemId, const XML_Char* publicId,
                            int) {
    auto& context = *static_cast<TreeContext*>(data);
    context.doctype = wxXmlDoctype(FromUtf8(name), FromUtf8(systemId), FromUtf8(publicId));
}

void XMLCALL OnEndDoctype(void*) {}

// The text between the quotes after key= in the declaration, read the way
// wx's loader reads it: the character after '=' is taken as the quote.
void ReadDeclared(const std::string& declaration, const char* key, wxString& value) {
    const std::size_t at = declaration.find(key);
    if (at == std::string::npos) return;
    const std::size_t quote = at + std::strlen(key);
    if (quote >= declaration.size()) return;
    const std::size_t start = quote + 1;
    const std::size_t end = declaration.find(declaration[quote], start);
    value = wxString::FromUTF8Unchecked(declaration.substr(start, end == std::string::npos ? end : end - start));
}

// Everything else goes here: the XML declaration among it. Being set also
// keeps expat from expanding entity references in content, as in wx.
void XMLCALL OnDefault(void* data, const XML_Char* text, int length) {
    if (length <= 6 || std::memcmp(text, "<?xml ", 6) != 0) return;
    auto& context = *static_cast<TreeContext*>(data);
    const std::string declaration(text, static_cast<std::size_t>(length));
    ReadDeclared(declaration, "encoding=", context.encoding);
    ReadDeclared(declaration, "version=", context.version);
}

// A declared single-byte encoding expat does not know itself, mapped
// through wx's converters as wx's loader does; bytes it cannot map are
// errors in the text.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    wxCSConv converter(wxString::FromUTF8Unchecked(name));
    if (!converter.IsOk()) return XML_STATUS_ERROR;
    info->map[0] = 0;
    for (int byte = 1; byte < 256; ++byte) {
        // The byte with its terminating NUL: some converters (iconv's) fail
        // on a lone byte and would leave every byte unmapped.
        const char in[2] = {static_cast<char>(byte), '\0'};
        wchar_t out[4] = {};
        const std::size_t n = converter.ToWChar(out, 4, in, 2);
        info->map[byte] = n == 2 && out[1] == L'\0' ? static_cast<int>(out[0]) : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

void SetHandlers(XML_Parser parser, TreeContext& context) {
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCdataSectionHandler(parser, OnStartCdata, OnEndCdata);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnProcessingInstruction);
    XML_SetDoctypeDeclHandler(parser, OnStartDoctype, OnEndDoctype);
    XML_SetDefaultHandler(parser, OnDefault);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
}

}  // namespace

std::unique_ptr<wxXmlDocument> BuildXmlTree(std::string_view utf8, int maxDepth, XmlProblem* problem) {
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) return nullptr;
    std::unique_ptr<wxXmlNode> top = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString());
    TreeContext context;
    context.parser = parser;
    context.maxDepth = maxDepth;
    context.node = top.get();
    SetHandlers(parser, context);
    const XML_Status status = XML_Parse(parser, utf8.data(), static_cast<int>(utf8.size()), XML_TRUE);
    if ((status != XML_STATUS_OK || context.stopped) && problem != nullptr) {
        problem->line = XML_GetCurrentLineNumber(parser);
        problem->column = XML_GetCurrentColumnNumber(parser) + 1;
        problem->reason = context.stopped ? "elements nested deeper than " + std::to_string(maxDepth) + " levels"
                                          : XML_ErrorString(XML_GetErrorCode(parser));
    }
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK || context.stopped) return nullptr;
    StoreText(context);

    auto document = std::make_unique<wxXmlDocument>();
    if (!context.version.empty()) document->SetVersion(context.version);
    if (!context.encoding.empty()) document->SetFileEncoding(context.encoding);
    document->SetDocumentNode(top.release());
    document->SetDoctype(context.doctype);
    if (document->GetRoot() == nullptr) {
        if (problem != nullptr) *problem = {1, 1, "no root element"};
        return nullptr;
    }
    return document;
}

}  // namespace brennic
