// Start-up: title, icon and logo, what is visible, and the application list
// that the scan of the Profiles folder fills.
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include "dialog_fixture.h"
#include "image_png_from_resource.h"

namespace {

using StartupTest = DialogTest;

// Tests the dialog from the moment it opens: its title, size, fixed layout and which controls
// start hidden, then how the scan of the profile folder fills the application list. Most tests use
// the DialogTest fixture in the same order: put files in folder_, call OpenDialog to run the scan,
// then check the list and the lines in trace_. Entries copies a list box's rows in display order,
// so a whole list can be compared with one EXPECT_EQ. Two stand-alone tests cover the picture
// lookup used for the logo and closing the modal dialog.
std::vector<wxString> Entries(const wxListBox& list) {
    std::vector<wxString> entries;
    for (unsigned int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetString(i));
    return entries;
}

// The lookup ignores letter case, so both spellings find the same 100 by 40 picture with alpha; an
// unknown name or an empty one gives an image that is not ok rather than failing.
TEST(ImagePngFromResourceTest, FindsPicturesByNameInAnyCaseAndNothingElse) {
    const ImagePngFromResource logo(wxS("vivodovuvo"));
    ASSERT_TRUE(logo.IsOk());
    EXPECT_EQ(logo.GetWidth(), 100);
    EXPECT_EQ(logo.GetHeight(), 40);
    EXPECT_TRUE(logo.HasAlpha());
    EXPECT_TRUE(ImagePngFromResource(wxS("VIVODOVUVO")).IsOk());
    EXPECT_TRUE(ImagePngFromResource(wxS("Rs485")).IsOk());
    EXPECT_FALSE(ImagePngFromResource(wxS("missing")).IsOk());
    EXPECT_FALSE(ImagePngFromResource(wxString()).IsOk());
}

TEST_F(StartupTest, TitleLayoutAndOnlyTheApplicationListVisible) {
    OpenDialog();
    EXPECT_EQ(Dialog().GetTitle(), wxS("Halvard - V1.1.1.33722 Beta"));
    EXPECT_EQ(Dialog().GetClientSize(), wxSize(730, 400));
    EXPECT_FALSE(Dialog().HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(Dialog().GetIcon().IsOk());

    // Before any application is chosen, only the application list, its label and the empty
    // notebook show; every addressing and output control waits for a choice.
    for (const char* visible :
         {"ID_STATICTEXT_APPLICATION", "ID_LISTBOX_APPLICATION", "ID_NOTEBOOK_FRAME_PANEL"}) {
        EXPECT_TRUE(Find<wxWindow>(visible)->IsShown()) << visible;
    }
    for (const char* hidden :
         {"ID_TEXTCTRL_RAW_FRAME", "ID_LISTBOX_REVISION", "ID_TEXTCTRL_NODE_MASTER", "ID_TEXTCTRL_NODESLAVE",
          "ID_CHECKBOX_ACK", "ID_STATICTEXT_MASTER", "ID_STATICTEXT_SLAVE", "ID_STATICTEXT_NODETYPEVALUE",
          "ID_TEXTCTRL_FORMAT", "ID_RADIOBUTTON_P2P", "ID_RADIOBUTTON_GROUP", "ID_RADIOBUTTON_BROADCAST",
          "ID_STATICBOX1", "ID_STATICBOX2", "ID_STATICBOX3", "ID_STATICTEXT1", "ID_STATICTEXT2",
          "ID_STATICTEXT_Revision"}) {
        EXPECT_FALSE(Find<wxWindow>(hidden)->IsShown()) << hidden;
    }
    EXPECT_EQ(Notebook()->GetPageCount(), 0u);
    EXPECT_EQ(Sender()->GetValue(), wxS("000001"));
    EXPECT_EQ(Receiver()->GetValue(), wxS("000002"));
    EXPECT_EQ(Format()->GetValue(), wxS("## "));
    EXPECT_TRUE(Radio("ID_RADIOBUTTON_P2P")->GetValue());
    EXPECT_EQ(Output(), wxString());

    // Fixed places survive the toolkit's own sizing.
    EXPECT_EQ(Sender()->GetPosition(), wxPoint(104, 200));
    EXPECT_EQ(Sender()->GetSize(), wxSize(48, 21));
    EXPECT_EQ(Notebook()->GetRect(), wxRect(280, 16, 400, 288));
    // This is the first window named "button" under the dialog, and it must be the bitmap button
    // holding the logo.
    auto* logo = dynamic_cast<wxBitmapButton*>(wxWindow::FindWindowByName(wxS("button"), &Dialog()));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetRect(), wxRect(630, 355, 97, 42));
    EXPECT_TRUE(logo->GetBitmapLabel().IsOk());
}

// Six files give four rows: Motor, MOTOR and Motor merge into one row despite case and three
// revisions; Alpha is listed although it has no revision; the file without an application name
// becomes UNKNOWN, sorted between MOTOR and Zeta.
TEST_F(StartupTest, ApplicationListIsSortedAndMergesCaseVariantsAndRevisions) {
    folder_.AddProfile("zeta.xml", "<profile application=\"Zeta\" guideline_revision=\"R1\"/>");
    folder_.AddProfile("motor_a.xml", "<profile application=\"Motor\" guideline_revision=\"R1\"/>");
    folder_.AddProfile("motor_b.xml", "<profile application=\"MOTOR\" guideline_revision=\"R2\"/>");
    folder_.AddProfile("motor_c.xml", "<profile application=\"Motor\" guideline_revision=\"R3\"/>");
    folder_.AddProfile("alpha.xml", "<profile application=\"Alpha\"/>");
    folder_.AddProfile("nameless.xml", "<profile guideline_revision=\"R1\"/>");
    OpenDialog();
    const std::vector<wxString> entries = Entries(*Applications());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], wxS("Alpha"));
    // Which spelling of the merged name is shown is not checked, only that the row is that
    // application.
    EXPECT_EQ(entries[1].Upper(), wxS("MOTOR"));
    EXPECT_EQ(entries[2], wxS("UNKNOWN"));
    EXPECT_EQ(entries[3], wxS("Zeta"));
    // The scan fills the list but selects nothing.
    EXPECT_EQ(Applications()->GetSelection(), wxNOT_FOUND);
}

