#include "toolkit_look.h"

#include <wx/font.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace halvard {

// The native controls fit the fixed pixel layout, which was drawn for them.
void InstallToolkitLook() {}

// The fixed layout leaves 78 pixels for "Sender Node ID" and 48 for six
// digits in a field. The system's message font (9-point Segoe UI) and the
// 8-point dialog face (Tahoma, under "MS Shell Dlg 2") both clip them; the
// dialog face at 7 points fits, as on GTK the condensed face does.
void ApplyDialogFont(wxWindow& dialog) {
    constexpr int kDialogFontPoints = 7;
    dialog.SetFont(wxFont(kDialogFontPoints, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                          wxS("MS Shell Dlg 2")));
}

// The native list box and scrolled window show whole rows and their scroll
// bar by themselves, and the native drop-down list is as wide as its control.
void FitListRows(wxListBox&) {}
void KeepScrollBarShown(wxWindow&) {}
// The native picture button draws its picture whole in the fixed size.
void FitPictureButton(wxBitmapButton&) {}
void ShortenLongEntries(wxChoice&, int) {}

// The native label draws its text at its top edge: lowering the text moves
// the label, which keeps its size.
void LowerLabelText(wxStaticText& label, int pixels) { label.Move(label.GetPosition() + wxPoint(0, pixels)); }

// The edit control's default margins leave a 48-pixel field too little room
// for six digits and the caret: typing the sixth scrolls the first out of
// sight. Six of the widest digit ("DDDDDD", 42 pixels in the dialog face)
// and the caret fit the 44 pixels inside the frame only without margins.
void CentreFieldText(wxTextCtrl& field) { field.SetMargins(0, 0); }
// The dialog face at 7 points fits the longest frame in the output field.
void FitFieldText(wxTextCtrl&, const wxString&) {}

}  // namespace halvard
