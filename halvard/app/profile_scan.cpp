#include "profile_scan.h"

#include "library_path.h"

#include <wx/dir.h>
#include <wx/log.h>

#include "attribute_text.h"

namespace halvard {

bool HasXmlExtension(const wxString& name) {
    static const wxString extension = wxS(".xml");
    return name.length() >= extension.length() && name.Right(extension.length()).CmpNoCase(extension) == 0;
}

XmlEntries ListXmlEntries(const wxString& folder) {
    XmlEntries entries;
    // wxDir reports a missing or unreadable folder through the log, which in
    // a GUI program means a modal box; a missing folder is simply no entries.
    wxLogNull quiet;
    if (!wxDirExists(folder)) return entries;
    wxDir dir(folder);
    if (!dir.IsOpened()) return entries;
    entries.folderOpened = true;
    wxString name;
    const int flags = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN;
    // Files copied from other systems often carry ".XML": every letter case
    // of the extension counts.
    for (bool more = dir.GetFirst(&name, wxString(), flags); more; more = dir.GetNext(&name)) {
        if (HasXmlExtension(name)) entries.names.Add(name);
    }
    return entries;
}

brennic::XmlDocumentPtr LoadProfileFile(const wxString& path) {
    return brennic::LoadXmlFile(LibraryPath(path));
}

wxXmlNode* ProfileRoot(const wxXmlDocument& document) {
    wxXmlNode* root = document.GetRoot();
    return root != nullptr && root->GetName() == wxS("profile") ? root : nullptr;
}

wxString ProfileApplication(const wxXmlNode* root) {
    return AttributeText(root, "application", "UNKNOWN");
}
wxString ProfileRevision(const wxXmlNode* root) {
    return AttributeText(root, "guideline_revision", "-");
}
wxString ProfileNodeType(const wxXmlNode* root) {
    return AttributeText(root, "node_type", "0");
}
wxString ProfileVersion(const wxXmlNode* root) {
    return AttributeText(root, "version", "(unknown)");
}

} // namespace halvard
