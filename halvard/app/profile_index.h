// What each file of the Profiles folder told when it was last parsed, so
// that choosing an application or a revision re-reads only the files that
// changed on disk since.
#ifndef HALVARD_APP_PROFILE_INDEX_H
#define HALVARD_APP_PROFILE_INDEX_H

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "brennic/codec/xml_support.h"

namespace halvard {

// What stat() says about one state of a file. Two equal stamps mean the same
// contents, provided the file had been left alone long enough before the
// earlier one was taken (see ProfileIndex).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};  // catches a write whose mtime was then set back
};

bool operator==(const FileStamp& a, const FileStamp& b);
inline bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }

// One implementation per host: file_stamp_posix.cpp, file_stamp_windows.cpp.
FileStamp StampFile(const std::string& path);
// The wall clock, in the stamps' terms.
timespec WallClockNow();

// What a parse of a file told about it.
struct ProfileSummary {
    bool parsed = false;
    bool isProfile = false;  // root named "profile"
    wxString application;    // root's "application", "UNKNOWN" when absent
    wxString revision;       // root's "guideline_revision", "-" when absent
};

ProfileSummary Summarise(const wxXmlDocument* document);

class ProfileIndex {
public:
    // folder: the Profiles folder, ending in a separator.
    explicit ProfileIndex(const wxString& folder) : folder_(folder) {}

    // Parses the file now and remembers what it told. Null when it does not
    // parse.
    brennic::XmlDocumentPtr Parse(const wxString& name);

    // Checks the file without building a tree and remembers what it told,
    // exactly what Parse would remember. The quick way for the start-up scan.
    const ProfileSummary& Scan(const wxString& name);
    // Scan for many files at once, spread over the processor's cores; what
    // each file told is then what Remembered gives.
    void ScanAll(const wxArrayString& names);
    // What the file told at its last scan or parse; null when never read.
    const ProfileSummary* Remembered(const wxString& name) const;

    // What the file told at its last parse, when it has not changed since;
    // null when it must be parsed again (or never was).
    const ProfileSummary* Unchanged(const wxString& name);

    // What the file tells now: remembered when unchanged, else parsed again.
    const ProfileSummary& Current(const wxString& name);

    // Parses made so far: what the index saves shows here.
    std::size_t ParseCount() const { return parses_; }

private:
    struct Entry {
        std::string path;  // in the file system's encoding, converted once
        FileStamp stamp;
        // False when the file was modified so shortly before its stamp was
        // taken that a further edit could leave the same stamp behind.
        bool settled = false;
        ProfileSummary summary;
    };

    wxString folder_;
    std::unordered_map<wxString, Entry, wxStringHash, wxStringEqual> entries_;
    std::size_t parses_ = 0;
};

}  // namespace halvard

#endif
