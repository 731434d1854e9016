// Writing a document as text: the declaration, one blank of indentation per
// level, UTF-8, byte for byte as wx's XML writer lays it out, but straight
// into bytes. wx's own writer passes every small piece through iconv, which
// made serialising most of the cost of a keystroke in the program.
#ifndef BRENNIC_CODEC_XML_WRITER_H
#define BRENNIC_CODEC_XML_WRITER_H

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <wx/xml/xml.h>

namespace brennic {

// How the text of attribute values and text nodes is written.
enum class TextForm {
    // UTF-8, as wx writes it.
    Utf8,
    // The 8-bit form of the library's results: characters up to U+00FF are
    // taken as bytes (any other character as '?'); bytes that form UTF-8
    // stay as they are and every other byte above 0x7F becomes a character
    // reference. The text is then UTF-8 for any reader, and a reader that
    // takes it one character per byte, like the library, gets the same
    // bytes back. Names cannot hold references and no non-ASCII name reads
    // the same both ways: their non-ASCII characters become '_' (see
    // AsciiName). Comments and CDATA, which carry no values, are written in
    // UTF-8. The declaration says UTF-8, whatever the document was read from.
    Bytes,
};

// False, leaving out in an unspecified state, for a document without a
// root and, in UTF-8, for documents this writer does not render exactly
// like wx (another encoding, a DOCTYPE): those go through wx's writer.
bool WriteXmlDocument(const wxXmlDocument& document, std::string& out, TextForm form = TextForm::Utf8);

// A name as TextForm::Bytes writes it: every non-ASCII character as '_'.
std::string AsciiName(const wxString& name);

// The attribute names written into one element in TextForm::Bytes. Renaming
// can make two names equal, which XML forbids: the later one is left out.
class AttributeNames {
public:
    // False when the name was written already.
    bool Add(const std::string& name);
    // The name, or when it was written already (two names that differ only
    // beyond ASCII), the name with underscores appended until
    // it is new: every attribute keeps its value under a name of its own.
    std::string Unique(std::string name);

private:
    std::vector<std::string> plain_;
    std::unordered_set<std::string> seen_;
    bool anyRenamed_ = false;
};

// Appends 8-bit text (one character per byte) escaped as in TextForm::Bytes.
void AppendEscapedBytes(std::string& out, std::string_view bytes, bool attribute);

// wx's own writer, for what WriteXmlDocument declines (and for tests).
std::string SaveXmlUtf8ThroughWx(const wxXmlDocument& document);

}  // namespace brennic

#endif
