// The message pages: the messages offered, the controls generated per field,
// and every field kind's read-back into the message that reaches the frame.
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "dialog_fixture.h"

namespace {

class MessagePanelTest : public DialogTest {
protected:
    void OpenMotor(const std::string& groups = "", const std::string& rootAttributes = "") {
        folder_.AddProfile("m.xml", MotorProfile("R1", rootAttributes, groups));
        OpenDialog();
        OpenApplication(wxS("Motor"));
    }
    // SET_FIELDS: Decimal, Hexa, Label (text), Mode (choice), Flags (bits).
    void OpenFieldsMessage() {
        OpenMotor();
        SelectChoiceEntry(MessageChoice(0), 1);
        ASSERT_EQ(MessageChoice(0)->GetStringSelection(), wxS("SET_FIELDS"));
    }
    wxTextCtrl* TextField(size_t index) { return PageControls<wxTextCtrl>(0).at(index); }
    wxChoice* ChoiceField() { return PageControls<wxChoice>(0).at(1); }
    std::vector<wxCheckBox*> Bits() { return PageControls<wxCheckBox>(0); }
};

TEST_F(MessagePanelTest, OffersMessagesButNotRepliesOrAcknowledgements) {
    OpenMotor();
    wxChoice* messages = MessageChoice(0);
    ASSERT_EQ(messages->GetCount(), 3u);
    EXPECT_EQ(messages->GetString(0), wxS("GET_NODE_ADDR"));
    EXPECT_EQ(messages->GetString(1), wxS("SET_FIELDS"));
    EXPECT_EQ(messages->GetString(2), wxS("SET_LONG"));
    EXPECT_EQ(messages->GetToolTipText(), wxS("Ask every node for its address"));
}

TEST_F(MessagePanelTest, GeneratesOneRowPerFieldAndReplacesRowsOnSelection) {
    OpenFieldsMessage();
    std::vector<wxStaticText*> labels = PageControls<wxStaticText>(0);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0]->GetLabel(), wxS("Decimal:"));
    EXPECT_EQ(labels[4]->GetLabel(), wxS("Flags:"));
    ASSERT_EQ(PageControls<wxTextCtrl>(0).size(), 3u);
    EXPECT_EQ(TextField(0)->GetValue(), wxS("1"));   // a number starts at its minimum
    EXPECT_EQ(TextField(2)->GetValue(), wxString()); // a string starts empty
    EXPECT_EQ(TextField(0)->GetToolTipText(), wxS("A byte/Type:8-bits/Min:1/Max:255"));
    EXPECT_EQ(TextField(2)->GetToolTipText(), wxS("/Type:string/Min:?"
                                                  "?/Max:??"));
    EXPECT_EQ(ChoiceField()->GetCount(), 2u);
    EXPECT_EQ(ChoiceField()->GetString(1), wxS("No value"));

    std::vector<wxCheckBox*> bits = Bits();
    ASSERT_EQ(bits.size(), 8u);
    EXPECT_EQ(bits[0]->GetLabel(), wxS("Bit 0: up"));
    EXPECT_EQ(bits[2]->GetLabel(), wxS("Bit 2: reserved"));
    // Three bits defined, eight boxes: the rest are reserved bits.
    EXPECT_EQ(bits[3]->GetLabel(), wxS("bit : reserved"));
    EXPECT_EQ(bits[7]->GetLabel(), wxS("bit : reserved"));

    SelectChoiceEntry(MessageChoice(0), 0);
    EXPECT_EQ(PageControls<wxStaticText>(0).size(), 0u);
    EXPECT_EQ(PageControls<wxCheckBox>(0).size(), 0u);
    EXPECT_EQ(PageControls<wxChoice>(0).size(), 1u);
    EXPECT_EQ(PageInner(0)->GetSizer()->GetItemCount(), 1u);
}

