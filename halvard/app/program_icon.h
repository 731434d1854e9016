#ifndef HALVARD_APP_PROGRAM_ICON_H
#define HALVARD_APP_PROGRAM_ICON_H

#include <wx/icon.h>

namespace halvard {

// The program's icon, "rs485": on Windows the icon group of the executable,
// elsewhere the picture embedded under that name. Not IsOk when missing.
wxIcon ProgramIcon();

}  // namespace halvard

#endif
