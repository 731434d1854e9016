/*
 * Works out which standard message profile goes with an application profile, falling back from its
 * own attribute to a defaults file to a built-in name, and fetches and parses that profile's text
 * from the library.
 */
#include "standard_profile.h"

#include "brennic/brennic.h"
#include "library_path.h"

#include <wx/filefn.h>

namespace halvard {

wxString StandardProfileName(const wxXmlNode* applicationRoot, const wxString& programFolder) {
    const std::string named = brennic::XmlAttribute(applicationRoot, "standard", "NONE");
    if (named != "NONE") return brennic::WideText(named);
    const wxString defaultsPath = programFolder + wxFILE_SEP_PATH + wxS("default.xml");
    const brennic::XmlDocumentPtr defaults = brennic::LoadXmlFile(halvard::LibraryPath(defaultsPath));
    // A failed load leaves root null, which falls through to the built-in default name.
    const wxXmlNode* root = defaults ? defaults->GetRoot() : nullptr;
    return brennic::WideText(brennic::XmlAttribute(root, "standard", kDefaultStandardProfile));
}

brennic::XmlDocumentPtr FetchStandardProfile(const wxString& name) {
    const std::string narrowName = brennic::NarrowText(name);
    const char* text = BRENNIC_GetProfile(narrowName.c_str());
    // The library's buffer is overwritten by its next call: parse it now.
    return brennic::ParseXmlBytes(text != nullptr ? text : "");
}

bool ServeProfilesFrom(const std::string& folder) { return BRENNIC_SetProfilesFolder(folder.c_str()) != 0; }

}  // namespace halvard
