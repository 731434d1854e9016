#include "shared_data_folder.h"

#include "host_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#ifndef BRENNIC_SHARED_DATA_DIR
#define BRENNIC_SHARED_DATA_DIR "/usr/local/share/brennic"
#endif

namespace brennic {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string SharedDataFolder(const std::string& programFolder) {
#if defined(_WIN32)
    // A Windows installation keeps everything in the program's own folder;
    // a folder compiled in for another system's layout means nothing here.
    return programFolder.empty() ? std::string(".") : programFolder;
#else
    if (!programFolder.empty()) {
        const std::string beside = programFolder + "/../share/brennic";
        if (IsFolder(beside)) {
            // Reported in messages and logs: show where it really is.
            const std::string absolute = AbsolutePath(beside);
            return absolute.empty() ? beside : absolute;
        }
    }
    return BRENNIC_SHARED_DATA_DIR;
#endif
}

std::string ProfilesFolderFor(const std::string& programFolder) {
    const std::string beside = programFolder + kPathSeparator + "Profiles";
    if (IsFolder(beside)) return beside;
    const std::string shared = SharedDataFolder(programFolder) + kPathSeparator + "Profiles";
    if (IsFolder(shared)) return shared;
    return beside;
}

}  // namespace brennic
