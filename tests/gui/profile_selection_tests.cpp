// Choosing an application and a revision, and the pages built from the
// chosen profile.
#include <algorithm>
#include <vector>

#include "dialog_fixture.h"

namespace {

class ProfileSelectionTest : public DialogTest {
protected:
    // Two applications: a motor with a message group, and a shade of node
    // type 5 with none.
    void OpenMotorAndShade() {
        folder_.AddProfile("m.xml", MotorProfile("R1", "", "<Setup/>"));
        folder_.AddProfile("s.xml",
                           "<profile application=\"Shade\" guideline_revision=\"R7\" standard=\"std.xml\" "
                           "node_type=\"5\"/>");
        OpenDialog();
    }
};

constexpr const char* kWorkedFrame = "BF F4 FF FE FF FF FD FF FF 08 A9 ";

TEST_F(ProfileSelectionTest, GreatestRevisionInListOrderIsChosenAndItsPagesBuilt) {
    folder_.AddProfile("m01.xml", MotorProfile("R0.1", "node_type=\"1\"", "<G01/>"));
    folder_.AddProfile("m02.xml", MotorProfile("R0.2", "", "<Setup/><Query/>"));
    folder_.AddProfile("m010.xml", MotorProfile("R0.10", "node_type=\"A\"", "<G010/>"));
    folder_.AddProfile("other.xml", "<profile application=\"Other\" guideline_revision=\"R9\"/>");
    OpenDialog();
    OpenApplication(wxS("Motor"));

    ASSERT_EQ(Revisions()->GetCount(), 3u);
    EXPECT_EQ(Revisions()->GetString(0), wxS("R0.1"));
    EXPECT_EQ(Revisions()->GetString(1), wxS("R0.10"));
    EXPECT_EQ(Revisions()->GetString(2), wxS("R0.2"));
    EXPECT_EQ(Revisions()->GetStringSelection(), wxS("R0.2"));

    ASSERT_EQ(Notebook()->GetPageCount(), 3u);
    EXPECT_EQ(Notebook()->GetPageText(0), wxS("Standard"));
    EXPECT_EQ(Notebook()->GetPageText(1), wxS("Setup"));
    EXPECT_EQ(Notebook()->GetPageText(2), wxS("Query"));
    EXPECT_EQ(Notebook()->GetSelection(), 0);
    EXPECT_TRUE(Notebook()->IsShown());
    EXPECT_EQ(Find<wxStaticText>("ID_STATICTEXT_NODETYPEVALUE")->GetLabel(), wxS("0"));
    // The standard page's first offered message is the last one built.
    EXPECT_EQ(MessageChoice(0)->GetStringSelection(), wxS("GET_NODE_ADDR"));
    EXPECT_EQ(Output(), wxString::FromUTF8(kWorkedFrame));

    for (const char* shown :
         {"ID_TEXTCTRL_RAW_FRAME", "ID_LISTBOX_REVISION", "ID_TEXTCTRL_NODE_MASTER", "ID_TEXTCTRL_NODESLAVE",
          "ID_CHECKBOX_ACK", "ID_STATICBOX1", "ID_STATICBOX2", "ID_STATICBOX3", "ID_TEXTCTRL_FORMAT",
          "ID_RADIOBUTTON_BROADCAST", "ID_STATICTEXT_Revision"}) {
        EXPECT_TRUE(Find<wxWindow>(shown)->IsShown()) << shown;
    }

    SelectListEntry(Revisions(), wxS("R0.10"));
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    EXPECT_EQ(Notebook()->GetPageText(1), wxS("G010"));
    EXPECT_EQ(Find<wxStaticText>("ID_STATICTEXT_NODETYPEVALUE")->GetLabel(), wxS("A"));
    EXPECT_EQ(RequestAttribute(wxS("destinationnodetype")), wxS("A"));
}

TEST_F(ProfileSelectionTest, SameApplicationAndRevisionTwiceListsOneRevision) {
    folder_.AddProfile("a.xml", MotorProfile("R1", "node_type=\"2\""));
    folder_.AddProfile("b.xml", MotorProfile("r1", "node_type=\"2\""));
    folder_.AddProfile("c.xml", MotorProfile("R1", "node_type=\"2\""));
    OpenDialog();
    OpenApplication(wxS("Motor"));
    EXPECT_EQ(Revisions()->GetCount(), 1u);
    EXPECT_EQ(Notebook()->GetPageCount(), 1u);
    EXPECT_EQ(Find<wxStaticText>("ID_STATICTEXT_NODETYPEVALUE")->GetLabel(), wxS("2"));
}

// Two files for one application and revision: the one the folder lists
// later (the order the trace shows them opened in) gives the node type and
// the pages.
TEST_F(ProfileSelectionTest, SameApplicationAndRevisionTakesTheLaterFile) {
    folder_.AddProfile("a.xml", MotorProfile("R1", "node_type=\"2\"", "<FromA/>"));
    folder_.AddProfile("b.xml", MotorProfile("R1", "node_type=\"4\"", "<FromB/>"));
    OpenDialog();
    OpenApplication(wxS("Motor"));
    const std::vector<wxString>& lines = trace_->Lines();
    const auto lastOpened = [&lines](const wxString& name) {
        const auto found = std::find(lines.rbegin(), lines.rend(), wxS("Open: ") + name);
        return found == lines.rend() ? -1 : static_cast<int>(lines.rend() - found);
    };
    ASSERT_GE(lastOpened(wxS("a.xml")), 0);
    ASSERT_GE(lastOpened(wxS("b.xml")), 0);
    const bool bIsLater = lastOpened(wxS("b.xml")) > lastOpened(wxS("a.xml"));
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    EXPECT_EQ(Notebook()->GetPageText(1), bIsLater ? wxS("FromB") : wxS("FromA"));
    EXPECT_EQ(Find<wxStaticText>("ID_STATICTEXT_NODETYPEVALUE")->GetLabel(), bIsLater ? wxS("4") : wxS("2"));
}

// Only elements count: comments and text under the root are no groups.
TEST_F(ProfileSelectionTest, GroupsAreElementChildrenAndGetTheProfileVersion) {
    folder_.AddProfile("m.xml", MotorProfile("R1", "version=\"2.5\"",
                                             "<!-- not a group -->text<Setup/><Own version=\"9\"/>"));
    OpenDialog();
    OpenApplication(wxS("Motor"));
    ASSERT_EQ(Notebook()->GetPageCount(), 3u);
    EXPECT_EQ(Notebook()->GetPageText(1), wxS("Setup"));
    EXPECT_EQ(Notebook()->GetPageText(2), wxS("Own"));
}

TEST_F(ProfileSelectionTest, ChoosingAnotherApplicationRebuildsAndKeepsAddressing) {
    OpenMotorAndShade();
    OpenApplication(wxS("Motor"));
    Sender()->SetValue(wxS("00ABCD"));
    ToggleCheckBox(Ack());
    OpenApplication(wxS("Shade"));
    EXPECT_EQ(Revisions()->GetCount(), 1u);
    EXPECT_EQ(Revisions()->GetString(0), wxS("R7"));
    EXPECT_EQ(Notebook()->GetPageCount(), 1u);
    EXPECT_EQ(Sender()->GetValue(), wxS("00ABCD"));
    EXPECT_TRUE(Ack()->GetValue());
    EXPECT_EQ(RequestAttribute(wxS("sourceaddress")), wxS("00ABCD"));
    EXPECT_EQ(RequestAttribute(wxS("ack")), wxS("1"));
    EXPECT_EQ(RequestAttribute(wxS("destinationnodetype")), wxS("5"));
}

// Nothing half-built reaches the screen: the dialog takes no repaint from
// the click on an application until its new pages and the new frame are
// both in place, and then shows them together.
TEST_F(ProfileSelectionTest, SelectionShowsPagesAndFrameInOneRepaint) {
    OpenMotorAndShade();
    OpenApplication(wxS("Motor"));
    std::vector<bool> frozenAtEachFrame;
    auto* output = Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME");
    const auto onFrame = [&](wxCommandEvent& event) {
        frozenAtEachFrame.push_back(Dialog().IsFrozen());
        event.Skip();
    };
    output->Bind(wxEVT_TEXT, onFrame);
    OpenApplication(wxS("Shade"));
    output->Unbind(wxEVT_TEXT, onFrame);
    ASSERT_FALSE(frozenAtEachFrame.empty());
    for (bool frozen : frozenAtEachFrame) EXPECT_TRUE(frozen) << "a frame shown before the pages were done";
    EXPECT_FALSE(Dialog().IsFrozen());
    EXPECT_EQ(Notebook()->GetPageCount(), 1u);
}

// A profile that breaks after start-up is skipped; the pages of the previous
// choice stay.
TEST_F(ProfileSelectionTest, ProfileBrokenAfterStartKeepsThePreviousPages) {
    folder_.AddProfile("m.xml", MotorProfile("R1", "", "<Setup/>"));
    folder_.AddProfile("s.xml", "<profile application=\"Shade\" standard=\"std.xml\"/>");
    OpenDialog();
    OpenApplication(wxS("Motor"));
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    folder_.AddProfile("s.xml", "<profile application=");
    OpenApplication(wxS("Shade"));
    EXPECT_EQ(Revisions()->GetCount(), 0u);
    EXPECT_EQ(Notebook()->GetPageCount(), 2u);
    const auto& lines = trace_->Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), wxS("Problem while opening: s.xml")), lines.end());
}

