/*
 * Runs the console's main window: a port bar, the nodes and compose panes above, the record log
 * and a decoded-record view below, and a status bar for connection, last error and counts. Bus
 * work happens in a BusWorker: the window asks it to connect, discover, send and capture, and a 50
 * ms timer drains its records into store_ and its events into Handle, which updates the panes.
 * Connect and Send stay disabled from a request until the worker's answering event arrives.
 * exitStatus_ collects failures such as a refused or incomplete capture, and is reported on close.
 */
#include "console_frame.h"

#include <algorithm>
#include <cstdio>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "capture_files.h"
#include "compose_panel.h"
#include "host.h"
#include "link/serial_port.h"
#include "log_view.h"
#include "nodes_panel.h"
#include "pcap_writer.h"
#include "program_folder.h"
#include "program_icon.h"
#include "record_text.h"

namespace brennic::console {
namespace {

// Also the fallback when no size is stored; any stored size is raised to at least 640 by 480.
const wxSize kDefaultSize(1200, 800);
// The worker is drained every 50 ms, so records and events wait at most about that long to appear.
constexpr int kDrainMs = 50;
// Shown in the port chooser for kSimulatedPortName; portNames_ keeps the real name at the same
// index.
const wxString kSimulatedChoice = wxS("Simulated bus");

// Open, Save and Copy use the stock ids; the others count up from wxID_HIGHEST + 1 so they meet no
// stock id.
enum MenuIds {
    kIdOpen = wxID_OPEN,
    kIdSave = wxID_SAVEAS,
    kIdRecord = wxID_HIGHEST + 1,
    kIdDiscover,
    kIdSend,
    kIdNodeList,
    kIdCopy = wxID_COPY,
};

// Any record that is neither a frame nor a probe counts toward the error total in the status bar.
bool IsBadKind(cli::LineRecord::Kind kind) {
    return kind != cli::LineRecord::kFrame && kind != cli::LineRecord::kProbe;
}

}  // namespace

ConsoleFrame::ConsoleFrame(const ConsoleOptions& options, const std::string& profilesFolder)
    : wxFrame(nullptr, wxID_ANY, wxS("Brennic Console"), wxDefaultPosition, kDefaultSize),
      profiles_(profilesFolder),
      worker_(std::make_unique<BusWorker>(profilesFolder)),
      timer_(this) {
    SetName(wxS("ID_CONSOLE_FRAME"));
    const wxIcon icon = halvard::ProgramIcon();
    if (icon.IsOk()) SetIcon(icon);
    CreateMenus();
    CreateStatusBar(3);
    // Negative widths are proportions, 4:3:2, for connection state, last error and record counts.
    const int widths[] = {-4, -3, -2};
    GetStatusBar()->SetStatusWidths(3, widths);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreatePortBar(this), 0, wxEXPAND);
    auto* outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    auto* upper = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    nodes_ = new NodesPanel(upper);
    compose_ = new ComposePanel(upper, halvard::ProgramFolder());
    upper->SplitVertically(nodes_, compose_, FromDIP(420));
    upper->SetMinimumPaneSize(FromDIP(120));
    auto* lower = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    log_ = new LogView(lower, store_, profiles_);
    detail_ = new wxTextCtrl(lower, wxID_ANY, wxS("Select a record to see it decoded."), wxDefaultPosition,
                             wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP, wxDefaultValidator,
                             wxS("ID_CONSOLE_DETAIL"));
    detail_->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    // A negative position puts the sash 380 DIP from the right edge, giving the detail view that
    // width; gravity 1.0 gives all later growth to the log.
    lower->SplitVertically(log_, detail_, -FromDIP(380));
    lower->SetSashGravity(1.0);
    lower->SetMinimumPaneSize(FromDIP(120));
    outer->SplitHorizontally(upper, lower, FromDIP(380));
    // Gravity 0.0 keeps the upper panes at their height when the window grows; the log area takes
    // the rest.
    outer->SetSashGravity(0.0);
    outer->SetMinimumPaneSize(FromDIP(100));
    top->Add(outer, 1, wxEXPAND);
    SetSizer(top);

    nodes_->SetDiscoverHandler([this] { Discover(); });
    nodes_->SetCancelHandler([this] { worker_->CancelDiscovery(); });
    // Choosing a row in the nodes pane makes that node the receiver of the compose pane.
    nodes_->SetChooseHandler([this](const DiscoveredNode& node) { compose_->SelectNode(node.address, node.nodeType); });
    compose_->SetSendHandler([this](const std::vector<std::uint8_t>& frame) { Send(frame); });
    log_->Bind(wxEVT_LIST_ITEM_SELECTED, &ConsoleFrame::OnLogSelected, this);
    Bind(wxEVT_TIMER, &ConsoleFrame::OnTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &ConsoleFrame::OnClose, this);
    // Starts disconnected: Discover and Send disabled, the port chooser enabled.
    SetConnected(false, wxS("not connected"));
    SetStatusText(wxS("last error: -"), 1);
    UpdateCounts();

