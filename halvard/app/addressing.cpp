// Node-ID checks and the three addressing modes.
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "halvard_dialog.h"
#include "node_id_check.h"
#include "validity_colour.h"

using halvard::ShowValidity;

// The frame is rebuilt with the new text first; an invalid ID is only shown
// red, never corrected or held back.
void HalvardDialog::OnSenderIdChanged(wxCommandEvent&) {
    UpdateCurrentPage();
    CheckSenderId();
}

void HalvardDialog::OnReceiverIdChanged(wxCommandEvent&) {
    UpdateCurrentPage();
    CheckReceiverId();
}

void HalvardDialog::CheckSenderId() {
    // In group mode the sender field carries a group index, which may be 0.
    const bool reservedAllowed = group_->GetValue();
    ShowValidity(senderId_, halvard::IsValidNodeId(senderId_->GetValue(), reservedAllowed));
}

void HalvardDialog::CheckReceiverId() {
    const bool reservedAllowed = !pointToPoint_->GetValue();
    ShowValidity(receiverId_, halvard::IsValidNodeId(receiverId_->GetValue(), reservedAllowed));
}

void HalvardDialog::OnPointToPointSelected(wxCommandEvent& event) {
    group_->SetValue(false);
    broadcast_->SetValue(false);
    receiverId_->Enable();
    OnReceiverIdChanged(event);
    receiverLabel_->SetLabel(wxS("Dest Node ID"));
    senderLabel_->SetLabel(wxS("Source Node ID"));
}

// Group and broadcast fix the receiver. Setting its text raises its text
// event even when the text does not change, which re-checks the receiver
// and rebuilds the frame.
void HalvardDialog::EnterFixedReceiverMode(wxRadioButton* offA, wxRadioButton* offB,
                                           const wxString& receiverText, const wxString& senderText) {
    offA->SetValue(false);
    offB->SetValue(false);
    receiverId_->SetValue(receiverText);
    receiverId_->Disable();
    receiverLabel_->SetLabel(wxString());
    senderLabel_->SetLabel(senderText);
}

void HalvardDialog::OnGroupSelected(wxCommandEvent&) {
    EnterFixedReceiverMode(pointToPoint_, broadcast_, wxS("000000"), wxS("Group Address"));
}

void HalvardDialog::OnBroadcastSelected(wxCommandEvent&) {
    EnterFixedReceiverMode(pointToPoint_, group_, wxS("FFFFFF"), wxS("Source Node ID"));
}

// The mode chosen by the user and the modes the message allows may differ;
// the mismatch is shown, the frame is built regardless.
void HalvardDialog::SetAddressing(const wxString& allowedModes) {
    struct Mode {
        wxRadioButton* button;
        const wchar_t* keyword;
    };
    const Mode modes[] = {{pointToPoint_, L"P2P"}, {group_, L"GROUP"}, {broadcast_, L"BROADCAST"}};
    bool selectedFound = false;
    for (const Mode& mode : modes) {
        if (!mode.button->GetValue() || selectedFound) continue;
        selectedFound = true;
        for (const Mode& other : modes) {
            const bool refused = other.button == mode.button && !allowedModes.Contains(mode.keyword);
            ShowValidity(other.button, !refused);
        }
    }
    for (const Mode& mode : modes) mode.button->Refresh(false);
}
