/*
 * Supports GUI tests of the dialog. TempProgramFolder builds a throwaway folder with a Profiles
 * subfolder, and DialogTest fills it with the standard profile before opening the dialog on it.
 * TraceCapture becomes the active wx log target for as long as it lives and keeps trace lines with
 * their mask prefix removed. The fixture raises the events a user's action would raise and then
 * runs queued work, and the checks read the last traced request, the output text or the pixels on
 * screen. A dialog has to be closed before its trace capture is torn down, and the destructor
 * keeps that order.
 */
#include "dialog_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "trace.h"

namespace fs = std::filesystem;

void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_string() << '"';
}

// Prints as width x height + x + y, so a 100 by 20 rectangle at (5, 7) reads "100x20+5+7".
void PrintTo(const wxRect& rect, std::ostream* out) {
    *out << rect.width << 'x' << rect.height << '+' << rect.x << '+' << rect.y;
}

TempProgramFolder::TempProgramFolder() {
    std::string pattern = (fs::temp_directory_path() / "halvard-gui-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so pattern ends up holding the created
    // folder's name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::create_directory(fs::path(path_) / "Profiles");
}

TempProgramFolder::~TempProgramFolder() {
    std::error_code ignored;
    // Uses the error_code overload so that a failed removal cannot throw out of a destructor.
    fs::remove_all(path_, ignored);
}

void TempProgramFolder::AddProfile(const std::string& name, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the call returns.
    std::ofstream(fs::path(path_) / "Profiles" / name, std::ios::binary) << content;
}

void TempProgramFolder::SetProfileTime(const std::string& name, std::time_t seconds) const {
    // Sets both the access time and the modification time to the same whole second.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    const std::string path = (fs::path(path_) / "Profiles" / name).string();
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat failed");
}

void TempProgramFolder::SetDefaultXml(const std::string& content) const {
    std::ofstream(fs::path(path_) / "default.xml", std::ios::binary) << content;
}

void TempProgramFolder::AddProfileFolder(const std::string& name) const {
    fs::create_directory(fs::path(path_) / "Profiles" / name);
}

void TempProgramFolder::CreateProfilesFolder() const {
    fs::create_directory(fs::path(path_) / "Profiles");
}

void TempProgramFolder::RemoveProfilesFolder() const {
    fs::remove_all(fs::path(path_) / "Profiles");
}

// SetActiveTarget returns the target it replaces, and the destructor puts that target back.
TraceCapture::TraceCapture() : previous_(wxLog::SetActiveTarget(this)) {
    wxLog::AddTraceMask(wxString::FromUTF8(halvard::kTraceMask));
}

TraceCapture::~TraceCapture() {
    wxLog::RemoveTraceMask(wxString::FromUTF8(halvard::kTraceMask));
    wxLog::SetActiveTarget(previous_);
}

void TraceCapture::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
    // wx puts the mask in front of every trace line.
    static const wxString prefix = wxS("(") + wxString::FromUTF8(halvard::kTraceMask) + wxS(") ");
    // Only trace-level records are kept, and anything else logged during a test is dropped. A line
    // logged as "(mask) Send:" is stored as "Send:".
    if (level == wxLOG_Trace)
        lines_.push_back(message.StartsWith(prefix) ? message.Mid(prefix.length()) : message);
}

int TraceCapture::SendCount() const {
    int count = 0;
    for (const wxString& line : lines_) count += line == wxS("Send:") ? 1 : 0;
    return count;
}

brennic::XmlDocumentPtr TraceCapture::LastRequest() const {
    // Walks back from the newest line. Each "Send:" line is taken as a marker, and the line after
    // it holds the request, which is why i stops at 1.
    for (size_t i = lines_.size(); i-- > 1;) {
        if (lines_[i - 1] == wxS("Send:")) {
            const wxScopedCharBuffer utf8 = lines_[i].utf8_str();
            return brennic::ParseXmlUtf8({utf8.data(), utf8.length()});
        }
    }
    // Returns null when no Send: marker has a line after it.
    return nullptr;
}

TextEventCounter::TextEventCounter(wxWindow* window) : window_(window) {
    // The window must outlive this counter, because the destructor unbinds from it.
    window_->Bind(wxEVT_TEXT, &TextEventCounter::OnText, this);
}

TextEventCounter::~TextEventCounter() {
    window_->Unbind(wxEVT_TEXT, &TextEventCounter::OnText, this);
}

void TextEventCounter::OnText(wxCommandEvent& event) {
    ++count_;
    // Skip lets the event go on to the dialog's own handlers, so counting does not change what the
    // dialog does.
    event.Skip();
}

