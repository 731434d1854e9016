#include "toolkit_look.h"

#include <gtk/gtk.h>
#include <wx/font.h>
#include <wx/window.h>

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

}  // namespace

void InstallToolkitLook() {
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, kCompactStyle, -1, nullptr)) {
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    g_object_unref(provider);
}

// The toolkit's default text is too large for the fixed pixel layout; the
// children inherit this font when it is set before they are created. The
// labels were laid out for a narrow face: a condensed one keeps
// "Sender Node ID" clear of its field (where it is missing, the default
// face is used).
void ApplyDialogFont(wxWindow& dialog) {
    constexpr int kDialogFontPoints = 8;
    constexpr const char* kDialogFontFace = "DejaVu Sans Condensed";
    dialog.SetFont(wxFont(kDialogFontPoints, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                          wxString::FromUTF8(kDialogFontFace)));
}

}  // namespace halvard
