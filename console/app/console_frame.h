// The console's main window: the port bar, the nodes and the compose pane
// side by side, the live log with its detail pane below, and the status
// bar. The bus worker does every transfer; this window queues requests and
// takes what the worker produced on a timer.
#ifndef BRENNIC_CONSOLE_FRAME_H
#define BRENNIC_CONSOLE_FRAME_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "bus_worker.h"
#include "console_options.h"
#include "record_store.h"

class wxButton;
class wxChoice;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

namespace brennic::console {

class ComposePanel;
class LogView;
class NodesPanel;

class ConsoleFrame : public wxFrame {
public:
    ConsoleFrame(const ConsoleOptions& options, const std::string& profilesFolder);
    ~ConsoleFrame() override;

    // Non-zero when something the user asked for could not be completed
    // (a capture that could not be written): the program's exit status.
    int ExitStatus() const { return exitStatus_; }
    // Told the exit status as the window closes.
    void SetExitReporter(std::function<void(int)> report) { reportExit_ = std::move(report); }

    // For tests and the start-up options.
    void ConnectTo(const std::string& portName);
    void ConnectTo(const PortChoice& choice);
    void Discover();
    bool OpenCapture(const std::string& path);
    const RecordStore& Records() const { return store_; }
    NodesPanel& Nodes() { return *nodes_; }
    ComposePanel& Compose() { return *compose_; }
    LogView& Log() { return *log_; }
    bool Connected() const { return connected_; }
    // True while the worker has a request queued or in hand.
    bool Busy() const { return worker_->Busy(); }
    // Takes what the worker produced now (the timer does it otherwise).
    void DrainWorker();

private:
    void CreateMenus();
    wxWindow* CreatePortBar(wxWindow* parent);
    void FillPortChoice();
    std::string ChosenPort() const;
    void OnConnectClicked(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnLogSelected(wxListEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnOpenCapture(wxCommandEvent& event);
    void OnSaveCapture(wxCommandEvent& event);
    void OnRecordCapture(wxCommandEvent& event);
    void OnCopyRows(wxCommandEvent& event);
    void OnChooseNodeList(wxCommandEvent& event);
    void Handle(const SessionEvent& event);
    void SetConnected(bool connected, const wxString& text);
    void ShowError(const wxString& text);
    void UpdateCounts();
    void Send(const std::vector<std::uint8_t>& logicalFrame);
    void Remember();

    std::string profiles_;
    RecordStore store_;
    std::unique_ptr<BusWorker> worker_;
    wxTimer timer_;
    std::vector<SessionRecord> records_;
    std::vector<SessionEvent> events_;
    bool connected_ = false;
    bool captureRunning_ = false;
    std::string capturePath_;
    std::size_t badRecords_ = 0;
    bool countsQueued_ = false;
    int exitStatus_ = 0;
    std::function<void(int)> reportExit_;
    std::vector<std::string> portNames_;

    wxChoice* portChoice_ = nullptr;
    wxButton* connect_ = nullptr;
    wxStaticText* captureLabel_ = nullptr;
    NodesPanel* nodes_ = nullptr;
    ComposePanel* compose_ = nullptr;
    LogView* log_ = nullptr;
    wxTextCtrl* detail_ = nullptr;
};

}  // namespace brennic::console

#endif
