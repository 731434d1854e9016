#include "halvard_dialog.h"

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/log.h>

#include "image_png_from_resource.h"
#include "program_folder.h"
#include "program_icon.h"
#include "toolkit_look.h"
#include "trace.h"

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;


}  // namespace

HalvardDialog::HalvardDialog(wxWindow* parent, wxWindowID id, const wxString& programFolder)
    : programFolder_(programFolder.empty() ? halvard::ProgramFolder() : programFolder),
      profileIndex_(ProfilesPath()) {
    Create(parent, id, _("Halvard -"), wxDefaultPosition, wxDefaultSize, kDialogStyle,
           wxS("wxID_ANY"));
    halvard::ApplyDialogFont(*this);
    CreateControls();
    BindHandlers();
    SetClientSize(730, 400);
    Centre(wxBOTH);
    SetVersionTitle();
    const wxIcon icon = halvard::ProgramIcon();
    if (icon.IsOk()) SetIcon(icon);
    ScanProfilesFolder();
    // GTK selects the first row of a list that receives the focus while
    // nothing is selected, which would open the first application before the
    // user picks one. Start with the focus elsewhere.
    logo_->SetFocus();
}

HalvardDialog::~HalvardDialog() {
    // Pages call back into this object while they die; let them go while
    // its members are still alive.
    pagesUnstable_ = true;
    standardPanel_ = nullptr;
    applicationPanel_ = nullptr;
    DestroyChildren();
}

void HalvardDialog::SetVersionTitle() {
    wxString version = wxS("V1.1.1.$Rev: 33722 $");
    version.Replace(wxS(" $"), wxString());
    version.Replace(wxS("$Rev: "), wxString());
    SetTitle(GetTitle() + wxS(" ") + version + wxS(" Beta"));
}

void HalvardDialog::OnClose(wxCloseEvent&) {
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        Hide();
    }
}

void HalvardDialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
}

void HalvardDialog::Trace(const wxString& line) const {
    wxString text = line;
    if (text.EndsWith(wxS("\n"))) text.RemoveLast();
    wxLogTrace(halvard::kTraceMask, wxS("%s"), text);
}

wxString HalvardDialog::ProfilesPath() const {
    return programFolder_ + wxFILE_SEP_PATH + wxS("Profiles") + wxFILE_SEP_PATH;
}
