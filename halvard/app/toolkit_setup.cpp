#include "toolkit_setup.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace halvard {
namespace {

// The dialog places every control at a fixed position and size. GTK's default
// theme pads entries so generously that a 48-pixel node-ID field shows only
// four of its six digits, and gives scroll bar sliders a minimum height that
// the 48- and 64-pixel lists cannot fit. Trimming exactly these two keeps the
// layout readable; a general min-height reset would squash default-size fields.
constexpr const char* kCompactStyle =
    "entry { padding-left: 2px; padding-right: 2px; }\n"
    "scrollbar slider { min-height: 16px; }\n";

void InstallCompactStyle() {
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, kCompactStyle, -1, nullptr)) {
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    g_object_unref(provider);
}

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
    InstallCompactStyle();
    ShowTraceOnTerminalWhenAsked();
}

}  // namespace halvard
