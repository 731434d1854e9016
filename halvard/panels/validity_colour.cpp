/*
 * Shows a checked control's outcome by turning its text red on failure or restoring the toolkit's
 * colour.
 */
#include "validity_colour.h"

#include <wx/window.h>

namespace halvard {

const wxColour& InvalidColour() {
    static const wxColour red(255, 0, 0);
    return red;
}

void ShowValidity(wxWindow* control, bool valid) {
    control->SetForegroundColour(valid ? wxNullColour : InvalidColour());
    control->Refresh(false);
}

} // namespace halvard
