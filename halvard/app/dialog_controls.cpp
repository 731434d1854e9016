// Construction of the main dialog's controls at their fixed places.
#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "halvard_dialog.h"
#include "image_png_from_resource.h"
#include "toolkit_look.h"

namespace {

// Sorted lists show their rows in alphabetical order, whatever order they were added in; the
// horizontal bar lets long names scroll, and scroll bars appear only when the rows overflow.
constexpr long kListStyle = wxLB_SINGLE | wxLB_SORT | wxLB_HSCROLL | wxLB_NEEDED_SB;
// Six characters, the three hex bytes of the XXXXXX form the ID tooltips describe; SetMaxLength
// stops typing beyond it.
constexpr unsigned long kNodeIdLength = 6;

// The height is kFieldHeight, the same as the format and output fields.
const wxSize kNodeIdSize(48, 21);
constexpr int kLabelClearance = 2;
// With kOutputLeft and kFieldGap this bounds the format field's width at 120 - 4 - 16 = 100
// pixels, so its right edge stays 4 pixels short of the output field at x 120.
constexpr int kFormatLeft = 16;
constexpr int kOutputLeft = 120;
constexpr int kFieldGap = 4;
constexpr int kFieldHeight = 21;
// How far the text of a 21-pixel field sits below the field's top edge.
constexpr int kFieldTextDrop = 3;

// No style flags; at the default size the toolkit sizes the text to fit, and name, read as UTF-8,
// becomes the window name.
wxStaticText* Label(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& at,
                    const char* name, const wxSize& size = wxDefaultSize) {
    return new wxStaticText(parent, id, text, at, size, 0, wxString::FromUTF8(name));
}

// The longest frame (31 bytes) in the default format "## ", each byte the
// widest of the field's font.
wxString LongestDefaultFrameText(const wxWindow& field) {
    wxString widestByte;
    // Starting below any real width makes the first candidate win even if the font measures it as
    // zero.
    int widest = -1;
    for (const wxChar digit : wxString(wxS("0123456789ABCDEF"))) {
        const wxString byte = wxString(2, digit) + wxS(" ");
        const int width = field.GetTextExtent(byte).x;
        // Strictly wider only: on a tie the earlier digit is kept, so if every byte measures the
        // same the result is "00 " repeated.
        if (width > widest) {
            widest = width;
            widestByte = byte;
        }
    }
    wxString text;
    // 31 copies of a three-character group, 93 characters in all.
    for (int i = 0; i < 31; ++i) text += widestByte;
    return text;
}

}  // namespace

void HalvardDialog::CreateControls() {
    // Read-only, since it only shows frames passed through RenderFrame; its x of 120 is
    // kOutputLeft.
    rawFrame_ = new wxTextCtrl(this, ids_.rawFrame, wxString(), wxPoint(120, 368), wxSize(480, 21),
                               wxTE_READONLY, wxDefaultValidator, wxS("ID_TEXTCTRL_RAW_FRAME"));
    // The longest frame, 31 bytes, in the default format, whole in the field.
    halvard::FitFieldText(*rawFrame_, LongestDefaultFrameText(*rawFrame_));
    applicationList_ = new wxListBox(this, ids_.applicationList, wxPoint(16, 32), wxSize(224, 64),
                                     0, nullptr, kListStyle, wxDefaultValidator,
                                     wxS("ID_LISTBOX_APPLICATION"));
    applicationList_->SetToolTip(_("Select the Application who wish to open the according profile."));
    revisionList_ = new wxListBox(this, ids_.revisionList, wxPoint(16, 112), wxSize(224, 48), 0,
                                  nullptr, kListStyle, wxDefaultValidator,
                                  wxS("ID_LISTBOX_REVISION"));
    revisionList_->SetToolTip(_("Select the guideline revision you wish to use"));
    halvard::FitListRows(*applicationList_);
    halvard::FitListRows(*revisionList_);
    notebook_ = new wxNotebook(this, ids_.notebook, wxPoint(280, 16), wxSize(400, 288), 0,
                               wxS("ID_NOTEBOOK_FRAME_PANEL"));
    // Sibling controls take keyboard focus in creation order, so the order of these calls and of
    // the creations inside them sets the tab order.
    CreateAddressingControls();
    CreateFrameOutputControls();
    applicationLabel_ = Label(this, ids_.applicationLabel, _("Application"), wxPoint(16, 16),
                              "ID_STATICTEXT_APPLICATION");
    revisionLabel_ = Label(this, ids_.revisionLabel, _("Profiles / Product Revision"),
                           wxPoint(16, 96), "ID_STATICTEXT_Revision");
    // The label sits right below the application list: a little air.
    halvard::LowerLabelText(*revisionLabel_, kLabelClearance);
    // The constructor gives this button the initial focus.
    logo_ = new wxBitmapButton(this, ids_.logo, wxBitmap(ImagePngFromResource(wxS("vivodovuvo"))),
                               wxPoint(630, 355), wxSize(97, 42), wxBU_AUTODRAW);
    halvard::FitPictureButton(*logo_);

    // Only the application list, its label, the notebook and the logo stay visible at first;
    // ShowAllControls brings the rest back.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{
             rawFrame_, revisionList_, senderId_, receiverId_, ack_, senderLabel_, receiverLabel_,
             nodeTypeValue_, format_, pointToPoint_, group_, broadcast_, addressingBox_, idsBox_,
             nodeTypeBox_, formatLabel_, outputLabel_, revisionLabel_}) {
        hidden->Hide();
    }
}

