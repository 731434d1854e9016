// Serialising a document on the keystroke path: the same text as the
// library's SaveXmlUtf8 (declaration, indentation step 1, UTF-8), written
// straight into bytes. wx's own writer converts every small piece it emits
// through iconv, which made serialising most of the cost of a keystroke.
#ifndef HALVARD_PANELS_XML_TEXT_H
#define HALVARD_PANELS_XML_TEXT_H

#include <string>

#include <wx/xml/xml.h>

namespace halvard {

// Empty when there is no root. Documents this writer does not know how to
// render exactly like wx (another encoding, a DOCTYPE, node kinds the dialog
// never builds) go through the library's writer instead.
std::string SaveXmlText(const wxXmlDocument& document);

}  // namespace halvard

#endif
