// What the fixed pixel layout needs from the toolkit of the host: one file
// per toolkit (toolkit_look_gtk.cpp, toolkit_look_msw.cpp).
#ifndef HALVARD_APP_TOOLKIT_LOOK_H
#define HALVARD_APP_TOOLKIT_LOOK_H

#include <wx/string.h>

class wxBitmapButton;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace halvard {

// Called once from PrepareToolkit, before the first window exists.
void InstallToolkitLook();
// Gives the dialog the font its children inherit; call before creating them.
void ApplyDialogFont(wxWindow& dialog);

// A fixed-size list shows whole rows and always shows its scroll bar when it
// holds more than fits: a user must see that there is a further entry.
void FitListRows(wxListBox& list);
// A scrolled page shows its scroll bar whenever it holds more than it shows,
// not only while the pointer is over its edge.
void KeepScrollBarShown(wxWindow& scrolled);
// Shows the whole of a picture button's picture inside the button's fixed
// size: the picture's transparent margin trimmed, and where the toolkit's
// button frame leaves less room than the picture needs, the picture scaled
// down to that room.
void FitPictureButton(wxBitmapButton& button);
// Makes the widest text the field must show whole (`widest`) fit its fixed
// width: the field's font is made smaller, a point at a time, until it does.
void FitFieldText(wxTextCtrl& field, const wxString& widest);
// Cuts entries longer than `characters` in the middle, in the control and in
// its popup, so that no entry pushes the popup off the screen.
void ShortenLongEntries(wxChoice& choice, int characters);
// Moves a label's text down by `pixels` inside its fixed place: to line it
// up with the field beside it, or to keep it clear of the control above.
void LowerLabelText(wxStaticText& label, int pixels);
// Centres a short fixed-width value in its field, with even margins.
void CentreFieldText(wxTextCtrl& field);

}  // namespace halvard

#endif
