// A page of application-specific messages: one message group of the chosen
// application profile.
#ifndef HALVARD_PANELS_APPLICATION_MESSAGES_H
#define HALVARD_PANELS_APPLICATION_MESSAGES_H

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/xml/xml.h>

#include "message_composer.h"

class VondraV3ApplicationSpecificProfileMessages : public wxPanel {
public:
    // group: the message group element, or null for an empty page; not
    // owned, it must outlive the page. id and size are not used: the page
    // takes an id of its own and its parent's size.
    VondraV3ApplicationSpecificProfileMessages(wxWindow* parent, wxWindowID id,
                                               const wxPoint& position, const wxSize& size,
                                               wxXmlNode* group);

    // Builds the page's controls the first time: a page costs none until
    // it is shown or asked for its message.
    void UpdateMessage();
    bool HasMessage() const { return !messages_.empty(); }

private:
    MessageComposer& Composer();

    std::vector<wxXmlNode*> messages_;
    std::unique_ptr<MessageComposer> composer_;
};

#endif