// A rebuild regenerates only the page it shows, the standard page; the
// others regenerate (and build their controls) when they are first shown,
// and page changes afterwards regenerate once each.
TEST_F(ProfileSelectionTest, PageChangesRegenerateTheShownPage) {
    folder_.AddProfile(
        "m.xml",
        MotorProfile("R1", "",
                     "<Setup><message name=\"SET_SPEED\" msg=\"10\"/></Setup>"
                     "<Query><message name=\"GET_SPEED\" msg=\"11\" addressing=\"BROADCAST\"/></Query>"));
    OpenDialog();
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    OpenApplication(wxS("Motor"));
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("40"));

    renders.Reset();
    SelectPage(2);
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("11"));
    // The message allows broadcast only: point to point is flagged.
    EXPECT_EQ(Radio("ID_RADIOBUTTON_P2P")->GetForegroundColour(), kRed);

    SelectPage(1);
    EXPECT_EQ(renders.Count(), 2);
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("10"));
    EXPECT_EQ(Radio("ID_RADIOBUTTON_P2P")->GetForegroundColour(), NormalText(Radio("ID_RADIOBUTTON_P2P")));

    ToggleCheckBox(Ack());
    EXPECT_EQ(renders.Count(), 3);
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("10"));
    EXPECT_EQ(Output(), wxS("EF 74 FF FE FF FF FD FF FF 08 59 "));
}

} // namespace
