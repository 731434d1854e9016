/*
 * Loads the "rs485" icon group from the executable's resources.
 */
#include "program_icon.h"

namespace halvard {

wxIcon ProgramIcon() { return wxIcon(wxS("rs485"), wxBITMAP_TYPE_ICO_RESOURCE); }

}  // namespace halvard