namespace {

// Read back from the X server's root window: what a user would see, not
// what a device context remembers.
wxImage CaptureScreen(const wxRect& rect) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
    // A failed grab gives an invalid image, which SamePixels never matches, so ScreenImage keeps
    // trying.
    if (pixbuf == nullptr) return wxImage();
    wxImage image(rect.width, rect.height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            // Rows are addressed through the rowstride, which can be wider than width times
            // channels. Any alpha channel is skipped.
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    // Compares three RGB bytes per pixel. Two invalid images never count as equal.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

void LetToolkitPaint() {
    // About 100 ms in all, with pending events handled between the sleeps.
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

}  // namespace

// GTK paints on its frame clock, not at once, and a loaded machine (or a
// sanitized build) may take several frames: the picture counts once two
// captures in a row agree.
wxImage ScreenImage(wxWindow* window) {
    window->Refresh();
    LetToolkitPaint();
    wxImage last = CaptureScreen(window->GetScreenRect());
    // Takes at most 21 captures. If no two in a row agree, the last capture is returned.
    for (int attempt = 0; attempt < 20; ++attempt) {
        LetToolkitPaint();
        wxImage next = CaptureScreen(window->GetScreenRect());
        if (SamePixels(last, next)) return next;
        last = std::move(next);
    }
    return last;
}

namespace {

} // namespace

void LetTheToolkitCatchUp() {
    // Shorter than LetToolkitPaint (10 × 5 ms), and used between input events.
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

void TurnWheelOver(wxWindow* window, int notches) {
    const wxRect rect = window->GetScreenRect();
    // The pointer is moved first so that the X server delivers the wheel events to the window
    // under it.
    wxUIActionSimulator().MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    LetTheToolkitCatchUp();
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // Buttons 4 and 5 are the wheel's turns up and down.
    const unsigned int button = notches > 0 ? 5 : 4;
    // Each notch is a press and a release, flushed at once and given time to be handled before the
    // next. Zero notches only moves the pointer. For -3, button 4 is sent three times.
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        LetTheToolkitCatchUp();
    }
}

InkLevels Ink(const wxImage& image) {
    InkLevels levels;
    const unsigned char* rgb = image.GetData();
    // Computed as long so that width times height cannot overflow int.
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels; ++i, rgb += 3) {
        const int r = rgb[0], g = rgb[1], b = rgb[2];
        // A pure red pixel (255, 0, 0) gives a max of 255 here and a reddest of 255 on the next
        // line. A black pixel brings darkest to 0.
        levels.darkest = std::min(levels.darkest, std::max({r, g, b}));
        levels.reddest = std::max(levels.reddest, r - std::max(g, b));
    }
    return levels;
}

const char* const kStandardProfile = R"(<?xml version="1.0" encoding="UTF-8"?>
<standard_messages>
  <!-- a comment where a message could be -->
  <message name="GET_NODE_ADDR" msg="40" description="Ask every node for its address"/>
  <message name="POST_NODE_ADDR" msg="60"/>
  <message name="SET_FIELDS" msg="41" addressing="P2P GROUP" description="One field of each kind">
    <field name="Decimal" type="8-bits" min="1" max="255" description="A byte"/>
    <!-- a comment where a field could be -->
    <field name="Hexa" type="16-bits" format="hexa" min="10" max="FFF"/>
    <field name="Label" type="string" size="5"/>
    <field name="Mode" type="8-bits">
      <option value="07" description="Seven"/>
      text inside a field
      <option description="No value"/>
    </field>
    <field name="Flags" type="8-bits">
      <bit value="Bit 0" description="up"/>
      <bit value="Bit 1" description="down"/>
      <bit value="Bit 2" description="reserved"/>
    </field>
  </message>
  <message name="NODE_ACK" msg="42"/>
  <message name="SET_LONG" msg="43">
    <field name="F1"/><field name="F2"/><field name="F3"/><field name="F4"/><field name="F5"/>
    <field name="F6"/><field name="F7"/><field name="F8"/><field name="F9"/><field name="F10"/>
    <field name="F11"/><field name="F12"/><field name="F13"/><field name="F14"/><field name="F15"/>
    <field name="F16"/><field name="F17"/><field name="F18"/><field name="F19"/><field name="F20"/>
    <field name="F21"/><field name="F22"/>
  </message>
</standard_messages>
)";

std::string MotorProfile(const std::string& revision, const std::string& extraRootAttributes,
                         const std::string& groups) {
    // extraRootAttributes and groups are pasted in unescaped, so they must be well-formed XML
    // text. MotorProfile("R1") names revision R1 and standard std.xml and has an empty body.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<profile application=\"Motor\" "
           "guideline_revision=\"" +
           revision + "\" standard=\"std.xml\" " + extraRootAttributes + ">" + groups + "</profile>\n";
}

const wxColour DialogTest::kRed(255, 0, 0);

wxColour DialogTest::NormalText(const wxWindow* window) {
    return window->GetDefaultAttributes().colFg;
}

