// Node-ID checks and the addressing modes: colours, labels, the receiver
// text each mode writes, and the events each change raises.
#include <wx/uiaction.h>

#include "dialog_fixture.h"
#include "node_id_check.h"

namespace {

class AddressingTest : public DialogTest {
protected:
    void SetUp() override {
        folder_.AddProfile("m.xml", MotorProfile("R1"));
        OpenDialog();
        OpenApplication(wxS("Motor"));
    }
    wxStaticText* SenderLabel() { return Find<wxStaticText>("ID_STATICTEXT_MASTER"); }
    wxStaticText* ReceiverLabel() { return Find<wxStaticText>("ID_STATICTEXT_SLAVE"); }
};

TEST(NodeIdCheckTest, SixHexCharactersAndReservedAddressesByMode) {
    struct Case {
        const char* text;
        bool reservedAllowed;
        bool valid;
    };
    const Case cases[] = {
        {"000001", false, true}, {"00ABCD", false, true},  {"abcdef", false, true},  {"ffffff", false, true},
        {"0x12AB", false, true}, {"000000", false, false}, {"FFFFFF", false, false}, {"000000", true, true},
        {"FFFFFF", true, true},  {"12345", true, false},   {"1234567", true, false}, {"00000G", true, false},
        {"", true, false},       {"12 456", true, false},
        // Six characters that the C conversion reads whole, as with the
        // prefix above: a leading blank or a sign passes; a trailing one not.
        {" 12345", false, true}, {"+12345", false, true}, {"-00001", false, true}, {"12345 ", false, false},
        {"--0001", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(halvard::IsValidNodeId(wxString::FromUTF8(c.text), c.reservedAllowed), c.valid)
            << '"' << c.text << "\" reservedAllowed=" << c.reservedAllowed;
    }
}

TEST_F(AddressingTest, NodeIdEditRebuildsTheFrameOnceAndColoursTheField) {
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    Sender()->SetValue(wxS("12345"));
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(Sender()->GetForegroundColour(), kRed);
    EXPECT_EQ(RequestAttribute(wxS("sourceaddress")), wxS("12345")); // sent unchanged

    Sender()->SetValue(wxS("000000"));
    EXPECT_EQ(Sender()->GetForegroundColour(), kRed);
    Sender()->SetValue(wxS("0x12AB"));
    EXPECT_EQ(Sender()->GetForegroundColour(), NormalText(Sender()));
    EXPECT_EQ(renders.Count(), 3);

    Receiver()->SetValue(wxS("FFFFFF"));
    EXPECT_EQ(Receiver()->GetForegroundColour(), kRed);
    Receiver()->SetValue(wxS("ffffff"));
    EXPECT_EQ(Receiver()->GetForegroundColour(), NormalText(Receiver()));
    EXPECT_EQ(renders.Count(), 5);
}

// Each mode change re-checks the receiver through exactly one text event and
// rebuilds the frame exactly once.
TEST_F(AddressingTest, ModesSetLabelsReceiverAndColours) {
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    TextEventCounter receiverEvents(Receiver());

    Sender()->SetValue(wxS("000000"));
    EXPECT_EQ(Sender()->GetForegroundColour(), kRed);
    renders.Reset();

    ChooseRadio(Radio("ID_RADIOBUTTON_GROUP"));
    EXPECT_EQ(receiverEvents.Count(), 1);
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(Receiver()->GetValue(), wxS("000000"));
    EXPECT_FALSE(Receiver()->IsEnabled());
    EXPECT_EQ(Receiver()->GetForegroundColour(), NormalText(Receiver()));
    EXPECT_EQ(SenderLabel()->GetLabel(), wxS("Group Address"));
    EXPECT_EQ(ReceiverLabel()->GetLabel(), wxString());
    EXPECT_FALSE(Radio("ID_RADIOBUTTON_P2P")->GetValue());
    // The sender is re-checked only when its own text changes.
    EXPECT_EQ(Sender()->GetForegroundColour(), kRed);
    Sender()->SetValue(wxS("000000"));
    EXPECT_EQ(Sender()->GetForegroundColour(), NormalText(Sender()));

    // Group selected again: same text, still one event and one frame.
    renders.Reset();
    receiverEvents.Reset();
    ChooseRadio(Radio("ID_RADIOBUTTON_GROUP"));
    EXPECT_EQ(receiverEvents.Count(), 1);
    EXPECT_EQ(renders.Count(), 1);

    renders.Reset();
    ChooseRadio(Radio("ID_RADIOBUTTON_P2P"));
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_TRUE(Receiver()->IsEnabled());
    EXPECT_EQ(Receiver()->GetValue(), wxS("000000")); // kept from group mode
    EXPECT_EQ(Receiver()->GetForegroundColour(), kRed);
    EXPECT_EQ(SenderLabel()->GetLabel(), wxS("Source Node ID"));
    EXPECT_EQ(ReceiverLabel()->GetLabel(), wxS("Dest Node ID"));

    renders.Reset();
    ChooseRadio(Radio("ID_RADIOBUTTON_BROADCAST"));
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(Receiver()->GetValue(), wxS("FFFFFF"));
    EXPECT_FALSE(Receiver()->IsEnabled());
    EXPECT_EQ(Receiver()->GetForegroundColour(), NormalText(Receiver()));
    EXPECT_EQ(SenderLabel()->GetLabel(), wxS("Source Node ID"));
    EXPECT_FALSE(Radio("ID_RADIOBUTTON_GROUP")->GetValue());
    // The standard message allows point to point only.
    EXPECT_EQ(Radio("ID_RADIOBUTTON_BROADCAST")->GetForegroundColour(), kRed);
    EXPECT_EQ(Radio("ID_RADIOBUTTON_P2P")->GetForegroundColour(), NormalText(Radio("ID_RADIOBUTTON_P2P")));
    Sender()->SetValue(wxS("000000"));
    EXPECT_EQ(Sender()->GetForegroundColour(), kRed);
}

TEST_F(AddressingTest, MessageAllowingTheModeClearsTheWarning) {
    ChooseRadio(Radio("ID_RADIOBUTTON_GROUP"));
    EXPECT_EQ(Radio("ID_RADIOBUTTON_GROUP")->GetForegroundColour(), kRed);
    SelectChoiceEntry(MessageChoice(0), 1); // SET_FIELDS: "P2P GROUP"
    EXPECT_EQ(RequestAttribute(wxS("addressing")), wxS("P2P GROUP"));
    EXPECT_EQ(Radio("ID_RADIOBUTTON_GROUP")->GetForegroundColour(),
              NormalText(Radio("ID_RADIOBUTTON_GROUP")));
}

// The same chain, driven by the mouse and keyboard through the X server.
TEST_F(AddressingTest, SimulatedTypingAndClicks) {
    wxUIActionSimulator simulator;
    auto clickOn = [&](wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        simulator.MouseMove(rect.x + 8, rect.y + rect.height / 2);
        wxYield();
        simulator.MouseClick();
        for (int i = 0; i < 20; ++i) wxYield();
    };
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    clickOn(Ack());
    EXPECT_TRUE(Ack()->GetValue());
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(Output(), wxS("BF 74 FF FE FF FF FD FF FF 08 29 "));

    clickOn(Sender());
    Sender()->SelectAll();
    simulator.Text("00000a");
    for (int i = 0; i < 20; ++i) wxYield();
    EXPECT_EQ(Sender()->GetValue(), wxS("00000a"));
    EXPECT_EQ(RequestAttribute(wxS("sourceaddress")), wxS("00000a"));
    EXPECT_EQ(Sender()->GetForegroundColour(), NormalText(Sender()));

    clickOn(Radio("ID_RADIOBUTTON_BROADCAST"));
    EXPECT_TRUE(Radio("ID_RADIOBUTTON_BROADCAST")->GetValue());
    EXPECT_EQ(Receiver()->GetValue(), wxS("FFFFFF"));
}

// The check's colour must not hide the toolkit's disabled look: a fixed
// receiver is greyed out, and an enabled one still shows red when it fails.
TEST_F(AddressingTest, DisabledReceiverLooksDisabledAndRedStillShows) {
    const int enabledInk = Ink(ScreenImage(Receiver())).darkest;
    ChooseRadio(Radio("ID_RADIOBUTTON_GROUP"));
    ASSERT_FALSE(Receiver()->IsEnabled());
    const InkLevels disabled = Ink(ScreenImage(Receiver()));
    EXPECT_GT(disabled.darkest, enabledInk + 40)
        << "the fixed receiver's text is as dark as an editable one's";
    EXPECT_LT(disabled.reddest, 60);

    ChooseRadio(Radio("ID_RADIOBUTTON_P2P"));
    ASSERT_TRUE(Receiver()->IsEnabled());
    EXPECT_GT(Ink(ScreenImage(Receiver())).reddest, 120) << "000000 in point to point shows no red";
    Receiver()->SetValue(wxS("000002"));
    EXPECT_LT(Ink(ScreenImage(Receiver())).reddest, 60);
    EXPECT_LE(Ink(ScreenImage(Receiver())).darkest, enabledInk + 10);
}

} // namespace