// Files that are not profiles, or not XML at all, add nothing and open no
// box; the dialog still starts.
TEST_F(StartupTest, BrokenAndForeignFilesAddNoApplication) {
    folder_.AddProfile("broken.xml", "<profile application=\"Broken\"");
    folder_.AddProfile("empty.xml", "");
    folder_.AddProfile("binary.xml", std::string("\xff\xfe\x00<\x80\x81", 6));
    folder_.AddProfile("other_root.xml", "<nodes application=\"Other\"/>");
    folder_.AddProfile("comment_only.xml", "<!-- <profile application=\"Ghost\"/> -->");
    folder_.AddProfile("good.xml", "<profile application=\"Good\"/>");
    folder_.AddProfile("not_xml.txt", "<profile application=\"Text\"/>");
    // A directory whose name ends in .xml must be reported like an unreadable file, not opened as
    // a profile.
    folder_.AddProfileFolder("folder.xml");
    OpenDialog();
    EXPECT_EQ(Entries(*Applications()), std::vector<wxString>{wxS("Good")});
    const auto& lines = trace_->Lines();
    // A problem line is expected only for the four files that cannot be read; the other rejected
    // files are only checked for adding no application.
    for (const char* name : {"broken.xml", "empty.xml", "binary.xml", "folder.xml"}) {
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), wxS("Problem while opening: ") + wxString::FromUTF8(name)),
            lines.end())
            << name;
    }
    // The good file is still announced after the failures, so one bad file does not stop the scan.
    EXPECT_NE(std::find(lines.begin(), lines.end(), wxS("==> Good")), lines.end());
}

// Files copied from other systems often end in ".XML".
TEST_F(StartupTest, ExtensionMatchesInAnyLetterCase) {
    folder_.AddProfile("PUMP.XML", "<profile application=\"Pump\"/>");
    folder_.AddProfile("fan.Xml", "<profile application=\"Fan\"/>");
    folder_.AddProfile("valve.xmlx", "<profile application=\"Valve\"/>");
    folder_.AddProfile("gate.xm", "<profile application=\"Gate\"/>");
    OpenDialog();
    // Only the exact extension counts, in any case: .xmlx and .xm are skipped, and the two
    // accepted names sort as Fan before Pump.
    EXPECT_EQ(Entries(*Applications()), (std::vector<wxString>{wxS("Fan"), wxS("Pump")}));
    OpenApplication(wxS("Pump"));
    EXPECT_EQ(Revisions()->GetCount(), 1u);
    EXPECT_EQ(Notebook()->GetPageCount(), 1u);
}

TEST_F(StartupTest, MissingOrEmptyProfilesFolderGivesAnEmptyDialog) {
    folder_.RemoveProfilesFolder();
    OpenDialog();
    EXPECT_EQ(Applications()->GetCount(), 0u);
    EXPECT_EQ(Notebook()->GetPageCount(), 0u);
    const auto& lines = trace_->Lines();
    // The second half reruns the scan on an existing but empty folder, which must also give an
    // empty list.
    EXPECT_NE(std::find(lines.begin(), lines.end(), wxS("!!! Error to access to /Profiles !!!")),
              lines.end());

    folder_.CreateProfilesFolder();
    OpenDialog();
    EXPECT_EQ(Applications()->GetCount(), 0u);
}

// GTK selects a list's first row when the list takes the focus; the first
// application must still wait for the user's click.
TEST_F(StartupTest, NothingOpensUntilTheUserClicksAnApplication) {
    folder_.AddProfile("a.xml", "<profile application=\"Alpha\" standard=\"std.xml\"/>");
    folder_.AddProfile("b.xml", "<profile application=\"Beta\" standard=\"std.xml\"/>");
    OpenDialog();
    // The yields let any pending focus handling run, so a selection made by the toolkit would show
    // up before the checks.
    for (int i = 0; i < 20; ++i) wxYield();
    EXPECT_EQ(Applications()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(Revisions()->IsShown());

    wxUIActionSimulator simulator;
    const wxRect list = Applications()->GetScreenRect();
    // A point 20 pixels in and 8 down from the list's corner falls on the first row, Alpha after
    // sorting.
    simulator.MouseMove(list.x + 20, list.y + 8);
    wxYield();
    simulator.MouseClick();
    for (int i = 0; i < 20; ++i) wxYield();
    EXPECT_EQ(Applications()->GetStringSelection(), wxS("Alpha"));
    EXPECT_TRUE(Revisions()->IsShown());
    EXPECT_EQ(Notebook()->GetPageCount(), 1u);
}

// The program shows the dialog modally and exits when it returns: closing
// the window (the title bar's button, or the window manager) ends the modal
// loop with Cancel, and the dialog can then go.
TEST(DialogCloseTest, ClosingTheWindowEndsTheModalDialog) {
    auto* dialog = new HalvardDialog(nullptr, wxID_ANY);
    // The Close is queued so that it runs inside the loop ShowModal starts; called directly, it
    // would run before the loop and ShowModal would wait with nothing to end it.
    dialog->CallAfter([dialog] { dialog->Close(); });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    dialog->Destroy();
    // Destroy only schedules deletion; processing idle events deletes the dialog before the test
    // ends.
    wxTheApp->ProcessIdle();
}

} // namespace
