// Builds a program folder of fixture profiles, opens the real dialog on it
// (non-modal, so the test can drive it), and offers the user's actions as
// real events plus ways to observe what the dialog did.
#ifndef HALVARD_TESTS_GUI_DIALOG_FIXTURE_H
#define HALVARD_TESTS_GUI_DIALOG_FIXTURE_H

#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brennic/codec/xml_support.h"
#include "halvard_dialog.h"

// Failure messages show texts as text rather than as arrays of code points.
void PrintTo(const wxString& text, std::ostream* out);

// A temporary folder laid out like the program's: Profiles/ and default.xml.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    void AddProfile(const std::string& name, const std::string& content) const;
    // Dates the entry's modification at the given second of the epoch: an
    // old date marks a file as settled, one the dialog may answer for from
    // what it read before.
    void SetProfileTime(const std::string& name, std::time_t seconds) const;
    void SetDefaultXml(const std::string& content) const;
    void AddProfileFolder(const std::string& name) const;
    void RemoveProfilesFolder() const;
    void CreateProfilesFolder() const;
    wxString Path() const { return wxString::FromUTF8(path_); }

private:
    std::string path_;
};

// Collects the dialog's trace lines (mask "halvard").
class TraceCapture : public wxLog {
public:
    TraceCapture();
    ~TraceCapture() override;
    const std::vector<wxString>& Lines() const { return lines_; }
    // Count of frames handed to the library ("Send:" lines).
    int SendCount() const;
    // The request document of the last send; null when none parsed.
    brennic::XmlDocumentPtr LastRequest() const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
    std::vector<wxString> lines_;
    wxLog* previous_;
};

// Counts the text events of a control, as wxWidgets' own control tests do.
class TextEventCounter {
public:
    explicit TextEventCounter(wxWindow* window);
    ~TextEventCounter();
    int Count() const { return count_; }
    void Reset() { count_ = 0; }

private:
    void OnText(wxCommandEvent& event);
    wxWindow* window_;
    int count_ = 0;
};

// A standard profile with one message per field kind, a reply that must not
// be offered, and comments where elements are expected.
extern const char* const kStandardProfile;

// An application profile of application "Motor" naming kStandardProfile's
// file "std.xml" as its standard.
std::string MotorProfile(const std::string& revision, const std::string& extraRootAttributes = "",
                         const std::string& groups = "");

// What the screen shows of a window now, after letting it repaint.
wxImage ScreenImage(wxWindow* window);

// Lets the toolkit handle what is pending (input, repaints) for a moment.
void LetTheToolkitCatchUp();

// Moves the pointer over the window's centre and turns the mouse wheel by
// notches, through the X server as a real mouse does: positive turns down.
void TurnWheelOver(wxWindow* window, int notches);

// The darkest and the reddest pixels of a picture: enough to tell black
// text from greyed-out text, and either from red text.
struct InkLevels {
    int darkest = 255;  // lowest of max(r, g, b) over all pixels
    int reddest = -255; // highest of r - max(g, b)
};
InkLevels Ink(const wxImage& image);

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // Creates the dialog on folder_ with the working directory there too,
    // where the library looks for Profiles/, and shows it.
    void OpenDialog();
    // The same, started from another working directory: where the library
    // looks for the Profiles folder of the standard profile.
    void OpenDialogFrom(const wxString& workingDirectory);
    void CloseDialog();
    HalvardDialog& Dialog() { return *dialog_; }

    template <class T> T* Find(const char* name) {
        wxWindow* window = wxWindow::FindWindowByName(wxString::FromUTF8(name), dialog_);
        T* typed = dynamic_cast<T*>(window);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }
    wxListBox* Applications() { return Find<wxListBox>("ID_LISTBOX_APPLICATION"); }
    wxListBox* Revisions() { return Find<wxListBox>("ID_LISTBOX_REVISION"); }
    wxNotebook* Notebook() { return Find<wxNotebook>("ID_NOTEBOOK_FRAME_PANEL"); }
    wxTextCtrl* Sender() { return Find<wxTextCtrl>("ID_TEXTCTRL_NODE_MASTER"); }
    wxTextCtrl* Receiver() { return Find<wxTextCtrl>("ID_TEXTCTRL_NODESLAVE"); }
    wxTextCtrl* Format() { return Find<wxTextCtrl>("ID_TEXTCTRL_FORMAT"); }
    wxCheckBox* Ack() { return Find<wxCheckBox>("ID_CHECKBOX_ACK"); }
    wxRadioButton* Radio(const char* name) { return Find<wxRadioButton>(name); }
    wxString Output() { return Find<wxTextCtrl>("ID_TEXTCTRL_RAW_FRAME")->GetValue(); }

    // User actions, each raising the event the toolkit raises for it.
    void SelectListEntry(wxListBox* list, const wxString& text);
    void SelectChoiceEntry(wxChoice* choice, int index);
    void ToggleCheckBox(wxCheckBox* box);
    void ChooseRadio(wxRadioButton* button);
    void SelectPage(size_t page);
    // Runs what the dialog queued for idle time.
    void FinishQueuedWork();
    // Picks the application and lets the dialog pick the revision.
    void OpenApplication(const wxString& application);

    // Controls of the message page shown now, in creation order.
    wxWindow* PageInner(size_t page);
    wxChoice* MessageChoice(size_t page);
    template <class T> std::vector<T*> PageControls(size_t page) {
        std::vector<T*> found;
        for (wxWindow* child : PageInner(page)->GetChildren()) {
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        }
        return found;
    }
    // The field element named name in the last request.
    wxString RequestFieldValue(const wxString& fieldName);
    wxString RequestAttribute(const wxString& name);

    static const wxColour kRed;
    // The toolkit's own text colour for a control of this kind: what a
    // valid entry shows (the window-text colour while it is enabled).
    static wxColour NormalText(const wxWindow* window);

    TempProgramFolder folder_;
    std::unique_ptr<TraceCapture> trace_;

private:
    HalvardDialog* dialog_ = nullptr;
    wxString savedWorkingDirectory_;
};

#endif
