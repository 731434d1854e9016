// What the fixed layout looks like on screen: whole list rows and a visible
// scroll bar, labels clear of their neighbours and level with their fields,
// drop-down lists that keep to their page. Read from the screen itself.
#include <algorithm>
#include <cstdlib>

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>

#include "dialog_fixture.h"

namespace {

constexpr int kDarkInk = 110; // text pixels, not borders or greyed-out frames

// First and last rows of a region that hold text-dark pixels; -1 when none.
struct InkRows {
    int top = -1;
    int bottom = -1;
};
InkRows DarkRows(const wxImage& image, const wxRect& region) {
    InkRows rows;
    for (int y = region.GetTop(); y <= region.GetBottom(); ++y) {
        for (int x = region.GetLeft(); x <= region.GetRight(); ++x) {
            if (std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) > kDarkInk) continue;
            if (rows.top < 0) rows.top = y;
            rows.bottom = y;
            break;
        }
    }
    return rows;
}

// Share of a column strip that is not the list's white background.
double NonWhiteShare(const wxImage& image, const wxRect& region) {
    int count = 0;
    for (int y = region.GetTop(); y <= region.GetBottom(); ++y) {
        for (int x = region.GetLeft(); x <= region.GetRight(); ++x) {
            if (image.GetRed(x, y) < 240 || image.GetGreen(x, y) < 240 || image.GetBlue(x, y) < 240) ++count;
        }
    }
    return static_cast<double>(count) / (region.width * region.height);
}

class LayoutTest : public DialogTest {
protected:
    void AddApplications(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "App" + std::to_string(i);
            folder_.AddProfile(name + ".xml", "<profile application=\"" + name + "\" guideline_revision=\"R1\"/>");
        }
    }
};

// The application list shows four whole rows and the revision list three;
// a list that holds more shows its scroll bar without the pointer over it,
// so that the user sees there is more.
TEST_F(LayoutTest, ListsShowWholeRowsAndTheirScrollBar) {
    AddApplications(6);
    for (int r = 1; r <= 4; ++r) {
        folder_.AddProfile("motor" + std::to_string(r) + ".xml", MotorProfile("R" + std::to_string(r)));
    }
    OpenDialog();
    OpenApplication(wxS("Motor"));
    for (wxListBox* list : {Applications(), Revisions()}) {
        const wxImage shown = ScreenImage(list);
        ASSERT_TRUE(shown.IsOk());
        // The scroll bar's trough runs down the right edge.
        const wxRect rightEdge(shown.GetWidth() - 9, 4, 6, shown.GetHeight() - 8);
        EXPECT_GT(NonWhiteShare(shown, rightEdge), 0.9) << list->GetName() << ": no scroll bar in sight";
    }
    EXPECT_GE(Applications()->GetCountPerPage(), 4);
    EXPECT_GE(Revisions()->GetCountPerPage(), 3);
}

// "Profiles / Product Revision" keeps clear of the application list above
// it, and the node-ID labels stand level with the digits beside them.
TEST_F(LayoutTest, LabelsClearOfTheListAndLevelWithTheirFields) {
    AddApplications(1);
    OpenDialog();
    OpenApplication(wxS("App0"));
    const wxImage shown = ScreenImage(&Dialog());
    ASSERT_TRUE(shown.IsOk());
    // Control places are in client coordinates; the picture is of the window.
    const wxPoint client = Dialog().ClientToScreen(wxPoint(0, 0)) - Dialog().GetScreenPosition();
    auto at = [&](const wxRect& rect) { return wxRect(rect.GetPosition() + client, rect.GetSize()); };

    const int listBottom = Applications()->GetRect().GetBottom();
    const InkRows label = DarkRows(shown, at(wxRect(16, listBottom + 1, 150, 14)));
    ASSERT_GE(label.top, 0) << "the revision label was not found";
    EXPECT_GE(label.top - (listBottom + client.y), 4) << "the label touches the list";

    for (auto field : {std::make_pair(Sender(), "ID_STATICTEXT_MASTER"),
                       std::make_pair(Receiver(), "ID_STATICTEXT_SLAVE")}) {
        const wxRect box = field.first->GetRect();
        const InkRows digits = DarkRows(shown, at(wxRect(box.x + 3, box.y + 3, box.width - 6, box.height - 6)));
        const wxRect labelRect = Find<wxWindow>(field.second)->GetRect();
        const InkRows words = DarkRows(shown, at(wxRect(labelRect.x, box.y, labelRect.width, box.height)));
        ASSERT_GE(digits.top, 0);
        ASSERT_GE(words.top, 0);
        // Capitals and digits stand equally tall: their tops line up.
        EXPECT_LE(std::abs(digits.top - words.top), 1)
            << field.second << ": not on one line (" << words.top << " and " << digits.top << ")";
    }
}

