#ifndef HALVARD_PANELS_MESSAGE_LIST_H
#define HALVARD_PANELS_MESSAGE_LIST_H

#include <vector>

#include <wx/xml/xml.h>

namespace halvard {

// Appends node and every element below it, in document order, that is a
// message the user may compose: named "message" and whose "name" contains
// neither "POST" nor "ACK" (those are replies, never sent from here).
void AddMessages(wxXmlNode* node, std::vector<wxXmlNode*>& messages);

wxString MessageName(const wxXmlNode* message);
wxString MessageDescription(const wxXmlNode* message);

}  // namespace halvard

#endif
