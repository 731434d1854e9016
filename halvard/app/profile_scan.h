// Reading the Profiles folder: which files there are, and what a profile
// file's root says about itself.
#ifndef HALVARD_APP_PROFILE_SCAN_H
#define HALVARD_APP_PROFILE_SCAN_H

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "brennic/codec/xml_support.h"

namespace halvard {

struct XmlEntries {
    bool folderOpened = false;
    wxArrayString names; // "*.xml" entries (any letter case), files and folders, in enumeration order
};

// Whether the name ends in ".xml", in any letter case.
bool HasXmlExtension(const wxString& name);

// Never blocks and never opens a dialog, whatever the folder holds.
XmlEntries ListXmlEntries(const wxString& folder);

// Null when the file is missing, unreadable or not well-formed.
brennic::XmlDocumentPtr LoadProfileFile(const wxString& path);

// The root element when it is a profile root ("profile"), else null.
wxXmlNode* ProfileRoot(const wxXmlDocument& document);

wxString ProfileApplication(const wxXmlNode* root);
wxString ProfileRevision(const wxXmlNode* root);
wxString ProfileNodeType(const wxXmlNode* root);
wxString ProfileVersion(const wxXmlNode* root);

} // namespace halvard

#endif
