#include "toolkit_look.h"

#include <gtk/gtk.h>
#include <wx/font.h>
#include <wx/window.h>

namespace halvard {
namespace {

// The dialog places every control at a fixed position and size, on a grid
// drawn for a small font and slim widgets. GTK's default theme pads entries
// and buttons for touch screens: a 48-pixel node-ID field would show four of
// its six digits, a default-size entry would stand taller than the fixed
// 21-pixel ones beside it, drop-down lists would be 34 pixels tall, and the
// scroll bar sliders would not fit the short lists. The style below trims
// exactly those paddings and minimum sizes, so that controls take the height
// their text needs, the same whether or not they were on screen when they
// were measured.
constexpr const char* kCompactStyle =
    "entry { min-height: 0; padding: 2px 3px; }\n"
    "combobox button.combo { min-height: 0; padding-top: 3px; padding-bottom: 3px; }\n"
    "scrollbar slider { min-height: 16px; }\n"
    // Radio buttons stand 16 pixels apart: a smaller indicator without
    // padding keeps them from overlapping.
    "radiobutton, checkbutton { padding: 0; min-height: 0; }\n"
    "radio, check { min-width: 12px; min-height: 12px; margin: 1px 4px 1px 0; }\n"
    // Tooltips in the dialog's own size.
    "tooltip, tooltip * { font-size: 8pt; }\n";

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
