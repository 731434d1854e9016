// Field definitions at the edges of what profiles hold: values beyond 32
// bits, missing or malformed limits and sizes, type and format words in
// another letter case, option values that are not numbers. What the field
// sends, and whether it shows the entry as invalid.
#include "dialog_fixture.h"

namespace {

const char* const kEdgeGroup = R"(<Setup><message name="SET_EDGES" msg="10">
  <field name="Wide" type="32-bits" format="hexa" max="FFFFFFFF"/>
  <field name="WideDec" type="32-bits" max="4294967295"/>
  <field name="NoMax"/>
  <field name="Ranged" min="0" max="10"/>
  <field name="NoSize" type="string"/>
  <field name="BadSize" type="string" size="5x"/>
  <field name="CaseString" type="String" max="255"/>
  <field name="CaseHexa" format="HEXA" max="255"/>
  <field name="Option"><option value="zz" description="not a number"/><option value="1" description="one"/></field>
</message></Setup>)";

class FieldEdgeTest : public DialogTest {
protected:
    void SetUp() override {
        folder_.AddProfile("m.xml", MotorProfile("R1", "", kEdgeGroup));
        OpenDialog();
        OpenApplication(wxS("Motor"));
        SelectPage(1);
    }
    wxTextCtrl* Field(size_t index) { return PageControls<wxTextCtrl>(1).at(index); }
};

TEST_F(FieldEdgeTest, TypedValuesAndTheirChecks) {
    struct Case {
        size_t field;
        const char* name;
        const char* typed;
        const char* sent;
        bool valid;
    };
    const Case cases[] = {
        // A 32-bit hexadecimal field takes its whole range and nothing beyond.
        {0, "Wide", "FFFFFFFF", "FFFFFFFF", true},
        {0, "Wide", "100000000", "100000000", false},
        // So does a decimal one; the text beyond 32 bits is sent as the top.
        {1, "WideDec", "4294967295", "FFFFFFFF", true},
        {1, "WideDec", "4294967296", "FFFFFFFF", false},
        // Without "max" the range is 0 to 0.
        {2, "NoMax", "0", "0", true},
        {2, "NoMax", "5", "5", false},
        // A leading blank reads as the C conversion reads it; a sign wraps
        // around and falls outside the range.
        {3, "Ranged", " 7", "7", true},
        {3, "Ranged", "-1", "FFFFFFFF", false},
        {3, "Ranged", "+3", "3", true},
        // A string without "size" holds nothing; "5x" reads as 5.
        {4, "NoSize", "", "", true},
        {4, "NoSize", "A", "A", false},
        {5, "BadSize", "ABCDE", "ABCDE", true},
        {5, "BadSize", "AB", "AB   ", true},
        {5, "BadSize", "ABCDEF", "ABCDEF", false},
        // The type and format words count only in lower case: "String" is
        // a decimal field and "HEXA" a decimal one.
        {6, "CaseString", "12", "C", true},
        {6, "CaseString", "AB", "0", false},
        {7, "CaseHexa", "1F", "1", false},
        {7, "CaseHexa", "31", "1F", true},
    };
    for (const Case& c : cases) {
        wxTextCtrl* field = Field(c.field);
        field->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(RequestFieldValue(wxString::FromUTF8(c.name)), wxString::FromUTF8(c.sent))
            << c.name << " <- '" << c.typed << "'";
        EXPECT_EQ(field->GetForegroundColour(), c.valid ? NormalText(field) : kRed)
            << c.name << " <- '" << c.typed << "'";
    }
}

// An option's value is sent as the profile writes it, even when it is not a
// number; the frame still comes out, and the next option's value follows.
TEST_F(FieldEdgeTest, OptionValueThatIsNotANumberIsSentAsWritten) {
    wxChoice* option = PageControls<wxChoice>(1).at(1);
    EXPECT_EQ(RequestFieldValue(wxS("Option")), wxS("zz"));
    EXPECT_FALSE(Output().empty());
    SelectChoiceEntry(option, 1);
    EXPECT_EQ(RequestFieldValue(wxS("Option")), wxS("1"));
}

} // namespace
