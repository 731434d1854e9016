#include "application_messages.h"

#include <vector>

#include "brennic/codec/xml_support.h"
#include "message_list.h"

VondraV3ApplicationSpecificProfileMessages::VondraV3ApplicationSpecificProfileMessages(
    wxWindow* parent, wxWindowID, const wxPoint& position, const wxSize&, wxXmlNode* group)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      composer_(this, position, {"ID_SCROLLEDWINDOW_SPECIFIC", "ID_CHOICE_SPECIFIC_MESSAGES"}) {
    if (group == nullptr) return;
    // The group element itself is a container, never a message.
    std::vector<wxXmlNode*> messages;
    for (wxXmlNode* child = brennic::FirstElementChild(group); child != nullptr;
         child = brennic::NextElementSibling(child)) {
        halvard::AddMessages(child, messages);
    }
    composer_.SetMessages(messages);
}

void VondraV3ApplicationSpecificProfileMessages::UpdateMessage() {
    composer_.UpdateMessage();
}
