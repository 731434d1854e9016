/*
 * Chooses the Profiles folder the library reads. A named folder, held in one process-wide string,
 * overrides every lookup. Otherwise the program lookup searches beside the executable, and the
 * working lookup tries ./Profiles first.
 */
#include "profiles_folder.h"

#include <climits>
#include <cstdlib>

#include "host_files.h"
#include "profiles.h"
#include "shared_data_folder.h"

namespace brennic {
namespace {

std::string& NamedFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

bool SetNamedProfilesFolder(const std::string& folder) {
    if (folder.empty()) {
        NamedFolder().clear();
        return true;
    }
    if (!IsFolder(folder)) return false;
    // Kept absolute: a later change of working directory must not move it.
    const std::string absolute = AbsolutePath(folder);
    // When AbsolutePath yields an empty text, the folder is stored as given, still relative.
    NamedFolder() = absolute.empty() ? folder : absolute;
    return true;
}

std::string ProgramProfilesFolder() {
    if (!NamedFolder().empty()) return NamedFolder();
    return ProfilesFolderFor(ExecutableDirectory());
}

std::string WorkingProfilesFolder() {
    if (!NamedFolder().empty()) return NamedFolder();
    // This result stays relative, so it follows later changes of the working directory.
    if (IsFolder("./Profiles")) return "./Profiles";
    return ProgramProfilesFolder();
}

std::string StandardProfilePath() { return WorkingProfilesFolder() + "/" + kStandardProfileFile; }

}  // namespace brennic
