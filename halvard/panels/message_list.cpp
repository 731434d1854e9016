/*
 * Collects the messages a user may compose by walking a profile's element tree depth first, and
 * reads a message's name and description attributes with fixed fallbacks.
 */
#include "message_list.h"

#include "attribute_text.h"
#include "brennic/codec/xml_support.h"

namespace halvard {

// Recursion depth is bounded by the loader's depth limit.
void AddMessages(wxXmlNode* node, std::vector<wxXmlNode*>& messages) {
    if (node == nullptr || node->GetType() != wxXML_ELEMENT_NODE) return;
    if (node->GetName() == wxS("message")) {
        const wxString name = MessageName(node);
        // The test is on substrings, so any name merely containing POST or ACK is skipped; a
        // nameless message reads as "NO_NAME" and is kept.
        if (!name.Contains(wxS("POST")) && !name.Contains(wxS("ACK"))) messages.push_back(node);
    }
    for (wxXmlNode* child = brennic::FirstElementChild(node); child != nullptr;
         child = brennic::NextElementSibling(child)) {
        AddMessages(child, messages);
    }
}

wxString MessageName(const wxXmlNode* message) {
    return AttributeText(message, "name", "NO_NAME");
}

wxString MessageDescription(const wxXmlNode* message) {
    return AttributeText(message, "description", "");
}

} // namespace halvard
