// What a message page needs from the window that hosts its notebook: the
// page hands over every message it regenerates, addressing mode first.
#ifndef HALVARD_PANELS_MESSAGE_SINK_H
#define HALVARD_PANELS_MESSAGE_SINK_H

#include <wx/string.h>

class MessageSink {
public:
    // The message's "addressing" value, e.g. "P2P" or "P2P GROUP".
    virtual void SetAddressing(const wxString& allowedModes) = 0;
    // The message document as XML text.
    virtual void SetMessageXml(const wxString& messageXml) = 0;
    // Folder where default.xml is looked for.
    virtual wxString ProgramFolderPath() const = 0;

protected:
    ~MessageSink() = default;
};

#endif
