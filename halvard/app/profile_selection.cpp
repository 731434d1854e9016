// Scanning the Profiles folder, choosing application and revision, and
// rebuilding the notebook's message pages from the chosen profile.
#include <unordered_set>

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "application_messages.h"
#include "brennic_profile_messages.h"
#include "halvard_dialog.h"
#include "profile_scan.h"

namespace {

// The names a list already holds, in lower case: asking the toolkit's list
// for each entry again costs more than the scan itself with many profiles.
using NamesNoCase = std::unordered_set<wxString, wxStringHash, wxStringEqual>;

}  // namespace

void HalvardDialog::ScanProfilesFolder() {
    halvard::XmlEntries entries = halvard::ListXmlEntries(ProfilesPath());
    if (!entries.folderOpened) Trace(wxS("!!! Error to access to /Profiles !!!\n"));
    profileFiles_ = entries.names;
    // Only the roots matter here: the files are checked without building
    // trees, which the scan would throw away at once.
    profileIndex_.ScanAll(profileFiles_);
    NamesNoCase listed;
    for (const wxString& name : profileFiles_) {
        const halvard::ProfileSummary& profile = *profileIndex_.Remembered(name);
        if (!TraceOpening(name, profile.parsed)) continue;
        if (!profile.isProfile) continue;
        const wxString application = profile.application;
        Trace(wxS("==> ") + application + wxS("\n"));
        if (listed.insert(application.Lower()).second) applicationList_->Append(application);
    }
}

bool HalvardDialog::TraceOpening(const wxString& name, bool parsed) const {
    Trace((parsed ? wxS("Open: ") : wxS("Problem while opening: ")) + name + wxS("\n"));
    return parsed;
}

// Only the roots matter here, and the index knows them for every file that
// has not changed since it was last read.
void HalvardDialog::OnApplicationSelected(wxCommandEvent&) {
    // No repaint until the new pages and the new frame are both in place:
    // the old state stays on screen until then, the new one comes at once.
    const wxWindowUpdateLocker noHalfBuiltState(this);
    notebook_->Hide();
    revisionList_->Hide();
    revisionList_->Clear();
    const wxString application = applicationList_->GetStringSelection();
    NamesNoCase listed;
    for (const wxString& name : profileFiles_) {
        const halvard::ProfileSummary& profile = profileIndex_.Current(name);
        if (!TraceOpening(name, profile.parsed)) continue;
        if (!profile.isProfile || profile.application != application) continue;
        Trace(wxS("==> ") + application + wxS(" R") + profile.revision + wxS("\n"));
        if (listed.insert(profile.revision.Lower()).second) revisionList_->Append(profile.revision);
    }
    if (revisionList_->GetCount() > 0) {
        // The greatest revision in the list's order is the one offered first.
        revisionList_->SetSelection(static_cast<int>(revisionList_->GetCount()) - 1);
        SelectRevision();
    }
    ShowAllControls();
}

void HalvardDialog::OnRevisionSelected(wxCommandEvent&) {
    const wxWindowUpdateLocker noHalfBuiltState(this);
    SelectRevision();
}

void HalvardDialog::SelectRevision() {
    notebook_->Hide();
    const wxString application = applicationList_->GetStringSelection();
    const wxString revision = revisionList_->GetStringSelection();
    bool rebuilt = false;
    for (const wxString& name : profileFiles_) {
        // A file known not to match answers from the index; one that matches,
        // or may since it changed, is read for a fresh document (the pages
        // add to the document they are given, so none is kept for later).
        const halvard::ProfileSummary* known = profileIndex_.Unchanged(name);
        if (known != nullptr && !(known->parsed && known->isProfile &&
                                  known->application == application && known->revision == revision)) {
            TraceOpening(name, known->parsed);
            continue;
        }
        brennic::XmlDocumentPtr document = profileIndex_.Parse(name);
        if (!TraceOpening(name, document != nullptr)) continue;
        const wxXmlNode* root = halvard::ProfileRoot(*document);
        if (root == nullptr || halvard::ProfileApplication(root) != application ||
            halvard::ProfileRevision(root) != revision) {
            continue;
        }
        Trace(wxS("==> Select !!!\n"));
        BuildMessagePages(std::move(document));
        rebuilt = true;
    }
    notebook_->Show();
    // Controls measured while the notebook is hidden come out shorter than
    // the same controls measured on screen: the page builds its controls
    // only now, so that its rows look as when the user picks a message.
    if (rebuilt) RegenerateAfterRebuild();
}