// Created in the order of the original layout, which decides the tab order.
void HalvardDialog::CreateAddressingControls() {
    // The constructor binds handlers only after CreateControls returns, so these starting texts
    // raise no text event and are not checked until edited.
    senderId_ = new wxTextCtrl(this, ids_.senderId, wxS("000001"), wxPoint(104, 200), kNodeIdSize, 0,
                               wxDefaultValidator, wxS("ID_TEXTCTRL_NODE_MASTER"));
    senderId_->SetMaxLength(kNodeIdLength);
    senderId_->SetToolTip(
        _("Node ID of Sender.\nNode ID should be under the following form:\nXXXXXX, where 'XX' are "
          "hexadecimal bytes.\n\nIf addressing mode is set to 'Group' this area is used to set the "
          "Group Index."));
    receiverId_ = new wxTextCtrl(this, ids_.receiverId, wxS("000002"), wxPoint(104, 224), kNodeIdSize,
                                 0, wxDefaultValidator, wxS("ID_TEXTCTRL_NODESLAVE"));
    receiverId_->SetMaxLength(kNodeIdLength);
    receiverId_->SetToolTip(
        _("Node ID of Receiver.\nNode ID should be under the following form:\nXXXXXX, where 'XX' are "
          "hexadecimal bytes."));
    ack_ = new wxCheckBox(this, ids_.ack, _("Acknowledgement"), wxPoint(128, 272), wxDefaultSize, 0,
                          wxDefaultValidator, wxS("ID_CHECKBOX_ACK"));
    ack_->SetToolTip(_("If checked, an aknowledgement will be asked to the receiver."));
    // Labels at x 24 sit left of the fields at x 104, on the same rows, 200 and 224.
    senderLabel_ = Label(this, ids_.senderLabel, _("Sender Node ID"), wxPoint(24, 200),
                         "ID_STATICTEXT_MASTER");
    receiverLabel_ = Label(this, ids_.receiverLabel, _("Dest Node ID"), wxPoint(24, 224),
                           "ID_STATICTEXT_SLAVE");
    // Level with the digits in the fields beside them.
    halvard::LowerLabelText(*senderLabel_, kFieldTextDrop);
    halvard::LowerLabelText(*receiverLabel_, kFieldTextDrop);
    halvard::CentreFieldText(*senderId_);
    halvard::CentreFieldText(*receiverId_);
    // Starts empty at a fixed 40 by 13; SetMessageXml copies its label into the message's
    // destinationnodetype attribute.
    nodeTypeValue_ = Label(this, ids_.nodeTypeValue, wxString(), wxPoint(184, 200),
                           "ID_STATICTEXT_NODETYPEVALUE", wxSize(40, 13));
}

