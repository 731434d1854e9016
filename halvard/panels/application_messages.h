// A page of application-specific messages: one message group of the chosen
// application profile.
#ifndef HALVARD_PANELS_APPLICATION_MESSAGES_H
#define HALVARD_PANELS_APPLICATION_MESSAGES_H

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

    void UpdateMessage();
    bool HasMessage() const { return composer_.HasMessage(); }

private:
    MessageComposer composer_;
};

#endif