// Tearing a page's controls down costs about as much as building them. The
// old pages leave the notebook at once, hidden, and are destroyed, with the
// document they point into, once the new ones are on screen.
void HalvardDialog::DeleteMessagePages() {
    pagesUnstable_ = true;
    standardPanel_ = nullptr;
    applicationPanel_ = nullptr;
    RetiredPages retired;
    while (notebook_->GetPageCount() > 0) {
        wxWindow* page = notebook_->GetPage(0);
        notebook_->RemovePage(0);
        page->Hide();
        retired.pages.push_back(page);
    }
    pagesUnstable_ = false;
    retired.document = std::move(profileDocument_);
    const bool scheduled = !retiredPages_.empty();
    retiredPages_.push_back(std::move(retired));
    if (!scheduled) CallAfter(&HalvardDialog::DestroyRetiredPages);
}

void HalvardDialog::DestroyRetiredPages() {
    for (RetiredPages& retired : retiredPages_) {
        for (wxWindow* page : retired.pages) page->Destroy();
    }
    retiredPages_.clear();
}

// The pages point into the profile document, so the old pages go before the
// old document does. Pages are added quietly and build their controls when
// they first regenerate their message: only the page shown needs them now.
void HalvardDialog::BuildMessagePages(brennic::XmlDocumentPtr document) {
    DeleteMessagePages();
    profileDocument_ = std::move(document);
    wxXmlNode* root = profileDocument_->GetRoot();
    if (root != nullptr && root->GetName() == wxS("profile")) {
        nodeTypeValue_->SetLabel(halvard::ProfileNodeType(root));
        pagesUnstable_ = true;
        standardPanel_ = new BrennicProfileMessages(notebook_, ids_.standardPage, wxPoint(10, 350),
                                                    wxSize(300, 300), root);
        notebook_->AddPage(standardPanel_, wxS("Standard"), false);
        const wxString version = halvard::ProfileVersion(root);
        for (wxXmlNode* group = brennic::FirstElementChild(root); group != nullptr;
             group = brennic::NextElementSibling(group)) {
            // A group that states its own version keeps it.
            if (!group->HasAttribute(wxS("version"))) group->AddAttribute(wxS("version"), version);
            applicationPanel_ = new VondraV3ApplicationSpecificProfileMessages(
                notebook_, ids_.applicationPage, wxPoint(10, 350), wxSize(300, 300), group);
            notebook_->AddPage(applicationPanel_, group->GetName(), false);
        }
        pagesUnstable_ = false;
    }
    if (notebook_->GetPageCount() > 0) notebook_->SetSelection(0);
}

// Every page used to regenerate its message in turn while the pages were
// built, the Standard page last; the frame left on display is the one the
// last of them that had a message gave. Regenerating that page alone shows
// the same frame.
void HalvardDialog::RegenerateAfterRebuild() {
    if (standardPanel_ != nullptr && standardPanel_->HasMessage()) {
        standardPanel_->UpdateMessage();
        return;
    }
    for (size_t page = notebook_->GetPageCount(); page-- > 1;) {
        auto* panel = dynamic_cast<VondraV3ApplicationSpecificProfileMessages*>(notebook_->GetPage(page));
        if (panel != nullptr && panel->HasMessage()) {
            panel->UpdateMessage();
            return;
        }
    }
}

void HalvardDialog::OnPageChanged(wxBookCtrlEvent&) {
    UpdateCurrentPage();
}

void HalvardDialog::OnAckClicked(wxCommandEvent&) {
    UpdateCurrentPage();
}

void HalvardDialog::UpdateCurrentPage() {
    if (pagesUnstable_ || notebook_->GetPageCount() == 0) return;
    if (notebook_->GetSelection() == 0) {
        if (standardPanel_ != nullptr) standardPanel_->UpdateMessage();
        return;
    }
    auto* page = dynamic_cast<VondraV3ApplicationSpecificProfileMessages*>(notebook_->GetCurrentPage());
    if (page == nullptr) return;
    applicationPanel_ = page;
    page->UpdateMessage();
}
