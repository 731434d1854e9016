// How a checked entry shows its outcome.
#ifndef HALVARD_PANELS_VALIDITY_COLOUR_H
#define HALVARD_PANELS_VALIDITY_COLOUR_H

#include <wx/colour.h>

class wxWindow;

namespace halvard {

// The colour of an entry that fails its check.
const wxColour& InvalidColour();

// Red text for a failed check. A valid entry takes the toolkit's own text
// colours back instead of a fixed one: those are the window-text colour
// while the control is enabled and the toolkit's greyed look while it is
// disabled. Repaints without erasing.
void ShowValidity(wxWindow* control, bool valid);

} // namespace halvard

#endif
