#include "halvard_dialog.h"

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/log.h>

#include "image_png_from_resource.h"
#include "program_folder.h"
#include "trace.h"

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;

// The toolkit's default text is too large for the fixed pixel layout; the
// children inherit this font when it is set before they are created. The
// labels were laid out for a narrow face: a condensed one keeps
// "Sender Node ID" clear of its field (where it is missing, the default
// face is used).
constexpr int kDialogFontPoints = 8;
constexpr const char* kDialogFontFace = "DejaVu Sans Condensed";

}  // namespace

HalvardDialog::HalvardDialog(wxWindow* parent, wxWindowID id, const wxString& programFolder)
    : programFolder_(programFolder.empty() ? halvard::ProgramFolder() : programFolder),
      profileIndex_(ProfilesPath()) {
    Create(parent, id, _("Halvard -"), wxDefaultPosition, wxDefaultSize, kDialogStyle,
           wxS("wxID_ANY"));
    SetFont(wxFont(kDialogFontPoints, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                   wxFONTWEIGHT_NORMAL, false, wxString::FromUTF8(kDialogFontFace)));
    CreateControls();
    BindHandlers();
    SetClientSize(730, 400);
    Centre(wxBOTH);
    SetVersionTitle();
    const ImagePngFromResource icon(wxS("rs485"));
    if (icon.IsOk()) {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(windowIcon);
    }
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
    return programFolder_ + wxS("/Profiles/");
}
