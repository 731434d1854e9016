#include "program_folder.h"

#include <string>

#include <wx/filefn.h>
#include <wx/stdpaths.h>

#include "shared_data_folder.h"

namespace halvard {

wxString ProgramFolder() {
    const wxString beside = wxPathOnly(wxStandardPaths::Get().GetExecutablePath());
    // An installed program has no Profiles beside it: its profiles and
    // default.xml live in the shared data folder.
    const std::string own(beside.fn_str());
    if (!brennic::IsFolder(own + "/Profiles")) {
        const std::string shared = brennic::SharedDataFolder(own);
        if (brennic::IsFolder(shared + "/Profiles")) return wxString(shared.c_str(), *wxConvFileName);
    }
    return beside;
}

}  // namespace halvard
