// The compose pane: Halvard's message pages (the Standard page and one page
// per message group of the receiver's application profile), the addressing,
// the frame as it will go on the wire, and Send.
#ifndef BRENNIC_CONSOLE_COMPOSE_PANEL_H
#define BRENNIC_CONSOLE_COMPOSE_PANEL_H

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/panel.h>

#include "brennic/codec/xml_support.h"
#include "message_sink.h"

class wxButton;
class wxCheckBox;
class wxNotebook;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace brennic::console {

class ComposePanel : public wxPanel, public MessageSink {
public:
    using SendHandler = std::function<void(const std::vector<std::uint8_t>& logicalFrame)>;

    ComposePanel(wxWindow* parent, const wxString& programFolder);
    ~ComposePanel() override;

    void SetSendHandler(SendHandler handler) { onSend_ = std::move(handler); }
    // The receiver: its address and the message pages of its node type's
    // application profile.
    void SelectNode(std::uint32_t address, unsigned nodeType);
    // Sends the frame shown, when there is one.
    void SendFrame();
    void EnableSend(bool enable);

    // The frame shown, in logical form; empty when the message cannot be
    // built (a field out of range, a bad node ID).
    const std::vector<std::uint8_t>& Frame() const { return frame_; }
    // The profile file whose pages are shown ("" before a node is chosen).
    const wxString& ProfileFile() const { return profileFile_; }

    void SetAddressing(const wxString& allowedModes) override;
    void SetMessageXml(const wxString& messageXml) override;
    wxString ProgramFolderPath() const override { return programFolder_; }

private:
    void BuildPages(XmlDocumentPtr document);
    void DeletePages();
    void UpdateCurrentPage();
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnAddressingChanged(wxCommandEvent& event);
    void OnModeChanged(wxCommandEvent& event);
    void ShowFrame();

    wxString programFolder_;
    wxString profileFile_;
    XmlDocumentPtr profileDocument_;
    bool pagesUnstable_ = false;
    unsigned nodeType_ = 0;
    wxString lastMessageXml_;
    std::vector<std::uint8_t> frame_;
    SendHandler onSend_;
    bool sendEnabled_ = false;

    wxNotebook* notebook_ = nullptr;
    wxRadioButton* pointToPoint_ = nullptr;
    wxRadioButton* group_ = nullptr;
    wxRadioButton* broadcast_ = nullptr;
    wxCheckBox* ack_ = nullptr;
    wxTextCtrl* receiver_ = nullptr;
    wxTextCtrl* sender_ = nullptr;
    wxStaticText* senderLabel_ = nullptr;
    wxStaticText* profileLabel_ = nullptr;
    wxTextCtrl* frameText_ = nullptr;
    wxButton* send_ = nullptr;
};

}  // namespace brennic::console

#endif