TEST_F(MessagePanelTest, DecimalFieldSendsHexAndFlagsOutOfRange) {
    OpenFieldsMessage();
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    struct Case {
        const char* typed;
        const char* sent;
        bool valid;
    };
    const Case cases[] = {
        {"255", "FF", true},  {"1", "1", true}, {"256", "100", false}, {"0", "0", false},
        {"12ab", "C", false}, {"", "0", false}, {"abc", "0", false},   {"99999999999", "FFFFFFFF", false},
    };
    int expectedRenders = 0;
    for (const Case& c : cases) {
        TextField(0)->SetValue(wxString::FromUTF8(c.typed));
        ++expectedRenders;
        EXPECT_EQ(RequestFieldValue(wxS("Decimal")), wxString::FromUTF8(c.sent)) << c.typed;
        EXPECT_EQ(TextField(0)->GetForegroundColour(), c.valid ? NormalText(TextField(0)) : kRed) << c.typed;
    }
    EXPECT_EQ(renders.Count(), expectedRenders);
}

TEST_F(MessagePanelTest, HexaFieldSendsAsTypedAndChecksRange) {
    OpenFieldsMessage();
    struct Case {
        const char* typed;
        bool valid;
    };
    const Case cases[] = {{"0FF", true},   {"10", true},   {"FFF", true}, {"F", false},
                          {"1000", false}, {"xyz", false}, {"", false}};
    for (const Case& c : cases) {
        TextField(1)->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(RequestFieldValue(wxS("Hexa")), wxString::FromUTF8(c.typed));
        EXPECT_EQ(TextField(1)->GetForegroundColour(), c.valid ? NormalText(TextField(1)) : kRed) << c.typed;
    }
}

TEST_F(MessagePanelTest, StringFieldIsPaddedToItsSize) {
    OpenFieldsMessage();
    TextField(2)->SetValue(wxS("AB"));
    EXPECT_EQ(RequestFieldValue(wxS("Label")), wxS("AB   "));
    EXPECT_EQ(TextField(2)->GetForegroundColour(), NormalText(TextField(2)));
    TextField(2)->SetValue(wxS("ABCDEF"));
    EXPECT_EQ(RequestFieldValue(wxS("Label")), wxS("ABCDEF"));
    EXPECT_EQ(TextField(2)->GetForegroundColour(), kRed);
    TextField(2)->SetValue(wxS("ABCDE"));
    EXPECT_EQ(RequestFieldValue(wxS("Label")), wxS("ABCDE"));
    EXPECT_EQ(TextField(2)->GetForegroundColour(), NormalText(TextField(2)));
}

TEST_F(MessagePanelTest, ChoiceFieldSendsTheOptionValueNotItsDescription) {
    OpenFieldsMessage();
    EXPECT_EQ(RequestFieldValue(wxS("Mode")), wxS("07"));
    SelectChoiceEntry(ChoiceField(), 1);
    EXPECT_EQ(RequestFieldValue(wxS("Mode")), wxS("0"));
}

TEST_F(MessagePanelTest, BitGroupSendsTheMaskAndFlagsReservedBits) {
    OpenFieldsMessage();
    EXPECT_EQ(RequestFieldValue(wxS("Flags")), wxS("00"));
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    std::vector<wxCheckBox*> bits = Bits();
    ToggleCheckBox(bits[0]);
    ToggleCheckBox(bits[7]);
    EXPECT_EQ(renders.Count(), 2);
    EXPECT_EQ(RequestFieldValue(wxS("Flags")), wxS("81"));
    EXPECT_EQ(bits[0]->GetForegroundColour(), NormalText(bits[0]));
    EXPECT_EQ(bits[7]->GetForegroundColour(), kRed);
    ToggleCheckBox(bits[2]);
    EXPECT_EQ(RequestFieldValue(wxS("Flags")), wxS("85"));
    EXPECT_EQ(bits[2]->GetForegroundColour(), kRed);
    ToggleCheckBox(bits[7]);
    EXPECT_EQ(bits[7]->GetForegroundColour(), NormalText(bits[7]));
    EXPECT_EQ(RequestFieldValue(wxS("Flags")), wxS("05"));
}

