// Text beyond Latin-1 in profiles and in the format string: the dialog shows
// and compares the whole text; only the message handed to the library is
// 8-bit.
#include "dialog_fixture.h"

namespace {

using UnicodeTextTest = DialogTest;

// Copies every string of the list box in index order, so a test can search the contents with
// std::find or compare them in order with a whole vector.
std::vector<wxString> Entries(const wxListBox& list) {
    std::vector<wxString> entries;
    for (unsigned int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetString(i));
    return entries;
}

// The two names differ only in an arrow beyond Latin-1. The test expects two separate entries, and
// expects selecting one to reach its own profile.
TEST_F(UnicodeTextTest, ApplicationsThatDifferBeyondLatin1StayApart) {
    folder_.AddProfile("right.xml", u8"<profile application=\"Pump →\" guideline_revision=\"R1\" "
                                    "standard=\"std.xml\" node_type=\"3\"/>");
    folder_.AddProfile("left.xml", u8"<profile application=\"Pump ←\" guideline_revision=\"R2\" "
                                   "standard=\"std.xml\" node_type=\"4\"/>");
    OpenDialog();
    const std::vector<wxString> entries = Entries(*Applications());
    // This is an ASSERT so that the searches below run only over a list of the expected size.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(std::find(entries.begin(), entries.end(), wxString::FromUTF8(u8"Pump →")), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), wxString::FromUTF8(u8"Pump ←")), entries.end());

    // Selecting by the full wide name must bring up left.xml's data, revision R2 and node type 4,
    // and not right.xml's R1 and 3.
    OpenApplication(wxString::FromUTF8(u8"Pump ←"));
    EXPECT_EQ(Entries(*Revisions()), std::vector<wxString>{wxS("R2")});
    EXPECT_EQ(Find<wxStaticText>("ID_STATICTEXT_NODETYPEVALUE")->GetLabel(), wxS("4"));
}

TEST_F(UnicodeTextTest, PageShowsGroupMessageFieldAndOptionTextsWhole) {
    folder_.AddProfile("m.xml",
                       MotorProfile("R1", "",
                                    u8"<Réglages_Ω><message name=\"SET_VITESSE_→\" msg=\"10\" "
                                    u8"description=\"Vitesse → moteur\">"
                                    u8"<field name=\"Vitesse € (km/h)\" max=\"FF\" description=\"Ω\"/>"
                                    u8"<field name=\"Sens\"><option value=\"01\" description=\"Haut ↑\"/>"
                                    u8"</field></message></Réglages_Ω>"));
    OpenDialog();
    OpenApplication(wxS("Motor"));
    // The group added by this profile is the page at index 1, and its tab carries the group
    // element's name unchanged.
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    EXPECT_EQ(Notebook()->GetPageText(1), wxString::FromUTF8(u8"Réglages_Ω"));
    SelectPage(1);
    EXPECT_EQ(MessageChoice(1)->GetString(0), wxString::FromUTF8(u8"SET_VITESSE_→"));
    EXPECT_EQ(MessageChoice(1)->GetToolTipText(), wxString::FromUTF8(u8"Vitesse → moteur"));
    const std::vector<wxStaticText*> labels = PageControls<wxStaticText>(1);
    ASSERT_EQ(labels.size(), 2u);
    // The label is the field name followed by a colon.
    EXPECT_EQ(labels[0]->GetLabel(), wxString::FromUTF8(u8"Vitesse € (km/h):"));
    EXPECT_EQ(PageControls<wxTextCtrl>(1).at(0)->GetToolTipText(), wxString::FromUTF8(u8"Ω/Type:?"
                                                                                      "?/Min:?"
                                                                                      "?/Max:FF"));
    // The option field's choice shows the option's description "Haut ↑", not its value 01.
    EXPECT_EQ(PageControls<wxChoice>(1).at(1)->GetString(0), wxString::FromUTF8(u8"Haut ↑"));
    // The frame is built all the same.
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("10"));
    // The field that has no value is sent as "0". The option field is sent with its first option's
    // value, 01.
    EXPECT_EQ(RequestFieldValue(wxString::FromUTF8(u8"Vitesse € (km/h)")), wxS("0"));
    EXPECT_EQ(RequestFieldValue(wxS("Sens")), wxS("01"));
}

// Each "##" in the format stands for one frame byte in hex, and the text around it is repeated for
// every byte. So "→## " turns the first byte BF into "→BF ", across all eleven bytes of the
// request frame.
TEST_F(UnicodeTextTest, FormatStringKeepsItsCharacters) {
    folder_.AddProfile("m.xml", MotorProfile("R1"));
    OpenDialog();
    OpenApplication(wxS("Motor"));
    Format()->SetValue(wxString::FromUTF8(u8"→## "));
    EXPECT_EQ(Output(), wxString::FromUTF8(u8"→BF →F4 →FF →FE →FF →FF →FD →FF →FF →08 →A9 "));
    // With text on both sides of the placeholder, the first two bytes give "«BF»«F4»".
    Format()->SetValue(wxString::FromUTF8(u8"«##»"));
    EXPECT_TRUE(Output().StartsWith(wxString::FromUTF8(u8"«BF»«F4»")));
}

} // namespace
