/*
 * Builds the "Standard" page. It fetches the standard profile named by the application profile and
 * keeps that document alive in the page. The profile's messages are handed to a composer that is
 * built in the constructor.
 */
#include "brennic_profile_messages.h"

#include <vector>

#include "message_list.h"
#include "message_sink.h"
#include "standard_profile.h"

namespace {

wxString ProgramFolderOf(const wxWindow* page) {
    // When the grandparent is not a MessageSink, the profile is looked for relative to ".".
    const auto* sink = dynamic_cast<const MessageSink*>(page->GetGrandParent());
    return sink != nullptr ? sink->ProgramFolderPath() : wxString(wxS("."));
}

}  // namespace

BrennicProfileMessages::BrennicProfileMessages(wxWindow* parent, wxWindowID id,
                                               const wxPoint& position, const wxSize&,
                                               const wxXmlNode* applicationRoot)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      composer_(this, position, {"ID_SCROLLEDWINDOW_STANDARD", "ID_CHOICE_STANDARD_MESSAGES"}) {
    profileDocument_ = halvard::FetchStandardProfile(
        halvard::StandardProfileName(applicationRoot, ProgramFolderOf(this)));
    // If no profile is found, the page keeps an empty message list.
    if (!profileDocument_) return;
    std::vector<wxXmlNode*> messages;
    halvard::AddMessages(profileDocument_->GetRoot(), messages);
    composer_.SetMessages(messages);
}

void BrennicProfileMessages::UpdateMessage() {
    composer_.UpdateMessage();
}