TEST_F(MessagePanelTest, FieldValuesReachTheFrame) {
    OpenFieldsMessage();
    TextField(0)->SetValue(wxS("255"));
    TextField(1)->SetValue(wxS("0FF"));
    TextField(2)->SetValue(wxS("AB"));
    ToggleCheckBox(Bits()[0]);
    // 41 | length 21 | types | addresses | FF | FF 00 | "AB   " | 07 | 01, inverted, checksum.
    EXPECT_EQ(Output(), wxS("BE EA FF FE FF FF FD FF FF 00 00 FF BE BD DF DF DF F8 FE 0F AB "));
}

// Fields beyond the slot tables get no control and no value, and nothing
// breaks.
TEST_F(MessagePanelTest, MessageWithMoreThanTwentyFieldsFillsTheFirstTwenty) {
    OpenMotor();
    SelectChoiceEntry(MessageChoice(0), 2);
    EXPECT_EQ(PageControls<wxTextCtrl>(0).size(), 20u);
    TextField(19)->SetValue(wxS("0"));
    EXPECT_EQ(RequestFieldValue(wxS("F20")), wxS("0"));
    EXPECT_EQ(RequestFieldValue(wxS("F21")), wxS("<absent>"));
    EXPECT_EQ(RequestFieldValue(wxS("F22")), wxS("<absent>"));
}

TEST_F(MessagePanelTest, ApplicationPagesAreIndependent) {
    OpenMotor("<Setup><!-- c --><message name=\"SET_SPEED\" msg=\"10\"><field name=\"Speed\" max=\"100\"/>"
              "</message><sub><message name=\"SET_DIR\" msg=\"12\"/></sub><message name=\"SPEED_POST\" "
              "msg=\"13\"/></Setup>"
              "<Query><message name=\"GET_SPEED\" msg=\"11\"><field name=\"Speed\" max=\"100\"/></message>"
              "</Query><Empty><item/></Empty>");
    ASSERT_EQ(Notebook()->GetPageCount(), 4u);
    // Pages not shown yet have no controls; they get them when first shown.
    EXPECT_TRUE(Notebook()->GetPage(1)->GetChildren().empty());

    SelectPage(1);
    wxChoice* setup = MessageChoice(1);
    ASSERT_EQ(setup->GetCount(), 2u);
    EXPECT_EQ(setup->GetString(1), wxS("SET_DIR"));
    PageControls<wxTextCtrl>(1).at(0)->SetValue(wxS("50"));
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("10"));
    EXPECT_EQ(RequestFieldValue(wxS("Speed")), wxS("32"));
    SelectPage(2);
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("11"));
    EXPECT_EQ(RequestFieldValue(wxS("Speed")), wxS("0"));
    SelectPage(1);
    EXPECT_EQ(RequestFieldValue(wxS("Speed")), wxS("32"));

    // An empty page regenerates nothing: the frame stays.
    const int sends = trace_->SendCount();
    SelectPage(3);
    EXPECT_EQ(trace_->SendCount(), sends);
    EXPECT_EQ(MessageChoice(3)->GetCount(), 0u);
}

// With no standard named by the profile, default.xml names it; without a
// usable default.xml the built-in name applies.
TEST_F(MessagePanelTest, StandardProfileComesFromDefaultXmlOrTheBuiltInName) {
    folder_.AddProfile("other_std.xml", "<s><message name=\"FROM_DEFAULT_XML\" msg=\"44\"/></s>");
    folder_.AddProfile("BrennicMessages_R0.7.xml", "<s><message name=\"FROM_BUILT_IN\" msg=\"45\"/></s>");
    folder_.AddProfile("m.xml", "<profile application=\"Motor\"/>");
    folder_.SetDefaultXml("<defaults standard=\"other_std.xml\"/>");
    OpenDialog();
    OpenApplication(wxS("Motor"));
    EXPECT_EQ(MessageChoice(0)->GetString(0), wxS("FROM_DEFAULT_XML"));

    folder_.SetDefaultXml("<defaults standard=");
    OpenDialog();
    OpenApplication(wxS("Motor"));
    EXPECT_EQ(MessageChoice(0)->GetString(0), wxS("FROM_BUILT_IN"));
}

