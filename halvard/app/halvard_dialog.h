// The program's only window: choose an application and a profile revision,
// compose a message on the notebook's pages, set the addressing, and see the
// frame that goes on the wire.
#ifndef HALVARD_APP_HALVARD_DIALOG_H
#define HALVARD_APP_HALVARD_DIALOG_H

#include <vector>

#include <wx/arrstr.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>

#include "brennic/codec/xml_support.h"
#include "dialog_ids.h"
#include "message_sink.h"
#include "profile_index.h"

class wxBitmapButton;
class wxCheckBox;
class wxListBox;
class wxNotebook;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class BrennicProfileMessages;
class VondraV3ApplicationSpecificProfileMessages;

class HalvardDialog : public wxDialog, public MessageSink {
public:
    // programFolder: where Profiles/ and default.xml are looked for; empty
    // means the executable's folder.
    explicit HalvardDialog(wxWindow* parent, wxWindowID id = wxID_ANY,
                           const wxString& programFolder = wxString());
    ~HalvardDialog() override;

    void SetAddressing(const wxString& allowedModes) override;
    void SetMessageXml(const wxString& messageXml) override;
    wxString ProgramFolderPath() const override { return programFolder_; }

    void SendAndShow(const wxString& requestText);
    void RenderFrame(const wxString& rawFrameText);

private:
    // Construction (dialog_controls.cpp)
    void CreateControls();
    void CreateAddressingControls();
    void CreateFrameOutputControls();
    void BindHandlers();
    void SetVersionTitle();
    void ShowAllControls();

    // Profile scan and selection (profile_scan.cpp helpers, profile_selection.cpp)
    void ScanProfilesFolder();
    wxString ProfilesPath() const;
    // Traces how the file's parse went; returns whether it parsed.
    bool TraceOpening(const wxString& name, bool parsed) const;
    void OnApplicationSelected(wxCommandEvent& event);
    void OnRevisionSelected(wxCommandEvent& event);
    void SelectRevision();
    void BuildMessagePages(brennic::XmlDocumentPtr document);
    void DeleteMessagePages();
    void DestroyRetiredPages();
    void RegenerateAfterRebuild();
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnAckClicked(wxCommandEvent& event);
    void UpdateCurrentPage();

    // Addressing (addressing.cpp)
    void OnSenderIdChanged(wxCommandEvent& event);
    void OnReceiverIdChanged(wxCommandEvent& event);
    void CheckSenderId();
    void CheckReceiverId();
    void OnPointToPointSelected(wxCommandEvent& event);
    void OnGroupSelected(wxCommandEvent& event);
    void OnBroadcastSelected(wxCommandEvent& event);
    // Group and broadcast: the other two modes off, the receiver fixed.
    void EnterFixedReceiverMode(wxRadioButton* offA, wxRadioButton* offB, const wxString& receiverText,
                                const wxString& senderText);

    // Frame output (frame_output.cpp)
    void OnFormatChanged(wxCommandEvent& event);

    void OnClose(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void Trace(const wxString& line) const;

    DialogIds ids_;
    wxString programFolder_;
    wxArrayString profileFiles_;
    // Declared after programFolder_, which it is built from.
    halvard::ProfileIndex profileIndex_;
    brennic::XmlDocumentPtr profileDocument_;
    // Pages taken out of the notebook, waiting to be destroyed after the
    // rebuild that replaced them, with the document they point into.
    struct RetiredPages {
        std::vector<wxWindow*> pages;
        brennic::XmlDocumentPtr document;
    };
    std::vector<RetiredPages> retiredPages_;
    BrennicProfileMessages* standardPanel_ = nullptr;
    VondraV3ApplicationSpecificProfileMessages* applicationPanel_ = nullptr;
    // Set while pages are torn down or added, when page-change events must
    // not reach pages that are being destroyed or are not complete yet.
    bool pagesUnstable_ = false;

    wxTextCtrl* rawFrame_ = nullptr;
    wxListBox* applicationList_ = nullptr;
    wxListBox* revisionList_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    wxTextCtrl* senderId_ = nullptr;
    wxTextCtrl* receiverId_ = nullptr;
    wxCheckBox* ack_ = nullptr;
    wxStaticText* senderLabel_ = nullptr;
    wxStaticText* receiverLabel_ = nullptr;
    wxStaticText* nodeTypeValue_ = nullptr;
    wxTextCtrl* format_ = nullptr;
    wxRadioButton* pointToPoint_ = nullptr;
    wxRadioButton* group_ = nullptr;
    wxRadioButton* broadcast_ = nullptr;
    wxStaticBox* addressingBox_ = nullptr;
    wxStaticBox* idsBox_ = nullptr;
    wxStaticBox* nodeTypeBox_ = nullptr;
    wxStaticText* formatLabel_ = nullptr;
    wxStaticText* outputLabel_ = nullptr;
    wxStaticText* applicationLabel_ = nullptr;
    wxStaticText* revisionLabel_ = nullptr;
    wxBitmapButton* logo_ = nullptr;
};

#endif
