#include "program_folder.h"

#include <wx/filefn.h>
#include <wx/stdpaths.h>

namespace halvard {

wxString ProgramFolder() {
    return wxPathOnly(wxStandardPaths::Get().GetExecutablePath());
}

}  // namespace halvard
