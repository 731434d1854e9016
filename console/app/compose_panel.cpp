/*
 * Builds the compose pane and turns the user's choices into one frame. Choosing a node loads its
 * node type's profile document and makes notebook pages from it: a Standard page for the root and
 * one page for each element child. Every node, mode, addressing or page change ends in
 * UpdateCurrentPage, which asks the shown page to update its message. SetMessageXml and
 * SetAddressing are the MessageSink side: the message XML gets the addressing fields, is encoded,
 * and is kept in frame_. Send needs both a frame and sendEnabled_, which the owner sets through
 * EnableSend.
 */
#include "compose_panel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "application_messages.h"
#include "brennic_profile_messages.h"
#include "codec/frame.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "node_id_check.h"
#include "record_text.h"
#include "validity_colour.h"

namespace brennic::console {
namespace {

// The pages are laid out for this size, as in Halvard.
const wxSize kNotebookSize(400, 288);

// Six upper-case hex digits, zero padded: 0x1A2B gives "001A2B", the form the To field holds.
wxString AddressText(std::uint32_t address) { return wxString::Format(wxS("%06X"), address); }

}  // namespace

ComposePanel::ComposePanel(wxWindow* parent, const wxString& programFolder)
    : wxPanel(parent, wxID_ANY), programFolder_(programFolder) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    profileLabel_ = new wxStaticText(this, wxID_ANY, wxS("Choose a node (Discover, then a row) to compose for it."));
    top->Add(profileLabel_, 0, wxALL, 4);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    notebook_ = new wxNotebook(this, wxID_ANY, wxDefaultPosition, kNotebookSize, 0, wxS("ID_CONSOLE_NOTEBOOK"));
    // With minimum and maximum both at the page size, the sizer never stretches or squeezes the
    // pages.
    notebook_->SetMinSize(kNotebookSize);
    notebook_->SetMaxSize(kNotebookSize);
    middle->Add(notebook_, 0, wxALL, 4);