    // The window comes back at the size the user left it.
    wxConfigBase* config = wxConfigBase::Get();
    int width = kDefaultSize.x;
    int height = kDefaultSize.y;
    config->Read(wxS("/Window/Width"), &width, kDefaultSize.x);
    config->Read(wxS("/Window/Height"), &height, kDefaultSize.y);
    // The stored size is in DIP, as Remember writes it; a stored 500 by 900 opens as 640 by 900
    // before scaling.
    SetSize(FromDIP(wxSize(std::max(width, 640), std::max(height, 480))));

    // Started before the command-line actions, so what they produce is drained from the first
    // tick.
    timer_.Start(kDrainMs);
    if (!options.read.empty()) OpenCapture(options.read);
    if (!options.capture.empty()) {
        // A non-empty refusal is shown and sets exit status 1, which ConsoleApp reads right after
        // construction; the window still opens.
        const std::string refusal = cli::PcapWriter::RefusalFor(options.capture, options.force);
        if (!refusal.empty()) {
            ShowError(wxString::FromUTF8(refusal));
            exitStatus_ = 1;
        } else {
            worker_->StartCapture(options.capture, options.force);
        }
    }
    // Connecting is asked for last, after the capture request, so a capture given on the command
    // line is requested before any bus traffic.
    if (!options.port.empty()) ConnectTo(options.port);
}

// Stopped so no tick reaches a window being destroyed.
ConsoleFrame::~ConsoleFrame() { timer_.Stop(); }

void ConsoleFrame::CreateMenus() {
    auto* file = new wxMenu;
    file->Append(kIdOpen, wxS("&Open capture...\tCtrl+O"));
    file->Append(kIdSave, wxS("&Save capture as...\tCtrl+S"));
    file->Append(kIdRecord, wxS("&Record to capture...\tCtrl+R"));
    file->AppendSeparator();
    file->Append(wxID_EXIT, wxS("&Quit\tCtrl+Q"));
    auto* bus = new wxMenu;
    bus->Append(kIdDiscover, wxS("&Discover\tCtrl+D"));
    bus->Append(kIdSend, wxS("&Send\tCtrl+Enter"));
    bus->AppendSeparator();
    bus->Append(kIdNodeList, wxS("Simulated bus &nodes..."),
                wxS("The node list file the simulated bus plays (none: Profiles/virtualnodelist.xml)"));
    auto* edit = new wxMenu;
    edit->Append(kIdCopy, wxS("&Copy rows\tCtrl+C"));
    auto* bar = new wxMenuBar;
    bar->Append(file, wxS("&File"));
    bar->Append(bus, wxS("&Bus"));
    bar->Append(edit, wxS("&Edit"));
    SetMenuBar(bar);
    Bind(wxEVT_MENU, &ConsoleFrame::OnOpenCapture, this, kIdOpen);
    Bind(wxEVT_MENU, &ConsoleFrame::OnSaveCapture, this, kIdSave);
    Bind(wxEVT_MENU, &ConsoleFrame::OnRecordCapture, this, kIdRecord);
    // Quit goes through Close, so OnClose completes the capture and saves the window size.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Discover(); }, kIdDiscover);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { compose_->SendFrame(); }, kIdSend);
    Bind(wxEVT_MENU, &ConsoleFrame::OnCopyRows, this, kIdCopy);
    Bind(wxEVT_MENU, &ConsoleFrame::OnChooseNodeList, this, kIdNodeList);
}

