/*
 * Builds an application-specific page from one message group. Each element child of the group is
 * handed to AddMessages in the constructor. The MessageComposer that holds the page's controls is
 * created only on the first UpdateMessage.
 */
#include "application_messages.h"

#include "brennic/codec/xml_support.h"
#include "message_list.h"

namespace {

const MessageComposer::WindowNames kWindowNames{"ID_SCROLLEDWINDOW_SPECIFIC", "ID_CHOICE_SPECIFIC_MESSAGES"};

}  // namespace

VondraV3ApplicationSpecificProfileMessages::VondraV3ApplicationSpecificProfileMessages(
    wxWindow* parent, wxWindowID, const wxPoint& position, const wxSize&, wxXmlNode* group)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    Move(position);
    // The page is made 10 pixels narrower and 50 shorter than its parent, the same margin the
    // composer uses for its hosts.
    SetSize(parent->GetSize() - wxSize(10, 50));
    if (group == nullptr) return;
    // The group element itself is a container, never a message.
    for (wxXmlNode* child = brennic::FirstElementChild(group); child != nullptr;
         child = brennic::NextElementSibling(child)) {
        halvard::AddMessages(child, messages_);
    }
}

MessageComposer& VondraV3ApplicationSpecificProfileMessages::Composer() {
    if (!composer_) {
        // With placeLater true, the composer does not move or resize the page, which the
        // constructor has already placed.
        composer_ = std::make_unique<MessageComposer>(this, GetPosition(), kWindowNames, true);
        composer_->SetMessages(messages_);
    }
    return *composer_;
}

void VondraV3ApplicationSpecificProfileMessages::UpdateMessage() {
    Composer().UpdateMessage();
}
