#ifndef HALVARD_APP_PROGRAM_FOLDER_H
#define HALVARD_APP_PROGRAM_FOLDER_H

#include <wx/string.h>

namespace halvard {

// Folder of the running executable, without a trailing separator. The program
// reads its files relative to it, never relative to the working directory.
// When no Profiles folder sits beside the executable but the installed
// shared folder has one, that shared folder instead.
wxString ProgramFolder();

}  // namespace halvard

#endif
