// Which Profiles folder the library reads. A caller may name one
// (BRENNIC_SetProfilesFolder); until it does, node-type profiles and the
// virtual node list are looked for beside the executable, and the standard
// profile and named profile files in the working directory's Profiles, each
// falling back to the installed sample profiles when its folder is missing.
#ifndef BRENNIC_CODEC_PROFILES_FOLDER_H
#define BRENNIC_CODEC_PROFILES_FOLDER_H

#include <string>

namespace brennic {

// Names the folder every lookup uses from now on. False, with the setting
// unchanged, when folder is not a folder. An empty text forgets the setting.
bool SetNamedProfilesFolder(const std::string& folder);

// The named folder; else Profiles beside the executable; else the installed
// Profiles (see ProfilesFolderFor). No trailing separator.
std::string ProgramProfilesFolder();
// The named folder; else ./Profiles when it is a folder; else
// ProgramProfilesFolder(), so that a program started from any folder still
// finds the profiles it was installed with.
std::string WorkingProfilesFolder();
// The standard message profile in WorkingProfilesFolder().
std::string StandardProfilePath();

}  // namespace brennic

#endif