    auto* addressing = new wxStaticBoxSizer(wxVERTICAL, this, wxS("Addressing"));
    wxWindow* box = addressing->GetStaticBox();
    // wxRB_GROUP on the first button makes the three one group, so choosing one clears the others.
    pointToPoint_ = new wxRadioButton(box, wxID_ANY, wxS("Point to point"), wxDefaultPosition, wxDefaultSize,
                                      wxRB_GROUP);
    group_ = new wxRadioButton(box, wxID_ANY, wxS("Group"));
    broadcast_ = new wxRadioButton(box, wxID_ANY, wxS("Broadcast"));
    pointToPoint_->SetValue(true);
    ack_ = new wxCheckBox(box, wxID_ANY, wxS("Acknowledge"));
    ack_->SetValue(true);
    addressing->Add(pointToPoint_, 0, wxALL, 2);
    addressing->Add(group_, 0, wxALL, 2);
    addressing->Add(broadcast_, 0, wxALL, 2);
    addressing->Add(ack_, 0, wxALL, 2);
    auto* ids = new wxFlexGridSizer(2, 4, 4);
    ids->Add(new wxStaticText(box, wxID_ANY, wxS("To")), 0, wxALIGN_CENTER_VERTICAL);
    // The receiver starts at FFFFFF, the value broadcast mode also puts here, and the sender at
    // FFFFFE; both fit the six characters allowed.
    receiver_ = new wxTextCtrl(box, wxID_ANY, wxS("FFFFFF"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("ID_CONSOLE_RECEIVER"));
    receiver_->SetMaxLength(6);
    ids->Add(receiver_, 1, wxEXPAND);
    // Kept as a member because group mode relabels it "Group" and the other modes set it back to
    // "From".
    senderLabel_ = new wxStaticText(box, wxID_ANY, wxS("From"));
    ids->Add(senderLabel_, 0, wxALIGN_CENTER_VERTICAL);
    sender_ = new wxTextCtrl(box, wxID_ANY, wxS("FFFFFE"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxS("ID_CONSOLE_SENDER"));
    sender_->SetMaxLength(6);
    ids->Add(sender_, 1, wxEXPAND);
    addressing->Add(ids, 0, wxALL | wxEXPAND, 2);
    middle->Add(addressing, 1, wxALL | wxEXPAND, 4);
    top->Add(middle, 0, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxStaticText(this, wxID_ANY, wxS("Frame")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    frameText_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                wxDefaultValidator, wxS("ID_CONSOLE_FRAME"));
    // A fixed-width font keeps the hex bytes of the frame in even columns.
    frameText_->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    bottom->Add(frameText_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    send_ = new wxButton(this, wxID_ANY, wxS("Send"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         wxS("ID_CONSOLE_SEND"));
    send_->SetToolTip(wxS("Send the frame (Enter)"));
    bottom->Add(send_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(bottom, 0, wxEXPAND);
    SetSizer(top);

    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ComposePanel::OnPageChanged, this);
    for (wxRadioButton* mode : {pointToPoint_, group_, broadcast_})
        mode->Bind(wxEVT_RADIOBUTTON, &ComposePanel::OnModeChanged, this);
    ack_->Bind(wxEVT_CHECKBOX, &ComposePanel::OnAddressingChanged, this);
    receiver_->Bind(wxEVT_TEXT, &ComposePanel::OnAddressingChanged, this);
    sender_->Bind(wxEVT_TEXT, &ComposePanel::OnAddressingChanged, this);
    send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendFrame(); });
    // Enter in the addressing fields sends, as the button does.
    for (wxTextCtrl* field : {receiver_, sender_}) {
        field->SetWindowStyleFlag(field->GetWindowStyleFlag() | wxTE_PROCESS_ENTER);
        field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SendFrame(); });
    }
    // Disabled until a frame exists and the owner allows sending; ShowFrame and EnableSend decide
    // it from then on.
    send_->Disable();
}

ComposePanel::~ComposePanel() {
    // Marked unstable before the pages go, so page-change events raised while deleting skip
    // UpdateCurrentPage, and the pages, which point into profileDocument_, are gone before that
    // member is destroyed.
    pagesUnstable_ = true;
    notebook_->DeleteAllPages();
}

void ComposePanel::SelectNode(std::uint32_t address, unsigned nodeType) {
    // SetValue and ChangeValue raise no events, so the point-to-point reset that OnModeChanged
    // would do is repeated here by hand.
    pointToPoint_->SetValue(true);
    receiver_->Enable();
    senderLabel_->SetLabel(wxS("From"));
    receiver_->ChangeValue(AddressText(address));
    // The profile is loaded again only for a new node type or when none is held; a failed load
    // leaves profileDocument_ empty through DeletePages, so choosing the same type again retries
    // the file.
    if (nodeType != nodeType_ || !profileDocument_) {
        nodeType_ = nodeType;
        const std::string path = NodeTypeProfilePath(nodeType);
        profileFile_ = wxString::FromUTF8(NodeTypeProfileFile(nodeType));
        XmlDocumentPtr document = LoadXmlFile(path);
        if (document) {
            profileLabel_->SetLabel(wxString::Format(wxS("Node type %u: %s"), nodeType, profileFile_));
            BuildPages(std::move(document));
        } else {
            profileLabel_->SetLabel(wxString::Format(wxS("Node type %u: %s cannot be read"), nodeType, profileFile_));
            DeletePages();
        }
    }
    // Run even when the pages stay, since the receiver address changed without raising an event.
    UpdateCurrentPage();
}

void ComposePanel::DeletePages() {
    // DeleteAllPages may raise page-change events; the flag makes UpdateCurrentPage ignore them
    // until the notebook is empty.
    pagesUnstable_ = true;
    notebook_->DeleteAllPages();
    pagesUnstable_ = false;
    // The document is released only after the pages that point into it.
    profileDocument_.reset();
}

// The pages point into the profile document: the old pages go before it.
void ComposePanel::BuildPages(XmlDocumentPtr document) {
    // The locker holds repaints until the function returns, so the emptied and refilled notebook
    // is drawn once.
    wxWindowUpdateLocker frozen(notebook_);
    DeletePages();
    profileDocument_ = std::move(document);
    wxXmlNode* root = profileDocument_->GetRoot();
    // A document without a "profile" root is kept but gets no pages, leaving the notebook empty.
    if (root == nullptr || root->GetName() != wxS("profile")) return;
    pagesUnstable_ = true;
    notebook_->AddPage(new BrennicProfileMessages(notebook_, wxID_ANY, wxDefaultPosition, kNotebookSize, root),
                       wxS("Standard"), false);
    // The root's version is handed to each group without its own, so every group page sees one; a
    // root without a version gives the groups an empty attribute.
    const wxString version = XmlAttribute(root, "version", "").empty()
                                 ? wxString()
                                 : WideText(XmlAttribute(root, "version", ""));
    // Each element child of the root becomes one page, titled with its element name.
    for (wxXmlNode* group = FirstElementChild(root); group != nullptr; group = NextElementSibling(group)) {
        if (!group->HasAttribute(wxS("version"))) group->AddAttribute(wxS("version"), version);
        notebook_->AddPage(new VondraV3ApplicationSpecificProfileMessages(notebook_, wxID_ANY, wxDefaultPosition,
                                                                          kNotebookSize, group),
                           group->GetName(), false);
    }
    pagesUnstable_ = false;
    if (notebook_->GetPageCount() > 0) notebook_->SetSelection(0);
}

void ComposePanel::UpdateCurrentPage() {
    // Nothing is asked while pages are being added or deleted, nor when the notebook is empty.
    if (pagesUnstable_ || notebook_->GetPageCount() == 0) return;
    wxWindow* page = notebook_->GetCurrentPage();
    if (auto* standard = dynamic_cast<BrennicProfileMessages*>(page)) {
        standard->UpdateMessage();
    } else if (auto* application = dynamic_cast<VondraV3ApplicationSpecificProfileMessages*>(page)) {
        application->UpdateMessage();
    }
}

void ComposePanel::OnPageChanged(wxBookCtrlEvent&) { UpdateCurrentPage(); }

void ComposePanel::OnModeChanged(wxCommandEvent&) {
    // Group mode fixes the receiver at 000000 and relabels the sender field; broadcast fixes it at
    // FFFFFF; point to point only re-enables the field and keeps whatever value it holds.
    if (group_->GetValue()) {
        receiver_->ChangeValue(wxS("000000"));
        receiver_->Disable();
        senderLabel_->SetLabel(wxS("Group"));
    } else if (broadcast_->GetValue()) {
        receiver_->ChangeValue(wxS("FFFFFF"));
        receiver_->Disable();
        senderLabel_->SetLabel(wxS("From"));
    } else {
        receiver_->Enable();
        senderLabel_->SetLabel(wxS("From"));
    }
    Layout();
    UpdateCurrentPage();
}

void ComposePanel::OnAddressingChanged(wxCommandEvent&) {
    // The second argument is true for the receiver in group and broadcast mode, and for the sender
    // only in group mode.
    halvard::ShowValidity(receiver_, halvard::IsValidNodeId(receiver_->GetValue(), !pointToPoint_->GetValue()));
    halvard::ShowValidity(sender_, halvard::IsValidNodeId(sender_->GetValue(), group_->GetValue()));
    UpdateCurrentPage();
}

// The mismatch between the chosen mode and the message's is shown; the
// frame is built regardless, as Halvard does.
void ComposePanel::SetAddressing(const wxString& allowedModes) {
    const struct {
        wxRadioButton* button;
        const wchar_t* keyword;
    } modes[] = {{pointToPoint_, L"P2P"}, {group_, L"GROUP"}, {broadcast_, L"BROADCAST"}};
    for (const auto& mode : modes) {
        // Only the selected button can show as invalid: with allowedModes "P2P BROADCAST" and
        // Group chosen, Group is marked and the other two stay valid.
        halvard::ShowValidity(mode.button, !mode.button->GetValue() || allowedModes.Contains(mode.keyword));
        mode.button->Refresh(false);
    }
}

void ComposePanel::SetMessageXml(const wxString& messageXml) {
    // Cleared first so any failed step (bad XML, bad node ID, short frame) leaves no frame, and
    // ShowFrame then shows the hint and disables Send.
    frame_.clear();
    const wxScopedCharBuffer utf8 = messageXml.utf8_str();
    XmlDocumentPtr document = ParseXmlUtf8({utf8.data(), utf8.length()});
    // The same checks OnAddressingChanged shows in colour; a bad node ID builds no frame.
    const bool idsValid = halvard::IsValidNodeId(receiver_->GetValue(), !pointToPoint_->GetValue()) &&
                          halvard::IsValidNodeId(sender_->GetValue(), group_->GetValue());
    if (document && idsValid) {
        wxXmlNode* root = document->GetRoot();
        SetXmlAttribute(root, wxS("destinationaddress"), receiver_->GetValue());
        SetXmlAttribute(root, wxS("sourceaddress"), sender_->GetValue());
        SetXmlAttribute(root, wxS("ack"), ack_->GetValue() ? wxS("1") : wxS("0"));
        SetXmlAttribute(root, wxS("destinationnodetype"), wxString::Format(wxS("%u"), nodeType_));
        // The library's own encoder, as Halvard's frame comes from it.
        const VondraV3Frame::Record record = VondraV3Frame(*document).GetFrame();
        // Only the frame's own length is kept from the record, and a length under kMinFrameLength
        // counts as no frame.
        const unsigned length = FrameLength(record.data());
        if (length >= kMinFrameLength) frame_.assign(record.begin(), record.begin() + length);
    }
    ShowFrame();
}

void ComposePanel::ShowFrame() {
    // The copy is inverted for display, so frame_ stays in logical form for Frame() and the send
    // handler.
    std::vector<std::uint8_t> wire = frame_;
    InvertFrameBody(wire.data(), wire.size());
    frameText_->ChangeValue(wire.empty() ? wxString(wxS("(no frame: check the fields and node IDs)"))
                                         : wxString::FromUTF8(SpacedHex(wire)));
    send_->Enable(!frame_.empty() && sendEnabled_);
}

void ComposePanel::EnableSend(bool enable) {
    // Send is enabled only when the owner allows it and a frame exists; either alone is not
    // enough.
    sendEnabled_ = enable;
    send_->Enable(!frame_.empty() && sendEnabled_);
}

void ComposePanel::SendFrame() {
    // Guarded again because Enter in the fields and the Bus menu reach here without the button's
    // enabled state.
    if (frame_.empty() || !sendEnabled_ || !onSend_) return;
    onSend_(frame_);
}

}  // namespace brennic::console
