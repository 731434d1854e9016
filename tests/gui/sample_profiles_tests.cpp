// The sample profiles shipped beside the program, opened the way a user
// does, plus the picture the screenshot script takes of that state.
#include <cstdlib>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "dialog_fixture.h"
#include "program_folder.h"

namespace {

class SampleProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library serves profiles from the working directory: the
        // program's folder, as when a user starts it from there.
        savedWorkingDirectory_ = wxGetCwd();
        wxSetWorkingDirectory(halvard::ProgramFolder());
        dialog_ = new HalvardDialog(nullptr);
        dialog_->Show();
        wxYield();
    }
    void TearDown() override {
        dialog_->Destroy();
        wxTheApp->ProcessIdle();
        wxSetWorkingDirectory(savedWorkingDirectory_);
    }
    template <class T>
    T* Find(const char* name) {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), dialog_));
    }
    void SelectApplication(unsigned int index) {
        auto* list = Find<wxListBox>("ID_LISTBOX_APPLICATION");
        list->SetSelection(static_cast<int>(index));
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(static_cast<int>(index));
        list->GetEventHandler()->ProcessEvent(event);
    }

    HalvardDialog* dialog_ = nullptr;
    wxString savedWorkingDirectory_;
};

TEST_F(SampleProfilesTest, EveryApplicationOpensAndShowsAFrame) {
    auto* applications = Find<wxListBox>("ID_LISTBOX_APPLICATION");
    ASSERT_NE(applications, nullptr);
    ASSERT_GT(applications->GetCount(), 0u) << "no sample profiles beside the test";
    EXPECT_NE(applications->FindString(wxS("Pallmera30")), wxNOT_FOUND);
    for (unsigned int i = 0; i < applications->GetCount(); ++i) {
        SelectApplication(i);
        SCOPED_TRACE(applications->GetString(i).utf8_string());
        auto* notebook = Find<wxNotebook>("ID_NOTEBOOK_FRAME_PANEL");
        ASSERT_GT(notebook->GetPageCount(), 0u);
        EXPECT_EQ(notebook->GetPageText(0), wxS("Standard"));
        EXPECT_EQ(notebook->GetSelection(), 0);
        const wxString frame = Find<wxTextCtrl>("ID_TEXTCTRL_RAW_FRAME")->GetValue();
        EXPECT_GE(frame.length(), 33u) << frame;
        for (size_t page = 1; page < notebook->GetPageCount(); ++page) notebook->SetSelection(page);
        notebook->SetSelection(0);
    }
    SelectApplication(static_cast<unsigned int>(applications->FindString(wxS("Pallmera30"))));
    EXPECT_EQ(Find<wxListBox>("ID_LISTBOX_REVISION")->GetStringSelection(), wxS("R0.2"));
}

// Run by scripts/halvard-screenshot only: lays the dialog out as a user
// sees it after choosing the first application, and leaves the picture to
// the X server's screen grabber named in HALVARD_SCREENSHOT_COMMAND.
TEST_F(SampleProfilesTest, DISABLED_Screenshot) {
    // A motor's first page of its own messages: fields of several kinds.
    auto* applications = Find<wxListBox>("ID_LISTBOX_APPLICATION");
    SelectApplication(static_cast<unsigned int>(applications->FindString(wxS("Pallmera30"))));
    Find<wxNotebook>("ID_NOTEBOOK_FRAME_PANEL")->SetSelection(1);
    for (int i = 0; i < 50; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    const char* command = std::getenv("HALVARD_SCREENSHOT_COMMAND");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(std::system(command), 0) << command;
}

}  // namespace