void HalvardDialog::CreateFrameOutputControls() {
    // Starts as the same "## " format that LongestDefaultFrameText measures, so the output field
    // fits a full frame in it.
    format_ = new wxTextCtrl(this, ids_.format, wxS("## "), wxPoint(16, 368), wxDefaultSize, 0,
                             wxDefaultValidator, wxS("ID_TEXTCTRL_FORMAT"));
    // The toolkit's default width may reach the output field beside it; the
    // height is the output field's.
    format_->SetSize(std::min(format_->GetSize().x, kOutputLeft - kFieldGap - kFormatLeft), kFieldHeight);
    format_->SetToolTip(
        _("If you want your output frame to be formated under another form, change this string\n\n"
          "\"##\" represent an hexadecimal byte.\n\nFor exemple if you want a frame like this:\n"
          "0xBF, 0xF4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x08, 0xA9, \n\n"
          "type \"0x##, \" here (without the quotes)."));
    pointToPoint_ = new wxRadioButton(this, ids_.pointToPoint, _("Point To Point"), wxPoint(24, 288),
                                      wxDefaultSize, 0, wxDefaultValidator,
                                      wxS("ID_RADIOBUTTON_P2P"));
    // Point to point is the starting mode; the mode handlers also switch the other two buttons off
    // themselves.
    pointToPoint_->SetValue(true);
    pointToPoint_->SetToolTip(_("Use to adress only ONE receiver by his Node ID"));
    group_ = new wxRadioButton(this, ids_.group, _("Group"), wxPoint(24, 304), wxDefaultSize, 0,
                               wxDefaultValidator, wxS("ID_RADIOBUTTON_GROUP"));
    group_->SetToolTip(_("Use to adress one GROUP of receivers according to their Group Index"));
    broadcast_ = new wxRadioButton(this, ids_.broadcast, _("Broadcast"), wxPoint(24, 320),
                                   wxDefaultSize, 0, wxDefaultValidator,
                                   wxS("ID_RADIOBUTTON_BROADCAST"));
    broadcast_->SetToolTip(_("Use to adress ALL receivers."));
    // The boxes only frame controls already placed: addressing covers the radio rows 288 to 320,
    // IDs the fields at 200 and 224, node type the value at 184, 200.
    addressingBox_ = new wxStaticBox(this, ids_.addressingBox, _("Addressing Modes"),
                                     wxPoint(16, 264), wxSize(104, 80), 0, wxS("ID_STATICBOX1"));
    idsBox_ = new wxStaticBox(this, ids_.idsBox, _("IDs"), wxPoint(16, 176), wxSize(144, 80), 0,
                              wxS("ID_STATICBOX2"));
    nodeTypeBox_ = new wxStaticBox(this, ids_.nodeTypeBox, _("Node Type"), wxPoint(168, 176),
                                   wxSize(72, 48), 0, wxS("ID_STATICBOX3"));
    formatLabel_ = Label(this, ids_.formatLabel, _("Format String:"), wxPoint(16, 352),
                         "ID_STATICTEXT1");
    outputLabel_ = Label(this, ids_.outputLabel, _("Output Frame:"), wxPoint(120, 352),
                         "ID_STATICTEXT2");
}

void HalvardDialog::BindHandlers() {
    // Each handler is tied to one id from ids_, so each of the three text handlers receives only
    // its own field's events.
    Bind(wxEVT_LISTBOX, &HalvardDialog::OnApplicationSelected, this, ids_.applicationList);
    Bind(wxEVT_LISTBOX, &HalvardDialog::OnRevisionSelected, this, ids_.revisionList);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &HalvardDialog::OnPageChanged, this, ids_.notebook);
    Bind(wxEVT_TEXT, &HalvardDialog::OnSenderIdChanged, this, ids_.senderId);
    Bind(wxEVT_TEXT, &HalvardDialog::OnReceiverIdChanged, this, ids_.receiverId);
    Bind(wxEVT_CHECKBOX, &HalvardDialog::OnAckClicked, this, ids_.ack);
    Bind(wxEVT_TEXT, &HalvardDialog::OnFormatChanged, this, ids_.format);
    Bind(wxEVT_RADIOBUTTON, &HalvardDialog::OnPointToPointSelected, this, ids_.pointToPoint);
    Bind(wxEVT_RADIOBUTTON, &HalvardDialog::OnGroupSelected, this, ids_.group);
    Bind(wxEVT_RADIOBUTTON, &HalvardDialog::OnBroadcastSelected, this, ids_.broadcast);
    Bind(wxEVT_CLOSE_WINDOW, &HalvardDialog::OnClose, this);
    // A paint handler must create a wxPaintDC even when it draws nothing, or the window system
    // keeps the area invalid and goes on sending paint events.
    Bind(wxEVT_PAINT, &HalvardDialog::OnPaint, this);
}

void HalvardDialog::ShowAllControls() {
    // Undoes the hiding at the end of CreateControls; the application list, its label and the logo
    // are not listed, as they stay shown throughout.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             senderLabel_, receiverLabel_, senderId_, receiverId_, rawFrame_, revisionList_,
             revisionLabel_, nodeTypeValue_, ack_, addressingBox_, idsBox_, nodeTypeBox_,
             formatLabel_, format_, outputLabel_, pointToPoint_, group_, broadcast_, notebook_}) {
        control->Show();
    }
}
