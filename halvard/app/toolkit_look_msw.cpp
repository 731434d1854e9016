#include "toolkit_look.h"

namespace halvard {

// The native controls and the system's dialog font already fit the fixed
// pixel layout, which was drawn for them: nothing to adjust.
void InstallToolkitLook() {}

void ApplyDialogFont(wxWindow&) {}

// The native list box shows whole rows and its scroll bar by itself, and the
// native drop-down list is as wide as its control.
void FitListRows(wxListBox&) {}
void ShortenLongEntries(wxChoice&, int) {}
void LowerLabelText(wxStaticText&, int) {}
void CentreFieldText(wxTextCtrl&) {}

}  // namespace halvard
