#include "toolkit_look.h"

namespace halvard {

// The native controls and the system's dialog font already fit the fixed
// pixel layout, which was drawn for them: nothing to adjust.
void InstallToolkitLook() {}

void ApplyDialogFont(wxWindow&) {}

}  // namespace halvard
