// Which standard message profile goes with an application profile, and its
// contents as served by the library.
#ifndef HALVARD_PANELS_STANDARD_PROFILE_H
#define HALVARD_PANELS_STANDARD_PROFILE_H

#include <string>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "brennic/codec/xml_support.h"

namespace halvard {

inline constexpr const char* kDefaultStandardProfile = "BrennicMessages_R0.7.xml";

// The application profile's "standard"; when it names none ("NONE" or
// absent), the "standard" of programFolder/default.xml; when that file is
// missing, unreadable or silent, the built-in default.
wxString StandardProfileName(const wxXmlNode* applicationRoot, const wxString& programFolder);

// The named profile from the library; null when it cannot be read or parsed.
brennic::XmlDocumentPtr FetchStandardProfile(const wxString& name);

// Has the library serve profiles from folder from now on; false, with the
// setting unchanged, when it is not a folder.
bool ServeProfilesFrom(const std::string& folder);

}  // namespace halvard

#endif
