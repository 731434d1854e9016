#include "toolkit_setup.h"

#include "toolkit_look.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace halvard {
namespace {

// wx takes the trace masks from WXTRACE (e.g. WXTRACE=halvard) by itself.
void ShowTraceOnTerminalWhenAsked() {
    if (!wxGetEnv(wxS("WXTRACE"), nullptr)) return;
    // Release builds lower the log level below trace messages, and the
    // GUI's own log target keeps them to itself: asking for a trace means
    // wanting it on the terminal.
    wxLog::SetLogLevel(wxLOG_Max);
    delete wxLog::SetActiveTarget(new wxLogStderr());
}

}  // namespace

void PrepareToolkit() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    wxInitAllImageHandlers();
    InstallToolkitLook();
    ShowTraceOnTerminalWhenAsked();
}

}  // namespace halvard