wxWindow* ConsoleFrame::CreatePortBar(wxWindow* parent) {
    auto* bar = new wxPanel(parent, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticText(bar, wxID_ANY, wxS("Port")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    portChoice_ = new wxChoice(bar, wxID_ANY, wxDefaultPosition, bar->FromDIP(wxSize(360, -1)), 0, nullptr, 0,
                               wxDefaultValidator, wxS("ID_CONSOLE_PORT"));
    sizer->Add(portChoice_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* refresh = new wxButton(bar, wxID_ANY, wxS("Refresh"));
    refresh->SetToolTip(wxS("List the host's serial ports again"));
    sizer->Add(refresh, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    connect_ = new wxButton(bar, wxID_ANY, wxS("Connect"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxS("ID_CONSOLE_CONNECT"));
    sizer->Add(connect_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    sizer->AddStretchSpacer();
    captureLabel_ = new wxStaticText(bar, wxID_ANY, wxS("Capture: off"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxS("ID_CONSOLE_CAPTURE"));
    sizer->Add(captureLabel_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    bar->SetSizer(sizer);
    // Refresh rebuilds both the choice and portNames_ together, dropping any unlisted port
    // ConnectTo had appended.
    FillPortChoice();
    refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FillPortChoice(); });
    connect_->Bind(wxEVT_BUTTON, &ConsoleFrame::OnConnectClicked, this);
    return bar;
}

// The host's ports with what it knows of each (USB identity), then the
// simulated bus; the last port used is chosen again.
void ConsoleFrame::FillPortChoice() {
    // portNames_ runs parallel to the choice's items: item i is portNames_[i], whatever text it
    // shows.
    portNames_ = ListSerialPorts();
    portChoice_->Clear();
    for (const std::string& name : portNames_) {
        const std::string details = cli::PortDetails(name);
        portChoice_->Append(wxString::FromUTF8(details.empty() ? name : name + "  " + details));
    }
    portNames_.push_back(kSimulatedPortName);
    portChoice_->Append(kSimulatedChoice);
    wxString last;
    wxConfigBase::Get()->Read(wxS("/Port/Last"), &last, wxString());
    // The simulated bus, the last entry, is chosen unless a name matches the stored one; with
    // duplicates the later match wins.
    int chosen = static_cast<int>(portNames_.size()) - 1;
    for (std::size_t i = 0; i < portNames_.size(); ++i) {
        if (wxString::FromUTF8(portNames_[i]) == last) chosen = static_cast<int>(i);
    }
    portChoice_->SetSelection(chosen);
}

std::string ConsoleFrame::ChosenPort() const {
    const int chosen = portChoice_->GetSelection();
    // Empty when nothing is chosen, and the caller then does nothing.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= portNames_.size()) return {};
    return portNames_[static_cast<std::size_t>(chosen)];
}

void ConsoleFrame::ConnectTo(const std::string& portName) {
    PortChoice choice;
    choice.name = portName;
    // Only the simulated bus takes a node list; an empty stored path is passed on as it is.
    if (portName == kSimulatedPortName) {
        wxString nodeList;
        wxConfigBase::Get()->Read(wxS("/Simulated/NodeList"), &nodeList, wxString());
        choice.nodeListPath = nodeList.utf8_string();
    }
    ConnectTo(choice);
}

// The simulated bus plays the nodes of a node list file of the user's,
// from the next connection on; cancelling goes back to the virtual list.
void ConsoleFrame::OnChooseNodeList(wxCommandEvent&) {
    wxFileDialog dialog(this, wxS("Nodes of the simulated bus (cancel: the virtual node list)"), wxString(),
                        wxString(), wxS("Node lists (*.xml)|*.xml|All files|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const wxString path = dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    // Cancelling stores an empty path, the setting for the virtual node list.
    wxConfigBase::Get()->Write(wxS("/Simulated/NodeList"), path);
    SetStatusText(path.empty() ? wxString(wxS("simulated bus: the virtual node list"))
                               : wxS("simulated bus: ") + path, 1);
}

void ConsoleFrame::ConnectTo(const PortChoice& choice) {
    const bool simulated = choice.name == kSimulatedPortName;
    // The chooser shows the port in use, also one the host did not list.
    const auto listed = std::find(portNames_.begin(), portNames_.end(), choice.name);
    if (listed == portNames_.end()) {
        portNames_.push_back(choice.name);
        portChoice_->Append(wxString::FromUTF8(choice.name));
    }
    // Searched again after the possible push, so the index always names choice.name.
    portChoice_->SetSelection(static_cast<int>(std::find(portNames_.begin(), portNames_.end(), choice.name) -
                                               portNames_.begin()));
    SetStatusText(wxS("connecting to ") + wxString::FromUTF8(simulated ? "the simulated bus" : choice.name), 0);
    // Kept disabled until the worker answers; SetConnected enables it again.
    connect_->Disable();
    worker_->Connect(choice);
    // Remembered when asked for, before the worker reports whether the connection came.
    wxConfigBase::Get()->Write(wxS("/Port/Last"), wxString::FromUTF8(choice.name));
}

void ConsoleFrame::OnConnectClicked(wxCommandEvent&) {
    if (connected_) {
        // The button stays disabled until the worker reports the disconnection.
        connect_->Disable();
        worker_->Disconnect();
        return;
    }
    const std::string port = ChosenPort();
    if (!port.empty()) ConnectTo(port);
}

void ConsoleFrame::Discover() {
    // Ignored while disconnected, also when reached through the menu accelerator.
    if (!connected_) return;
    nodes_->DiscoveryStarted();
    worker_->Discover();
}

void ConsoleFrame::Send(const std::vector<std::uint8_t>& logicalFrame) {
    if (!connected_) return;
    // Disabled until kTransactionDone, so only one send is in flight at a time.
    compose_->EnableSend(false);
    worker_->Send(logicalFrame);
}

void ConsoleFrame::OnTimer(wxTimerEvent&) { DrainWorker(); }

void ConsoleFrame::DrainWorker() {
    // The worker hands over its records and events in records_ and events_, read below.
    worker_->TakeOutput(records_, events_);
    for (const SessionRecord& record : records_) {
        store_.Add(record.record, record.flags);
        if (IsBadKind(record.record.kind)) ++badRecords_;
    }
    for (const SessionEvent& event : events_) Handle(event);
    // The log and counts are refreshed only when something came, so idle ticks cost nothing.
    if (!records_.empty() || !events_.empty()) {
        log_->StoreChanged();
        UpdateCounts();
    }
}

void ConsoleFrame::Handle(const SessionEvent& event) {
    switch (event.kind) {
    case SessionEvent::kConnected:
        // The line settings shown are those Configure sets on the port: 4800 baud, 8 data bits,
        // odd parity, one stop bit.
        SetConnected(true, wxS("connected to ") + wxString::FromUTF8(event.text) + wxS(" (4800 8O1)"));
        // For a script that started the window: from here on, the bus is recorded.
        std::fprintf(stderr, "brennic-console: connected to %s\n", event.text.c_str());
        break;
    case SessionEvent::kDisconnected:
        SetConnected(false, wxS("not connected"));
        // An event with text reports a lost line; one without is shown only as not connected.
        if (!event.text.empty()) ShowError(wxS("the line was lost: ") + wxString::FromUTF8(event.text));
        break;
    case SessionEvent::kFailed:
        // A failure while connected keeps the connection state as it is and only reports the
        // error.
        if (!connected_) SetConnected(false, wxS("not connected"));
        ShowError(wxString::FromUTF8(event.text));
        break;
    case SessionEvent::kDiscoveryProgress: nodes_->DiscoveryProgress(event.text); break;
    case SessionEvent::kDiscoveryDone: nodes_->DiscoveryDone(event.nodes, event.cancelled); break;
    case SessionEvent::kTransactionDone:
        // The sent request is stored with the outcome the log derives from the transaction, marked
        // as sent here; Send returns only while still connected.
        store_.AddExchange(event.transaction.request, event.transaction.requestMicros,
                           log_->Outcome(event.transaction), kSentHere);
        compose_->EnableSend(connected_);
        break;
    case SessionEvent::kCaptureStarted:
        captureRunning_ = true;
        capturePath_ = event.text;
        captureLabel_->SetLabel(wxS("Capture: ") + wxString::FromUTF8(event.text));
        // The label's width changes, so the port bar is laid out again around the stretch spacer.
        captureLabel_->GetParent()->Layout();
        break;
    case SessionEvent::kCaptureStopped:
        captureRunning_ = false;
        captureLabel_->SetLabel(wxS("Capture: off"));
        if (!event.error.empty()) {
            // A capture that could not be completed fails the program's exit status.
            exitStatus_ = 1;
            ShowError(wxS("the capture ") + wxString::FromUTF8(event.text) + wxS(" could not be completed: ") +
                      wxString::FromUTF8(event.error));
        }
        break;
    }
}

void ConsoleFrame::SetConnected(bool connected, const wxString& text) {
    connected_ = connected;
    connect_->SetLabel(connected ? wxS("Disconnect") : wxS("Connect"));
    connect_->Enable();
    // The port cannot be changed while connected; Discover and Send follow the connection.
    portChoice_->Enable(!connected);
    nodes_->EnableDiscover(connected);
    compose_->EnableSend(connected);
    SetStatusText(text, 0);
}

void ConsoleFrame::ShowError(const wxString& text) { SetStatusText(wxS("last error: ") + text, 1); }

// The toolkit's status bar repaints the window at once when its text
// changes: that waits for the loop's next turn, so that taking a burst of
// records and repainting are two short stalls, not one long one.
void ConsoleFrame::UpdateCounts() {
    // At most one update is queued; the queued call reads the store when it runs, so a burst of
    // records ends in one repaint showing the latest counts.
    if (countsQueued_) return;
    countsQueued_ = true;
    CallAfter([this] {
        countsQueued_ = false;
        SetStatusText(wxString::Format(wxS("%zu records, %zu errors"), store_.Size(), badRecords_), 2);
    });
}

void ConsoleFrame::OnLogSelected(wxListEvent& event) {
    const long row = event.GetIndex();
    // Rows outside the store are ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= store_.Size()) return;
    const std::string text = log_->Detail(row);
    detail_->ChangeValue(wxString::FromUTF8(text));
}

bool ConsoleFrame::OpenCapture(const std::string& path) {
    std::string error;
    wxBusyCursor busy;
    const std::size_t before = store_.Size();
    const bool read = LoadCapture(path, store_, error);
    // Only the records added by this load are counted, whether or not reading succeeded, and
    // exchanges are skipped.
    for (std::size_t i = before; i < store_.Size(); ++i) {
        if (!store_.IsExchange(i) && IsBadKind(store_.KindAt(i))) ++badRecords_;
    }
    log_->StoreChanged();
    // A capture opened into an empty log is read from its start.
    if (before == 0 && log_->GetItemCount() > 0) log_->EnsureVisible(0);
    UpdateCounts();
    if (!read) ShowError(wxString::FromUTF8(path + ": " + error));
    return read;
}

void ConsoleFrame::OnOpenCapture(wxCommandEvent&) {
    wxFileDialog dialog(this, wxS("Open a capture"), wxString(), wxString(),
                        wxS("Captures (*.pcap;*.pcapng)|*.pcap;*.pcapng|All files|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) OpenCapture(dialog.GetPath().utf8_string());
}

void ConsoleFrame::OnSaveCapture(wxCommandEvent&) {
    wxFileDialog dialog(this, wxS("Save the log as a capture"), wxString(), wxS("bus.pcap"),
                        wxS("pcap (*.pcap)|*.pcap"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string error;
    // The dialog asked before replacing a file.
    if (!SaveCapture(dialog.GetPath().utf8_string(), store_, true, error)) {
        ShowError(wxString::FromUTF8(error));
        // Shown in the status bar and in a box, since saving is a step the user waits for.
        wxMessageBox(wxString::FromUTF8(error), wxS("Brennic Console"), wxOK | wxICON_ERROR, this);
    }
}

void ConsoleFrame::OnRecordCapture(wxCommandEvent&) {
    // The same menu item stops a running capture.
    if (captureRunning_) {
        worker_->StopCapture();
        return;
    }
    wxFileDialog dialog(this, wxS("Record everything from now to a capture"), wxString(), wxS("bus.pcap"),
                        wxS("pcap (*.pcap)|*.pcap"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // true replaces an existing file, as the dialog already asked before overwriting.
    if (dialog.ShowModal() == wxID_OK) worker_->StartCapture(dialog.GetPath().utf8_string(), true);
}

void ConsoleFrame::OnCopyRows(wxCommandEvent&) {
    const std::string text = log_->SelectedText();
    // Nothing is copied when no rows are selected or the clipboard cannot be opened.
    if (text.empty() || !wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
}

void ConsoleFrame::Remember() {
    wxConfigBase* config = wxConfigBase::Get();
    // A maximized or minimized size is not stored, so the window reopens at its normal size.
    if (!IsMaximized() && !IsIconized()) {
        const wxSize size = ToDIP(GetSize());
        config->Write(wxS("/Window/Width"), size.x);
        config->Write(wxS("/Window/Height"), size.y);
    }
    config->Flush();
}

// The worker goes first, completing the capture; what it says then (a
// capture that could not be written) still reaches the exit status.
void ConsoleFrame::OnClose(wxCloseEvent& event) {
    // The timer goes first so no drain runs during shutdown; the final output is taken here
    // instead.
    timer_.Stop();
    Remember();
    worker_->Shutdown();
    // Events after shutdown are read only for a capture that failed, reported on the terminal
    // since the window is closing.
    worker_->TakeOutput(records_, events_);
    for (const SessionEvent& stopped : events_) {
        if (stopped.kind != SessionEvent::kCaptureStopped || stopped.error.empty()) continue;
        exitStatus_ = 1;
        std::fprintf(stderr, "brennic-console: the capture %s could not be completed: %s\n", stopped.text.c_str(),
                     stopped.error.c_str());
    }
    if (reportExit_) reportExit_(exitStatus_);
    // Skipping lets the default handling destroy the window.
    event.Skip();
}

}  // namespace brennic::console
