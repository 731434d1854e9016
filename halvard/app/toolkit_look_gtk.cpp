#include "toolkit_look.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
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
    // Tooltips in the dialog's own face and size (see ApplyDialogFont).
    "tooltip, tooltip * { font-family: \"DejaVu Sans Condensed\", sans-serif; font-size: 8pt; }\n"
    "tooltip.background { padding: 2px; }\n"
    // List rows no taller than their text needs (the tree view otherwise
    // makes room for expanders that a flat list never shows).
    "treeview.view { -GtkTreeView-vertical-separator: 0; -GtkTreeView-expander-size: 8; }\n";

// With one pixel above and below the text, a row is 15 pixels: the 48-pixel
// revision list shows three whole rows and the 64-pixel application list four.
constexpr int kListRowPadding = 1;

template <typename Visit>
void ForEachTextCell(GtkCellLayout* layout, Visit visit) {
    GList* cells = gtk_cell_layout_get_cells(layout);
    for (GList* cell = cells; cell != nullptr; cell = cell->next) {
        if (GTK_IS_CELL_RENDERER_TEXT(cell->data)) visit(G_OBJECT(cell->data));
    }
    g_list_free(cells);
}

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

void FitListRows(wxListBox& list) {
    GtkWidget* scrolled = list.m_widget;
    if (!GTK_IS_SCROLLED_WINDOW(scrolled)) return;
    // Overlay scroll bars stay hidden until the pointer moves over the list.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(scrolled));
    if (!GTK_IS_TREE_VIEW(view)) return;
    GList* columns = gtk_tree_view_get_columns(GTK_TREE_VIEW(view));
    for (GList* column = columns; column != nullptr; column = column->next) {
        ForEachTextCell(GTK_CELL_LAYOUT(column->data),
                        [](GObject* cell) { g_object_set(cell, "ypad", kListRowPadding, nullptr); });
    }
    g_list_free(columns);
}

void KeepScrollBarShown(wxWindow& scrolled) {
    // Overlay scroll bars stay hidden until the pointer reaches the edge.
    if (GTK_IS_SCROLLED_WINDOW(scrolled.m_widget)) {
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled.m_widget), FALSE);
    }
}

void FitPictureButton(wxBitmapButton& button) {
    // The theme pads a button for text; a picture button keeps its thin
    // frame and nothing more between frame and picture.
    constexpr int kFrame = 1;
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, "button { padding: 0; min-height: 0; min-width: 0; border-width: 1px; }",
                                        -1, nullptr)) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(button.m_widget), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    g_object_unref(provider);

    wxImage picture = button.GetBitmapLabel().ConvertToImage();
    if (!picture.IsOk()) return;
    if (picture.HasAlpha()) {
        int left = picture.GetWidth(), top = picture.GetHeight(), right = -1, bottom = -1;
        for (int y = 0; y < picture.GetHeight(); ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                if (picture.GetAlpha(x, y) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right >= left && bottom >= top) picture = picture.GetSubImage(wxRect(left, top, right - left + 1, bottom - top + 1));
    }
    const wxSize room = button.GetSize() - wxSize(2 * kFrame, 2 * kFrame);
    if (picture.GetWidth() > room.x || picture.GetHeight() > room.y) {
        const double scale = std::min(static_cast<double>(room.x) / picture.GetWidth(),
                                      static_cast<double>(room.y) / picture.GetHeight());
        picture.Rescale(std::max(1, static_cast<int>(picture.GetWidth() * scale)),
                        std::max(1, static_cast<int>(picture.GetHeight() * scale)), wxIMAGE_QUALITY_HIGH);
    }
    button.SetBitmapLabel(wxBitmap(picture));
}

void ShortenLongEntries(wxChoice& choice, int characters) {
    if (!GTK_IS_CELL_LAYOUT(choice.m_widget)) return;
    ForEachTextCell(GTK_CELL_LAYOUT(choice.m_widget), [characters](GObject* cell) {
        g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, "max-width-chars", characters, nullptr);
    });
}

void LowerLabelText(wxStaticText& label, int pixels) {
    gtk_widget_set_margin_top(label.m_widget, pixels);
    // The label keeps its place; its height now counts the margin.
    label.InvalidateBestSize();
    label.SetInitialSize();
}

void FitFieldText(wxTextCtrl& field, const wxString& widest) {
    // The compact entry style: 3 pixels of padding and a 1-pixel frame on
    // each side, and a pixel for the cursor.
    constexpr int kEntrySides = 2 * (3 + 1) + 1;
    constexpr int kSmallestPoints = 6;
    const int room = field.GetSize().x - kEntrySides;
    wxFont font = field.GetFont();
    // Whole points: the toolkit takes two fonts that round to the same
    // point size for the same font and would keep the old one.
    for (int points = font.GetPointSize(); points >= kSmallestPoints; --points) {
        font.SetPointSize(points);
        int width = 0;
        int height = 0;
        field.GetTextExtent(widest, &width, &height, nullptr, nullptr, &font);
        if (width <= room) break;
    }
    field.SetFont(font);
}

void CentreFieldText(wxTextCtrl& field) {
    if (GTK_IS_ENTRY(field.m_widget)) gtk_entry_set_alignment(GTK_ENTRY(field.m_widget), 0.5F);
}

}  // namespace halvard
