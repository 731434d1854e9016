// The "Standard" page: the messages of the standard profile that goes with
// the chosen application profile.
#ifndef HALVARD_PANELS_BRENNIC_PROFILE_MESSAGES_H
#define HALVARD_PANELS_BRENNIC_PROFILE_MESSAGES_H

#include <wx/scrolwin.h>
#include <wx/xml/xml.h>

#include "brennic/codec/xml_support.h"
#include "message_composer.h"

class BrennicProfileMessages : public wxScrolledWindow {
public:
    // applicationRoot: the application profile's root, read for "standard";
    // not owned, it must outlive the page. size is not used: the page takes
    // its parent's size.
    BrennicProfileMessages(wxWindow* parent, wxWindowID id, const wxPoint& position,
                           const wxSize& size, const wxXmlNode* applicationRoot);

    void UpdateMessage();
    bool HasMessage() const { return composer_.HasMessage(); }

private:
    // Declared before the composer: the choice's entries point into it.
    brennic::XmlDocumentPtr profileDocument_;
    MessageComposer composer_;
};

#endif