// The program reads its application profiles beside itself, but the
// library serves the standard profile from the working directory's
// Profiles folder: started elsewhere, the Standard page stays empty while
// the application's own pages are built.
TEST_F(MessagePanelTest, StandardPageComesFromTheWorkingDirectory) {
    folder_.AddProfile("m.xml", MotorProfile("R1", "", "<Setup><message name=\"SET_A\" msg=\"10\"/></Setup>"));
    const TempProgramFolder elsewhere;
    elsewhere.RemoveProfilesFolder();
    OpenDialogFrom(elsewhere.Path());
    OpenApplication(wxS("Motor"));
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    EXPECT_EQ(MessageChoice(0)->GetCount(), 0u);
    EXPECT_EQ(MessageChoice(1)->GetString(0), wxS("SET_A"));

    OpenDialog();
    OpenApplication(wxS("Motor"));
    EXPECT_EQ(MessageChoice(0)->GetString(0), wxS("GET_NODE_ADDR"));
}

TEST_F(MessagePanelTest, MissingStandardProfileLeavesTheStandardPageEmpty) {
    folder_.AddProfile("m.xml", "<profile application=\"Motor\" standard=\"nowhere.xml\"><Setup><message "
                                "name=\"SET_SPEED\" msg=\"10\"/></Setup></profile>");
    OpenDialog();
    OpenApplication(wxS("Motor"));
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    EXPECT_EQ(MessageChoice(0)->GetCount(), 0u);
    EXPECT_EQ(Notebook()->GetSelection(), 0);
    // The last frame built is the application page's, from the rebuild.
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("10"));
    const int sends = trace_->SendCount();
    ToggleCheckBox(Ack());
    EXPECT_EQ(trace_->SendCount(), sends);
}

} // namespace

