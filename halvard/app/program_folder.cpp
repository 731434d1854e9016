#include "program_folder.h"

#include <string>

#include <wx/filefn.h>
#include <wx/stdpaths.h>

#include "library_path.h"
#include "shared_data_folder.h"

namespace halvard {

wxString ProgramFolder() {
    const wxString beside = wxPathOnly(wxStandardPaths::Get().GetExecutablePath());
    // An installed program has no Profiles beside it: its profiles and
    // default.xml live in the shared data folder.
    const std::string own = LibraryPath(beside);
    if (!brennic::IsFolder(own + "/Profiles")) {
        const std::string shared = brennic::SharedDataFolder(own);
        if (brennic::IsFolder(shared + "/Profiles")) return FromLibraryPath(shared);
    }
    return beside;
}

}  // namespace halvard
