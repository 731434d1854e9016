// Where an installed copy keeps what its programs and the library share:
// the sample profiles (Profiles/) and default.xml.
#ifndef BRENNIC_CODEC_SHARED_DATA_FOLDER_H
#define BRENNIC_CODEC_SHARED_DATA_FOLDER_H

#include <string>

namespace brennic {

// True when path names a folder (or a link to one).
bool IsFolder(const std::string& path);

// <programFolder>/../share/brennic when that is a folder, so that an
// installation moved as a whole keeps finding its files; otherwise the
// folder chosen when the project was configured (<prefix>/share/brennic),
// whether or not it exists. On Windows it is the program's folder itself.
// The result has no trailing separator.
std::string SharedDataFolder(const std::string& programFolder);

// The Profiles folder beside a program: <programFolder>/Profiles when that
// is a folder, else the shared folder's Profiles when that is one, else
// <programFolder>/Profiles all the same (so that what a program reports
// about a missing folder names the place it has always looked first).
std::string ProfilesFolderFor(const std::string& programFolder);

}  // namespace brennic

#endif