namespace {

// A message longer than the page: a choice field on every row but one.
std::string LongChoiceMessage() {
    std::string fields;
    for (int i = 1; i <= 12; ++i) {
        fields += "<field name=\"Choice " + std::to_string(i) +
                  "\"><option value=\"01\" description=\"one\"/><option value=\"02\" "
                  "description=\"two\"/><option value=\"03\" description=\"three\"/></field>";
    }
    fields += "<field name=\"Last\" max=\"FF\"/>";
    return "<Setup><message name=\"SET_MANY\" msg=\"10\">" + fields +
           "</message><message name=\"SET_OTHER\" msg=\"11\"/></Setup>";
}

class LongMessageTest : public DialogTest {
protected:
    void SetUp() override {
        folder_.AddProfile("m.xml", MotorProfile("R1", "", LongChoiceMessage()));
        OpenDialog();
        OpenApplication(wxS("Motor"));
        SelectPage(1);
        Notebook()->SetFocus();
        ScreenImage(&Dialog());
    }
    int ViewStartY() {
        int x = 0;
        int y = 0;
        dynamic_cast<wxScrolledWindow*>(PageInner(1))->GetViewStart(&x, &y);
        return y;
    }
    std::vector<int> Selections() {
        std::vector<int> selections;
        for (wxChoice* choice : PageControls<wxChoice>(1)) selections.push_back(choice->GetSelection());
        return selections;
    }
};

// The wheel scrolls the page; passing over drop-down lists changes none of
// them, so the message stays what the user made it.
TEST_F(LongMessageTest, WheelScrollsThePageWithoutChangingChoices) {
    const std::vector<int> before = Selections();
    const wxString frame = Output();
    const int sends = trace_->SendCount();
    ASSERT_EQ(before.size(), 13u);

    TurnWheelOver(PageControls<wxChoice>(1).at(1), 2);
    EXPECT_GT(ViewStartY(), 0) << "the page did not scroll";
    TurnWheelOver(PageControls<wxChoice>(1).at(3), 1);
    TurnWheelOver(MessageChoice(1), 1);
    EXPECT_EQ(Selections(), before);
    EXPECT_EQ(trace_->SendCount(), sends);
    EXPECT_EQ(Output(), frame);

    TurnWheelOver(PageControls<wxChoice>(1).at(3), -8);
    EXPECT_EQ(ViewStartY(), 0);
    EXPECT_EQ(Selections(), before);
}

// One notch moves the page the same distance wherever the pointer is: over
// a drop-down list, a label, a text field or the page between them.
TEST_F(LongMessageTest, OneWheelNotchScrollsTheSameDistanceEverywhere) {
    wxScrolledWindow* page = dynamic_cast<wxScrolledWindow*>(PageInner(1));
    ASSERT_NE(page, nullptr);
    std::vector<wxWindow*> places{PageControls<wxChoice>(1).at(1)};
    for (wxStaticText* label : PageControls<wxStaticText>(1)) places.push_back(label);
    ASSERT_GE(places.size(), 3u);
    places.resize(3);
    std::vector<int> distances;
    for (wxWindow* place : places) {
        page->Scroll(0, 0);
        LetTheToolkitCatchUp();
        TurnWheelOver(place, 1);
        distances.push_back(ViewStartY());
    }
    EXPECT_GT(distances.front(), 0);
    for (std::size_t i = 1; i < distances.size(); ++i) {
        EXPECT_EQ(distances[i], distances.front()) << places[i]->GetClassInfo()->GetClassName();
    }
}

// Tab through the page: every field that takes the focus is in view, whole,
// so that the user sees what the keys change.
TEST_F(LongMessageTest, TabBringsEachFieldIntoView) {
    wxWindow* page = PageInner(1);
    MessageChoice(1)->SetFocus();
    LetTheToolkitCatchUp();
    int fieldsSeen = 0;
    for (int step = 0; step < 16; ++step) {
        wxUIActionSimulator().Char(WXK_TAB);
        LetTheToolkitCatchUp();
        wxWindow* focus = wxWindow::FindFocus();
        if (focus == nullptr || focus->GetParent() != page) continue;
        ++fieldsSeen;
        const wxRect shown(page->ScreenToClient(focus->GetScreenPosition()), focus->GetSize());
        EXPECT_TRUE(page->GetClientRect().Contains(shown))
            << "step " << step << ": the focused field at y " << shown.y << ".." << shown.GetBottom()
            << " lies outside the page's 0.." << page->GetClientSize().y;
    }
    EXPECT_GE(fieldsSeen, 10);
    EXPECT_GT(ViewStartY(), 0) << "the page never scrolled";
}

// A page that holds more than it shows has its scroll bar in sight while
// the pointer is elsewhere: a scroll bar that stands beside the rows, not
// one laid over them that shows only under the pointer. Its trough darkens
// the page's right edge all the way down.
TEST_F(LongMessageTest, ThePageShowsItsScrollBar) {
    wxUIActionSimulator().MouseMove(0, 0);
    LetTheToolkitCatchUp();
    wxWindow* page = PageInner(1);
    const int barWidth = page->GetSize().x - page->GetClientSize().x;
    EXPECT_GE(barWidth, 6) << "the scroll bar takes no room of its own";
    const wxImage shown = ScreenImage(page);
    ASSERT_TRUE(shown.IsOk());
    const wxColour background = page->GetBackgroundColour();
    int marked = 0;
    const int x = shown.GetWidth() - std::max(2, barWidth / 2);
    for (int y = 2; y < shown.GetHeight() - 2; ++y) {
        if (shown.GetRed(x, y) != background.Red() || shown.GetGreen(x, y) != background.Green() ||
            shown.GetBlue(x, y) != background.Blue()) {
            ++marked;
        }
    }
    EXPECT_GT(marked, (shown.GetHeight() - 4) * 9 / 10) << "no scroll bar down the page's right edge";
}

// The wheel still works the list the user put the keyboard focus on.
TEST_F(LongMessageTest, WheelChangesTheChoiceThatHasTheFocus) {
    wxChoice* choice = PageControls<wxChoice>(1).at(1);
    choice->SetFocus();
    TurnWheelOver(choice, 1);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(RequestFieldValue(wxS("Choice 1")), wxS("02"));
}

// A selection builds the rows its page shows at once and those below it in
// idle time; meanwhile the frame reads them as their new controls will, so
// it is the frame of the fully built page, and building the rest sends
// nothing new.
TEST_F(LongMessageTest, RowsBelowThePageFollowInIdleTimeWithTheSameFrame) {
    const wxString frame = Output();
    ASSERT_EQ(PageControls<wxChoice>(1).size(), 13u);
    wxChoice* messages = MessageChoice(1);
    messages->SetSelection(0);
    wxCommandEvent event(wxEVT_CHOICE, messages->GetId());
    event.SetEventObject(messages);
    messages->GetEventHandler()->ProcessEvent(event);
    EXPECT_LT(PageControls<wxChoice>(1).size(), 13u) << "every row was built at once";
    EXPECT_EQ(Output(), frame);
    EXPECT_EQ(RequestFieldValue(wxS("Choice 12")), wxS("01"));
    EXPECT_EQ(RequestFieldValue(wxS("Last")), wxS("0"));
    const int sends = trace_->SendCount();
    FinishQueuedWork();
    EXPECT_EQ(PageControls<wxChoice>(1).size(), 13u);
    EXPECT_EQ(PageControls<wxTextCtrl>(1).size(), 1u);
    EXPECT_EQ(trace_->SendCount(), sends);
    PageControls<wxTextCtrl>(1).at(0)->SetValue(wxS("16"));
    EXPECT_EQ(RequestFieldValue(wxS("Last")), wxS("10"));
}

// Scrolled to its end, the page shows its last row whole.
TEST_F(LongMessageTest, LastRowCanBeScrolledIntoView) {
    wxWindow* inner = PageInner(1);
    wxTextCtrl* last = PageControls<wxTextCtrl>(1).at(0);
    // As far down as the scroll bar goes.
    dynamic_cast<wxScrolledWindow*>(inner)->Scroll(0, 100000);
    ScreenImage(inner);
    const wxRect shown = last->GetRect();
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.GetBottom(), inner->GetClientSize().y) << "the last row stays below the page";
    last->SetValue(wxS("300"));
    EXPECT_EQ(RequestFieldValue(wxS("Last")), wxS("12C"));
}

} // namespace