// Where the popup of a drop-down list opens, on the screen: empty when none.
wxRect PopupOnScreen(wxChoice& choice) {
    GtkComboBox* combo = GTK_COMBO_BOX(choice.m_widget);
    gtk_combo_box_popup(combo);
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    wxRect rect;
    GtkWidget* menu = gtk_accessible_get_widget(GTK_ACCESSIBLE(gtk_combo_box_get_popup_accessible(combo)));
    GtkWidget* popup = menu != nullptr ? gtk_widget_get_toplevel(menu) : nullptr;
    GdkWindow* window = popup != nullptr ? gtk_widget_get_window(popup) : nullptr;
    if (window != nullptr && gdk_window_is_visible(window)) {
        gdk_window_get_origin(window, &rect.x, &rect.y);
        rect.width = gdk_window_get_width(window);
        rect.height = gdk_window_get_height(window);
    }
    gtk_combo_box_popdown(combo);
    wxYield();
    return rect;
}

// A message name far wider than the screen is cut in the list and in its
// popup, not in the message: both stay on the screen, and the frame is the
// message's.
TEST_F(LayoutTest, VeryLongMessageNameKeepsTheListAndItsPopupOnScreen) {
    const std::string longName(400, 'W');
    folder_.AddProfile("m.xml", MotorProfile("R1", "",
                                             "<Setup><message name=\"" + longName +
                                                 "\" msg=\"10\"><field name=\"A\" max=\"FF\"/></message></Setup>"));
    OpenDialog();
    OpenApplication(wxS("Motor"));
    SelectPage(1);
    wxChoice* choice = MessageChoice(1);
    ScreenImage(choice);
    EXPECT_EQ(choice->GetString(0), wxString::FromUTF8(longName.c_str()));
    EXPECT_LE(choice->GetRect().GetRight(), PageInner(1)->GetClientSize().x);

    const wxRect popup = PopupOnScreen(*choice);
    ASSERT_FALSE(popup.IsEmpty()) << "the popup did not open";
    EXPECT_GE(popup.x, 0);
    EXPECT_LE(popup.GetRight(), wxGetDisplaySize().x);
    EXPECT_EQ(RequestAttribute(wxS("msg")), wxS("10"));
}

// The logo button shows its whole picture: the logo's blue runs across
// the button from frame to frame, not cut short on either side.
TEST_F(LayoutTest, LogoButtonShowsItsWholePicture) {
    OpenDialog();
    wxWindow* logo = nullptr;
    for (wxWindow* child : Dialog().GetChildren()) {
        if (dynamic_cast<wxBitmapButton*>(child) != nullptr) logo = child;
    }
    ASSERT_NE(logo, nullptr);
    const wxImage shown = ScreenImage(logo);
    ASSERT_TRUE(shown.IsOk());
    const int y = shown.GetHeight() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < shown.GetWidth(); ++x) {
        const int r = shown.GetRed(x, y), b = shown.GetBlue(x, y);
        if (b > 100 && b - r > 60) {
            if (first < 0) first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "no logo on the button";
    // The picture is 98 pixels of blue in a 97-pixel button with a frame.
    EXPECT_GE(last - first + 1, shown.GetWidth() - 4) << "from " << first << " to " << last;
}

// The longest frame, 31 bytes in the default format, stands whole in the
// output field: its ink runs from the first digit to the last as wide as
// the text is, inside the field's frame.
TEST_F(LayoutTest, LongestFrameIsWholeInTheOutputField) {
    AddApplications(1);
    OpenDialog();
    OpenApplication(wxS("App0"));
    auto* output = Find<wxTextCtrl>("ID_TEXTCTRL_RAW_FRAME");
    ASSERT_TRUE(output->IsShown());
    for (const char* byte : {"DD ", "88 ", "B0 "}) {
        wxString frame;
        for (int i = 0; i < 31; ++i) frame += wxString::FromUTF8(byte);
        output->ChangeValue(frame);
        output->SetInsertionPoint(0);
        const wxImage shown = ScreenImage(output);
        ASSERT_TRUE(shown.IsOk());
        int first = -1;
        int last = -1;
        for (int x = 0; x < shown.GetWidth(); ++x) {
            for (int y = 3; y < shown.GetHeight() - 3; ++y) {
                if (std::max({shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)}) > kDarkInk) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
        wxString digits = frame;
        digits.Trim();
        const int textWidth = output->GetTextExtent(digits).x;
        ASSERT_GE(first, 0) << byte;
        EXPECT_LE(first, 6) << byte << ": the text does not start at the field's left";
        EXPECT_LT(last, shown.GetWidth() - 2) << byte << ": ink up to the field's right frame";
        EXPECT_GE(last - first + 1, textWidth - 3) << byte << ": the last digits are hidden";
    }
}

} // namespace
