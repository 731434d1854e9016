// Writing a document as text: the declaration, one blank of indentation per
// level, UTF-8, byte for byte as wx's XML writer lays it out, but straight
// into bytes. wx's own writer passes every small piece through iconv, which
// made serialising most of the cost of a keystroke in the program.
#ifndef BRENNIC_CODEC_XML_WRITER_H
#define BRENNIC_CODEC_XML_WRITER_H

#include <string>

#include <wx/xml/xml.h>

namespace brennic {

// False, leaving out in an unspecified state, for documents this writer
// does not render exactly like wx (another encoding, a DOCTYPE, processing
// instructions): those go through wx's writer.
bool WriteXmlDocument(const wxXmlDocument& document, std::string& out);

// wx's own writer, for what WriteXmlDocument declines (and for tests).
std::string SaveXmlUtf8ThroughWx(const wxXmlDocument& document);

}  // namespace brennic

#endif