namespace {

using RowLayoutTest = DialogTest;

std::vector<wxRect> Rects(const std::vector<wxWindow*>& windows) {
    std::vector<wxRect> rects;
    for (wxWindow* window : windows) rects.push_back(window->GetRect());
    return rects;
}

// A label sits right above its control, each at its natural height, whether
// the message was built by a revision selection or chosen by the user.
TEST_F(RowLayoutTest, RowsAreTheSameHoweverTheMessageWasChosen) {
    folder_.AddProfile("fields_std.xml",
                       "<s><message name=\"SET_A\" msg=\"41\"><field name=\"A\"/><field name=\"B\">"
                       "<option value=\"1\" description=\"x\"/></field><field name=\"C\" type=\"string\" "
                       "size=\"4\"/></message><message name=\"SET_B\" msg=\"42\"/></s>");
    folder_.AddProfile("m.xml", "<profile application=\"Motor\" standard=\"fields_std.xml\"/>");
    OpenDialog();
    OpenApplication(wxS("Motor"));
    ScreenImage(&Dialog());
    std::vector<wxWindow*> controls;
    for (wxWindow* child : PageInner(0)->GetChildren()) controls.push_back(child);
    ASSERT_EQ(controls.size(), 7u); // message choice, then label and control per field
    const std::vector<wxRect> built = Rects(controls);
    for (size_t row = 1; row + 1 < controls.size(); row += 2) {
        const wxRect label = built[row];
        const wxRect control = built[row + 1];
        EXPECT_EQ(label.height, controls[row]->GetBestSize().y) << "row " << row / 2;
        EXPECT_LE(control.y - label.GetBottom(), 4) << "gap under label of row " << row / 2;
        EXPECT_LE(control.height, controls[row + 1]->GetBestSize().y) << "row " << row / 2;
    }

    SelectChoiceEntry(MessageChoice(0), 1);
    SelectChoiceEntry(MessageChoice(0), 0);
    ScreenImage(&Dialog());
    controls.clear();
    for (wxWindow* child : PageInner(0)->GetChildren()) controls.push_back(child);
    ASSERT_EQ(controls.size(), 7u);
    EXPECT_EQ(Rects(controls), built);
}

} // namespace
