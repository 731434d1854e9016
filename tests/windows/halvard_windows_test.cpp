// Halvard on the native Windows controls, with the sample profiles beside
// the test: the dialog's geometry, the application list, and the frame a
// selection builds, read back from the output field.
#include <gtest/gtest.h>
#include <windows.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "halvard_dialog.h"
#include "program_folder.h"
#include "toolkit_setup.h"

namespace {

class HalvardWindowsTest : public ::testing::Test {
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
    void SelectApplication(const wxString& application) {
        auto* list = Find<wxListBox>("ID_LISTBOX_APPLICATION");
        const int index = list->FindString(application);
        ASSERT_NE(index, wxNOT_FOUND) << application.utf8_string();
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        event.SetString(application);
        list->GetEventHandler()->ProcessEvent(event);
    }
    // The output field through the default format "## ": wire bytes.
    std::vector<unsigned> OutputBytes() {
        std::vector<unsigned> bytes;
        wxStringTokenizer tokens(Find<wxTextCtrl>("ID_TEXTCTRL_RAW_FRAME")->GetValue(), wxS(" "));
        while (tokens.HasMoreTokens()) {
            unsigned long value = 0;
            if (!tokens.GetNextToken().ToULong(&value, 16)) return {};
            bytes.push_back(static_cast<unsigned>(value));
        }
        return bytes;
    }

    HalvardDialog* dialog_ = nullptr;
    wxString savedWorkingDirectory_;
};

TEST_F(HalvardWindowsTest, DialogKeepsItsFixedGeometryAndTitle) {
    EXPECT_EQ(wxSize(730, 400), dialog_->GetClientSize());
    EXPECT_EQ(wxS("Halvard - V1.1.1.33722 Beta"), dialog_->GetTitle());
    EXPECT_TRUE(dialog_->GetIcon().IsOk());
}

TEST_F(HalvardWindowsTest, SampleApplicationsAreListedInOrder) {
    auto* applications = Find<wxListBox>("ID_LISTBOX_APPLICATION");
    ASSERT_NE(applications, nullptr);
    const wxArrayString expected = wxSplit(wxS("4VONDRA_INTERFACE,Pallmera30,QUORRA_TRANSMITTER,UNKNOWN_NODE"), ',');
    EXPECT_EQ(expected, applications->GetStrings());
}

// Choosing an application opens its standard page on the first message,
// GET_NODE_ADDR (0x40), addressed from the node ID fields; the output field
// holds that frame in wire form with a checksum that adds up.
TEST_F(HalvardWindowsTest, SelectionBuildsTheExpectedFrame) {
    SelectApplication(wxS("Pallmera30"));
    EXPECT_EQ(wxS("R0.2"), Find<wxListBox>("ID_LISTBOX_REVISION")->GetStringSelection());
    const std::vector<unsigned> wire = OutputBytes();
    ASSERT_EQ(11u, wire.size()) << Find<wxTextCtrl>("ID_TEXTCTRL_RAW_FRAME")->GetValue().utf8_string();
    EXPECT_EQ(0xBFu, wire[0]);             // 0x40 inverted
    EXPECT_EQ(0x0Bu, ~wire[1] & 0x1Fu);    // length 11
    unsigned sum = 0;
    for (std::size_t i = 0; i < 9; ++i) sum += wire[i];
    EXPECT_EQ(sum & 0xFFFFu, wire[9] * 256u + wire[10]);
    unsigned long receiver = 0;
    ASSERT_TRUE(Find<wxTextCtrl>("ID_TEXTCTRL_NODESLAVE")->GetValue().ToULong(&receiver, 16));
    const unsigned destination = (~wire[6] & 0xFFu) | (~wire[7] & 0xFFu) << 8 | (~wire[8] & 0xFFu) << 16;
    EXPECT_EQ(receiver, destination);
}

// Six digits of a node ID, the widest ones too, stay whole in their field
// with the caret after the last: the field does not scroll the first out
// of sight (a character index at the field's left edge of 0).
TEST_F(HalvardWindowsTest, NodeIdFieldsShowAllSixCharacters) {
    for (const char* name : {"ID_TEXTCTRL_NODE_MASTER", "ID_TEXTCTRL_NODESLAVE"}) {
        auto* field = Find<wxTextCtrl>(name);
        ASSERT_NE(field, nullptr) << name;
        for (const wchar_t* id : {L"1A2B3C", L"DDDDDD", L"888888", L"BBBBBB"}) {
            field->SetValue(id);
            field->SetFocus();
            field->SetInsertionPointEnd();
            wxYield();
            const HWND edit = static_cast<HWND>(field->GetHWND());
            const LRESULT atLeftEdge = ::SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(3, 8));
            EXPECT_EQ(0, LOWORD(atLeftEdge)) << name << " " << wxString(id).utf8_string() << ": scrolled";
            RECT client {};
            ::GetClientRect(edit, &client);
            const LRESULT last = ::SendMessageW(edit, EM_POSFROMCHAR, 5, 0);
            const int lastLeft = static_cast<short>(LOWORD(last));
            EXPECT_LT(lastLeft + field->GetTextExtent(wxString(id).Last()).x, client.right)
                << name << " " << wxString(id).utf8_string() << ": the last character is cut";
        }
    }
}

// The node-ID labels stand level with the digits beside them: the top of
// each label's text where the field's text begins.
TEST_F(HalvardWindowsTest, NodeIdLabelsLevelWithTheirDigits) {
    const std::pair<const char*, const char*> pairs[] = {{"ID_STATICTEXT_MASTER", "ID_TEXTCTRL_NODE_MASTER"},
                                                         {"ID_STATICTEXT_SLAVE", "ID_TEXTCTRL_NODESLAVE"}};
    for (const auto& [labelName, fieldName] : pairs) {
        auto* label = Find<wxWindow>(labelName);
        auto* field = Find<wxTextCtrl>(fieldName);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(field, nullptr);
        const HWND edit = static_cast<HWND>(field->GetHWND());
        RECT text {};
        ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        POINT top {text.left, text.top};
        ::ClientToScreen(edit, &top);
        const int fieldTextTop = top.y;
        const int labelTop = label->GetScreenPosition().y;
        EXPECT_LE(std::abs(labelTop - fieldTextTop), 1) << labelName << " at " << labelTop << ", digits at " << fieldTextTop;
    }
}

// Run by the Windows stage of the test command: shows a motor's first page
// of its own messages, says so with a file in the working directory, and
// waits (up to a minute) until the picture was taken.
class TestApp : public wxApp {
public:
    bool OnInit() override {
        halvard::PrepareToolkit();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) return 2;
    if (!wxTheApp->CallOnInit()) return 3;
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
