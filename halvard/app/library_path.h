// Paths as the library takes them: narrow text in the encoding of the
// host's file names (the ANSI code page on Windows).
#ifndef HALVARD_APP_LIBRARY_PATH_H
#define HALVARD_APP_LIBRARY_PATH_H

#include <string>

#include <wx/strconv.h>
#include <wx/string.h>

namespace halvard {

inline std::string LibraryPath(const wxString& path) {
#if defined(__WXMSW__)
    return std::string(path.mb_str(wxConvLocal));
#else
    return std::string(path.fn_str());
#endif
}

// The way back, for paths the library hands out.
inline wxString FromLibraryPath(const std::string& path) {
#if defined(__WXMSW__)
    return wxString(path.c_str(), wxConvLocal);
#else
    return wxString(path.c_str(), *wxConvFileName);
#endif
}

}  // namespace halvard

#endif
