// The frame in the output field: the request the dialog completes, and its
// rendering through the format string.
#include "dialog_fixture.h"
#include "frame_format.h"

namespace {

// Each test starts with the dialog open on a Motor profile with revision R1 and no message groups.
class FrameOutputTest : public DialogTest {
protected:
    void SetUp() override {
        folder_.AddProfile("m.xml", MotorProfile("R1"));
        OpenDialog();
        OpenApplication(wxS("Motor"));
    }
};

// Exercises the renderer directly, with no dialog. The raw text is space-separated byte pairs.
TEST(RenderFrameTextTest, FormatCases) {
    const wxString raw = wxS("BF F4 FF FE FF FF FD FF FF 08 A9 ");
    struct Case {
        const char* format;
        const char* expected;
    };
    // "## " and "## ## " give the same text, and an empty format joins the pairs with nothing
    // between them.
    const Case cases[] = {
        {"## ", "BF F4 FF FE FF FF FD FF FF 08 A9 "},
        {"0x##, ", "0xBF, 0xF4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x08, 0xA9, "},
        {"## ## ", "BF F4 FF FE FF FF FD FF FF 08 A9 "},
        {"<#>", "<BF><F4><FF><FE><FF><FF><FD><FF><FF><08><A9>"},
        {"", "BFF4FFFEFFFFFDFFFF08A9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(halvard::RenderFrameText(raw, wxString::FromUTF8(c.format)), wxString::FromUTF8(c.expected))
            << c.format;
    }
    // The lone trailing E is not a whole pair and is left out.
    EXPECT_EQ(halvard::RenderFrameText(wxS("AB CD E"), wxS("[##]")), wxS("[AB][CD]"));
    // With no marker at all, the format text is placed around the bytes.
    EXPECT_EQ(halvard::RenderFrameText(wxS("AB "), wxS("x")), wxS("xABx"));
    EXPECT_EQ(halvard::RenderFrameText(wxString(), wxS("## ")), wxString());
}

TEST_F(FrameOutputTest, RequestCarriesTheAddressingAndOutputTheEncodedFrame) {
    EXPECT_EQ(Output(), wxS("BF F4 FF FE FF FF FD FF FF 08 A9 "));
    EXPECT_EQ(RequestAttribute(wxS("destinationaddress")), wxS("000002"));
    EXPECT_EQ(RequestAttribute(wxS("sourceaddress")), wxS("000001"));
    EXPECT_EQ(RequestAttribute(wxS("ack")), wxS("0"));
    EXPECT_EQ(RequestAttribute(wxS("destinationnodetype")), wxS("0"));
    EXPECT_EQ(RequestAttribute(wxS("addressing")), wxS("<absent>"));
    EXPECT_EQ(RequestAttribute(wxS("sourcenodetype")), wxS("<absent>"));

    // Made after the dialog opened, so it counts only the writes that come from here on.
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    ToggleCheckBox(Ack());
    // Toggling ack rewrites the output exactly once.
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(RequestAttribute(wxS("ack")), wxS("1"));
    EXPECT_EQ(Output(), wxS("BF 74 FF FE FF FF FD FF FF 08 29 "));
}

TEST_F(FrameOutputTest, FormatChangesRerenderOnlyWithAByteMarker) {
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    // A baseline count, so a later rise would show that a new frame was sent rather than the old
    // one re-rendered.
    const int sends = trace_->SendCount();

    Format()->SetValue(wxS("0x##, "));
    EXPECT_EQ(Output(), wxS("0xBF, 0xF4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x08, 0xA9, "));
    EXPECT_EQ(Format()->GetForegroundColour(), NormalText(Format()));
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(trace_->SendCount(), sends); // re-rendered, not rebuilt

    // A single '#': red and no re-rendering, yet the next frame uses it.
    Format()->SetValue(wxS("<#>"));
    // A single '#' is shown as invalid, and the output keeps its previous rendering until a new
    // frame is built.
    EXPECT_EQ(Format()->GetForegroundColour(), kRed);
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_TRUE(Output().StartsWith(wxS("0xBF, ")));
    // Toggling ack builds a new frame, and that frame is rendered with the format marked red.
    ToggleCheckBox(Ack());
    EXPECT_EQ(Output(), wxS("<BF><74><FF><FE><FF><FF><FD><FF><FF><08><29>"));

    // An empty format is red as well, yet the next frame is rendered with its pairs joined.
    Format()->SetValue(wxString());
    EXPECT_EQ(Format()->GetForegroundColour(), kRed);
    ToggleCheckBox(Ack());
    EXPECT_EQ(Output(), wxS("BFF4FFFEFFFFFDFFFF08A9"));

    // Going back to a valid format re-renders the output at once, with no new frame needed.
    Format()->SetValue(wxS("## "));
    EXPECT_EQ(Format()->GetForegroundColour(), NormalText(Format()));
    EXPECT_EQ(Output(), wxS("BF F4 FF FE FF FF FD FF FF 08 A9 "));
}

TEST_F(FrameOutputTest, GroupAndBroadcastAddresses) {
    Sender()->SetValue(wxS("000007"));
    // In group mode the destination becomes 000000 while the typed sender is kept.
    ChooseRadio(Radio("ID_RADIOBUTTON_GROUP"));
    EXPECT_EQ(RequestAttribute(wxS("destinationaddress")), wxS("000000"));
    EXPECT_EQ(RequestAttribute(wxS("sourceaddress")), wxS("000007"));
    EXPECT_EQ(Output(), wxS("BF F4 FF F8 FF FF FF FF FF 08 A5 "));

    ChooseRadio(Radio("ID_RADIOBUTTON_BROADCAST"));
    // Broadcast sets the destination to FFFFFF. The frame differs from the group frame in more
    // than the destination bytes.
    EXPECT_EQ(RequestAttribute(wxS("destinationaddress")), wxS("FFFFFF"));
    EXPECT_EQ(Output(), wxS("BF F4 FF F8 FF FF 00 00 00 05 A8 "));
}

// Messages of a profile may already name header attributes; the dialog's
// values replace them instead of doubling them.
TEST_F(FrameOutputTest, HeaderAttributesInTheProfileAreReplacedNotDoubled) {
    Dialog().SetMessageXml(
        wxS("<?xml version=\"1.0\"?><message msg=\"40\" ack=\"1\" sourceaddress=\"123456\" "
            "destinationaddress=\"654321\" destinationnodetype=\"F\"/>"));
    const brennic::XmlDocumentPtr request = trace_->LastRequest();
    ASSERT_NE(request, nullptr);
    int count = 0;
    for (wxXmlAttribute* a = request->GetRoot()->GetAttributes(); a != nullptr; a = a->GetNext()) ++count;
    // The profile's five attributes (msg plus four header ones) stay at five, so none was added
    // twice.
    EXPECT_EQ(count, 5);
    // The output equals the default frame, so the dialog's own header values took the place of the
    // profile's.
    EXPECT_EQ(Output(), wxS("BF F4 FF FE FF FF FD FF FF 08 A9 "));
}

// Text that does not parse builds no frame: the last frame is shown again.
TEST_F(FrameOutputTest, UnparsableMessageShowsThePreviousFrameAgain) {
    TextEventCounter renders(Find<wxWindow>("ID_TEXTCTRL_RAW_FRAME"));
    // The tag is never closed, so the text cannot parse.
    Dialog().SetMessageXml(wxS("<message msg=\"41\""));
    EXPECT_EQ(renders.Count(), 1);
    EXPECT_EQ(Output(), wxS("BF F4 FF FE FF FF FD FF FF 08 A9 "));
}

} // namespace