DialogTest::DialogTest() : trace_(std::make_unique<TraceCapture>()) {
    // folder_ is declared before trace_ and so is built first, which means the folder exists
    // before the profile is added.
    folder_.AddProfile("std.xml", kStandardProfile);
}

DialogTest::~DialogTest() {
    // The dialog is closed while trace_ is still the log target, and only afterwards is the
    // previous target restored.
    CloseDialog();
    trace_.reset();
}

void DialogTest::OpenDialog() {
    OpenDialogFrom(folder_.Path());
}

void DialogTest::OpenDialogFrom(const wxString& workingDirectory) {
    // Closing first restores the earlier working directory before it is saved again, so nested
    // opens do not lose the original.
    CloseDialog();
    savedWorkingDirectory_ = wxGetCwd();
    wxSetWorkingDirectory(workingDirectory);
    // The dialog always gets folder_'s path, whatever working directory it was started from.
    dialog_ = new HalvardDialog(nullptr, wxID_ANY, folder_.Path());
    dialog_->Show();
    wxYield();
}

void DialogTest::CloseDialog() {
    if (dialog_ == nullptr) return;
    // Destroy on a top-level window defers deletion to idle time, and ProcessIdle carries it out
    // before the working directory is restored.
    dialog_->Destroy();
    dialog_ = nullptr;
    wxTheApp->ProcessIdle();
    wxSetWorkingDirectory(savedWorkingDirectory_);
}

void DialogTest::SelectListEntry(wxListBox* list, const wxString& text) {
    // The search is case-sensitive. A failed ASSERT here returns only from this helper, and the
    // test goes on.
    const int index = list->FindString(text, true);
    ASSERT_NE(index, wxNOT_FOUND) << text;
    // SetSelection raises no event by itself, so the event a user's click would raise is built and
    // processed synchronously.
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    event.SetString(text);
    list->GetEventHandler()->ProcessEvent(event);
    FinishQueuedWork();
}

void DialogTest::SelectChoiceEntry(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
    FinishQueuedWork();
}

void DialogTest::ToggleCheckBox(wxCheckBox* box) {
    // The box is flipped before the event is built, so the event carries the new state.
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void DialogTest::ChooseRadio(wxRadioButton* button) {
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
    event.SetEventObject(button);
    event.SetInt(1);
    button->GetEventHandler()->ProcessEvent(event);
}

void DialogTest::SelectPage(size_t page) {
    // SetSelection on a notebook raises the page-change events itself, so no event is built here.
    Notebook()->SetSelection(page);
    FinishQueuedWork();
}

// What the dialog leaves for when it is idle (the rows below a page's
// first screen) is done before the test looks, as a user's next look
// comes after it.
void DialogTest::FinishQueuedWork() {
    // Runs events the dialog queued with CallAfter or QueueEvent, without waiting for a real idle
    // cycle.
    wxTheApp->ProcessPendingEvents();
}

void DialogTest::OpenApplication(const wxString& application) {
    SelectListEntry(Applications(), application);
}

wxWindow* DialogTest::PageInner(size_t page) {
    wxWindow* panel = Notebook()->GetPage(page);
    // The first wxScrolledWindow child is taken as the page's inner window.
    for (wxWindow* child : panel->GetChildren()) {
        if (dynamic_cast<wxScrolledWindow*>(child) != nullptr) return child;
    }
    ADD_FAILURE() << "page " << page << " has no inner window";
    // Falls back to the panel after recording a failure, so callers still get a window to search.
    return panel;
}

wxChoice* DialogTest::MessageChoice(size_t page) {
    std::vector<wxChoice*> choices = PageControls<wxChoice>(page);
    // Takes the first choice in creation order, or null when the page has none.
    return choices.empty() ? nullptr : choices.front();
}

wxString DialogTest::RequestAttribute(const wxString& name) {
    const brennic::XmlDocumentPtr request = trace_->LastRequest();
    // The markers "<no request>", "<absent>" and "<no field>" keep a missing request, a missing
    // attribute and a missing field apart in failure messages.
    if (!request) return wxS("<no request>");
    return request->GetRoot()->GetAttribute(name, wxS("<absent>"));
}

wxString DialogTest::RequestFieldValue(const wxString& fieldName) {
    const brennic::XmlDocumentPtr request = trace_->LastRequest();
    if (!request) return wxS("<no request>");
    for (wxXmlNode* field = brennic::FirstElementChild(request->GetRoot()); field != nullptr;
         field = brennic::NextElementSibling(field)) {
        // The first field with a matching name attribute wins.
        if (field->GetAttribute(wxS("name")) == fieldName)
            return field->GetAttribute(wxS("value"), wxS("<absent>"));
    }
    return wxS("<no field>");
}
