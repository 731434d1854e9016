// What the fixed pixel layout needs from the toolkit of the host: one file
// per toolkit (toolkit_look_gtk.cpp, toolkit_look_msw.cpp).
#ifndef HALVARD_APP_TOOLKIT_LOOK_H
#define HALVARD_APP_TOOLKIT_LOOK_H

class wxWindow;

namespace halvard {

// Called once from PrepareToolkit, before the first window exists.
void InstallToolkitLook();
// Gives the dialog the font its children inherit; call before creating them.
void ApplyDialogFont(wxWindow& dialog);

}  // namespace halvard

#endif
