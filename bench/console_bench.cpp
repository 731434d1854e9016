// Brennic Console's costs as the user meets them, on the real window
// in-process (it needs an X display: xvfb-run -a): a capture of a million
// frames opened up to the shown list, live records appended, a page
// redrawn, the selection moved by one row, the window thread's longest
// stall while the bus worker discovers 50 nodes or makes 1,000 exchanges,
// and a day of a full bus in virtual time.
//
// Besides the benchmarks, two plain modes for bench/console_capture_vs_monitor.sh:
//   console_bench --write-capture FILE COUNT   the benchmarks' capture, COUNT frames
//   console_bench --open FILE                  opens FILE as `brennic-console --read FILE`
//                                              does, prints the time to the shown list
//                                              and the records, and quits
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/memconf.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "bench_toolkit.h"
#include "capture_files.h"
#include "codec/profiles_folder.h"
#include "compose_panel.h"
#include "console_bench_inputs.h"
#include "console_frame.h"
#include "log_view.h"
#include "nodes_panel.h"

namespace {

using brennic::bench::ScratchFolder;
using brennic::console::ConsoleFrame;
using brennic::console::ConsoleOptions;
using brennic::console::LogView;
using brennic::console::PortChoice;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kCaptureFrames = 1'000'000;
constexpr std::size_t kBusNodes = 50;
constexpr int kSends = 1000;
// A day at the bus's full rate: about 40 frames a second.
constexpr std::size_t kDayRecords = 3'500'000;
// Shorter than an announcement's 25.2 ms on the wire: the bus never rests.
constexpr std::chrono::microseconds kFullBusChatter {20'000};
// The window thread is looked at this often while the bus works.
constexpr int kProbeMs = 1;
constexpr int kWaitLimitMs = 60'000;
// The window takes the worker's records every 50 ms (its timer); in
// virtual time the worker reads a flood in 20 ms.
constexpr int kTimerMs = 50;
constexpr int kFloodGatherMs = 20;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ThreadCpuSeconds() {
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Resident memory of this process from /proc/self/status ("VmRSS",
// "VmHWM": the peak since the last ResetPeakMemory), in bytes.
double ProcessMemory(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stod(line.substr(prefix.size())) * 1024.0;
    }
    return 0;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The inputs, written once per run.
struct Inputs {
    ScratchFolder folder;
    std::string capture = folder.File("million.pcap");
    std::string nodeList = folder.File("nodes.xml");
    Inputs() {
        std::string error;
        if (!brennic::bench::WriteBenchCapture(capture, kCaptureFrames, error) ||
            !brennic::bench::WriteNodeList(nodeList, kBusNodes, error)) {
            throw std::runtime_error(error);
        }
    }
};

std::unique_ptr<Inputs>& TheInputs() {
    static std::unique_ptr<Inputs> inputs;
    return inputs;
}

const Inputs& GetInputs() {
    if (!TheInputs()) TheInputs() = std::make_unique<Inputs>();
    return *TheInputs();
}

// Runs the toolkit's events until condition holds; false after limitMs.
bool YieldUntil(const std::function<bool()>& condition, int limitMs = kWaitLimitMs) {
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (Clock::now() > limit) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return true;
}

// The list has its rows and has drawn the ones on screen.
bool ListShown(LogView& log, std::size_t rows) {
    return log.IsShownOnScreen() && static_cast<std::size_t>(log.GetItemCount()) == rows &&
           (rows == 0 || log.FormattedRows() > 0);
}

// The console's window, shown, as the program opens it.
class Window {
public:
    explicit Window(const ConsoleOptions& options = {})
        : frame_(new ConsoleFrame(options, brennic::ProgramProfilesFolder())) {
        frame_->Show();
    }
    ~Window() {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    ConsoleFrame& operator*() const { return *frame_; }
    ConsoleFrame* operator->() const { return frame_; }
    bool WaitShown() {
        return YieldUntil([this] { return ListShown(frame_->Log(), frame_->Records().Size()); });
    }
    // Connected to the simulated bus of the benchmarks' node list, in
    // virtual time (as fast as the worker goes) unless asked for the
    // wire's own pace.
    bool ConnectSimulated(std::chrono::microseconds chatter = std::chrono::microseconds::zero(),
                          bool virtualTime = true) {
        PortChoice choice;
        choice.name = brennic::console::kSimulatedPortName;
        choice.nodeListPath = GetInputs().nodeList;
        choice.virtualTime = virtualTime;
        choice.chatterPeriod = chatter;
        frame_->ConnectTo(choice);
        return YieldUntil([this] { return frame_->Connected(); });
    }
    wxTextCtrl* Detail() const {
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("ID_CONSOLE_DETAIL"), frame_));
    }

private:
    ConsoleFrame* frame_;
};

// The longest and the typical time of the timed steps, in wall time and
// in the window thread's CPU time (which other work on a shared machine
// does not stretch).
class StepTimes {
public:
    void Add(double seconds, double cpuSeconds) {
        times_.push_back(seconds);
        cpuTimes_.push_back(cpuSeconds);
    }
    void Report(benchmark::State& state, const std::string& prefix) {
        Report(state, prefix, times_);
        Report(state, prefix + "cpu_", cpuTimes_);
    }

private:
    static void Report(benchmark::State& state, const std::string& prefix, std::vector<double>& times) {
        if (times.empty()) return;
        std::sort(times.begin(), times.end());
        state.counters[prefix + "median_ms"] = times[times.size() / 2] * 1e3;
        state.counters[prefix + "max_ms"] = times.back() * 1e3;
    }
    std::vector<double> times_;
    std::vector<double> cpuTimes_;
};

// Wall and thread CPU time of one step.
class StepClock {
public:
    StepClock() : start_(Clock::now()), cpuStart_(ThreadCpuSeconds()) {}
    void Stop() {
        seconds_ = Seconds(start_);
        cpuSeconds_ = ThreadCpuSeconds() - cpuStart_;
    }
    double Wall() const { return seconds_; }
    double Cpu() const { return cpuSeconds_; }

private:
    Clock::time_point start_;
    double cpuStart_;
    double seconds_ = 0;
    double cpuSeconds_ = 0;
};

// Counts the paints of the log's windows: a redraw that paints nothing
// measures nothing.
class PaintCounter {
public:
    explicit PaintCounter(wxWindow& window) {
        for (wxWindow* child : window.GetChildren()) {
            child->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
                ++paints_;
                event.Skip();
            });
        }
    }
    long Paints() const { return paints_; }

private:
    long paints_ = 0;
};

// The calling thread's time on a CPU and waiting in the run queue for one,
// from the scheduler's own count, in seconds.
struct SchedulerTimes {
    double running = 0;
    double waiting = 0;
};

SchedulerTimes ThreadSchedulerTimes() {
    std::ifstream stat("/proc/thread-self/schedstat");
    double running = 0;
    double waiting = 0;
    stat >> running >> waiting;
    return {running * 1e-9, waiting * 1e-9};
}

// Looks at the window thread every kProbeMs from the toolkit's own event
// loop and keeps the longest gap between two looks: the longest time the
// window could not answer the user. Of that gap, the thread's time on a
// CPU and its time waiting for one (which other work on a shared machine
// adds); the rest it waited on something, such as the X server drawing.
// Besides, the longest CPU time between two looks. step runs at each look
// (and may drive the window); the loop ends when it returns false.
class StallProbe : public wxTimer {
public:
    explicit StallProbe(std::function<bool()> step) : step_(std::move(step)) {}

    // False when the limit passed first.
    bool Run(int limitMs) {
        limit_ = Clock::now() + std::chrono::milliseconds(limitMs);
        Mark();
        wxGUIEventLoop loop;
        loop_ = &loop;
        Start(kProbeMs);
        loop.Run();
        Stop();
        loop_ = nullptr;
        return !timedOut_;
    }
    void Notify() override {
        const Clock::time_point now = Clock::now();
        const SchedulerTimes times = ThreadSchedulerTimes();
        const double gap = std::chrono::duration<double>(now - last_).count();
        if (gap > longest_) {
            longest_ = gap;
            longestRunning_ = times.running - lastTimes_.running;
            longestWaiting_ = times.waiting - lastTimes_.waiting;
        }
        longestCpu_ = std::max(longestCpu_, times.running - lastTimes_.running);
        timedOut_ = now > limit_;
        if (timedOut_ || !step_()) loop_->ScheduleExit();
        Mark();
    }
    void Report(benchmark::State& state) const {
        state.counters["stall_ms"] = longest_ * 1e3;
        state.counters["stall_on_cpu_ms"] = longestRunning_ * 1e3;
        state.counters["stall_cpu_wait_ms"] = longestWaiting_ * 1e3;
        state.counters["longest_cpu_ms"] = longestCpu_ * 1e3;
    }
    // The worst of several runs, gap by gap.
    void Keep(const StallProbe& other) {
        if (other.longest_ > longest_) {
            longest_ = other.longest_;
            longestRunning_ = other.longestRunning_;
            longestWaiting_ = other.longestWaiting_;
        }
        longestCpu_ = std::max(longestCpu_, other.longestCpu_);
    }

private:
    void Mark() {
        last_ = Clock::now();
        lastTimes_ = ThreadSchedulerTimes();
    }

    std::function<bool()> step_;
    wxGUIEventLoop* loop_ = nullptr;
    Clock::time_point limit_;
    Clock::time_point last_;
    SchedulerTimes lastTimes_;
    double longest_ = 0;
    double longestRunning_ = 0;
    double longestWaiting_ = 0;
    double longestCpu_ = 0;
    bool timedOut_ = false;
};

// One batch of live records: the worker reads the bus while the window is
// busy elsewhere (until the next tick of its timer), then the window takes
// the batch, follows the newest row and draws it. Adds the records taken.
StepClock AppendBatch(Window& window, int gatherMs, std::size_t& appended) {
    wxMilliSleep(gatherMs);
    const std::size_t before = window->Records().Size();
    StepClock step;
    window->DrainWorker();
    window->Log().Update();
    step.Stop();
    appended += window->Records().Size() - before;
    return step;
}

// Refresh and Update of the log: every row on screen drawn again. False
// when nothing was painted (nothing was measured).
bool RedrawPage(Window& window, const PaintCounter& painted, StepClock& step) {
    const long before = painted.Paints();
    step = StepClock();
    window->Log().Refresh();
    window->Log().Update();
    step.Stop();
    return painted.Paints() != before;
}

void Select(LogView& log, long row, bool selected) {
    const long states = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    log.SetItemState(row, selected ? states : 0, states);
}

// The selection one row further down, as the Down key moves it (back to
// the top of the page at the last row): the row selected, kept in view
// and drawn, and the detail pane showing it. False when the detail pane
// did not change (neighbouring rows of the generated capture are
// different messages).
bool MoveSelection(Window& window, long& row, StepClock& step) {
    LogView& log = window->Log();
    wxTextCtrl* detail = window.Detail();
    const wxString shown = detail->GetValue();
    const long next = row + 1 < log.GetItemCount() ? row + 1 : log.GetTopItem();
    step = StepClock();
    Select(log, row, false);
    Select(log, next, true);
    log.EnsureVisible(next);
    wxTheApp->ProcessPendingEvents();
    log.Update();
    detail->Update();
    step.Stop();
    row = next;
    return detail->GetValue() != shown;
}

// The first row on screen selected, as a click would.
long SelectTopRow(Window& window) {
    const long row = window->Log().GetTopItem();
    Select(window->Log(), row, true);
    wxTheApp->ProcessPendingEvents();
    return row;
}

// A capture's open, from the window's creation to its list showing the
// rows on screen (SetItemCount done and the rows drawn), as
// `brennic-console --read FILE` does it.
void BM_OpenCapture(benchmark::State& state) {
    ConsoleOptions options;
    options.read = GetInputs().capture;
    double peakPerRecord = 0;
    double storePerRecord = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        const double before = ProcessMemory("VmRSS");
        const Clock::time_point start = Clock::now();
        Window window(options);
        if (!window.WaitShown()) {
            state.SkipWithError("the list did not show the capture");
            break;
        }
        state.SetIterationTime(Seconds(start));
        const auto records = static_cast<double>(window->Records().Size());
        if (window->Records().Size() != kCaptureFrames) {
            state.SkipWithError("the capture did not give one record a frame");
            break;
        }
        peakPerRecord = std::max(peakPerRecord, (ProcessMemory("VmHWM") - before) / records);
        storePerRecord = static_cast<double>(window->Records().MemoryBytes()) / records;
    }
    state.counters["records"] = static_cast<double>(kCaptureFrames);
    state.counters["peak_rss_per_record"] = peakPerRecord;
    state.counters["store_per_record"] = storePerRecord;
}

// The engine's share of an open: the capture read and framed into a store.
void BM_LoadCaptureIntoStore(benchmark::State& state) {
    const std::string& capture = GetInputs().capture;
    for (auto _ : state) {
        brennic::console::RecordStore store;
        std::string error;
        if (!brennic::console::LoadCapture(capture, store, error) || store.Size() != kCaptureFrames) {
            state.SkipWithError("the capture did not load");
            break;
        }
    }
}

// The million-record capture open and shown.
std::unique_ptr<Window> OpenCaptureWindow(benchmark::State& state) {
    ConsoleOptions options;
    options.read = GetInputs().capture;
    auto window = std::make_unique<Window>(options);
    if (!window->WaitShown()) {
        state.SkipWithError("the list did not show the capture");
        return nullptr;
    }
    return window;
}

// A full bus at the wire's own pace, a batch for each tick of the
// window's timer, on top of the million-record capture.
void BM_AppendLiveRecords(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenCaptureWindow(state);
    if (!window) return;
    if (!window->ConnectSimulated(kFullBusChatter, false)) {
        state.SkipWithError("the simulated bus did not connect");
        return;
    }
    StepTimes times;
    std::size_t appended = 0;
    for (auto _ : state) {
        const StepClock step = AppendBatch(*window, kTimerMs, appended);
        state.SetIterationTime(step.Wall());
        times.Add(step.Wall(), step.Cpu());
    }
    times.Report(state, "");
    state.counters["records_per_batch"] = static_cast<double>(appended) / static_cast<double>(state.iterations());
    state.counters["store_records"] = static_cast<double>((*window)->Records().Size());
}

void BM_RedrawPage(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenCaptureWindow(state);
    if (!window) return;
    const PaintCounter painted((*window)->Log());
    StepTimes times;
    for (auto _ : state) {
        StepClock step;
        if (!RedrawPage(*window, painted, step)) {
            state.SkipWithError("the redraw painted nothing");
            break;
        }
        state.SetIterationTime(step.Wall());
        times.Add(step.Wall(), step.Cpu());
    }
    times.Report(state, "");
}

void BM_MoveSelection(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenCaptureWindow(state);
    if (!window) return;
    long row = SelectTopRow(*window);
    StepTimes times;
    for (auto _ : state) {
        StepClock step;
        if (!MoveSelection(*window, row, step)) {
            state.SkipWithError("the detail pane did not follow the selection");
            break;
        }
        state.SetIterationTime(step.Wall());
        times.Add(step.Wall(), step.Cpu());
    }
    times.Report(state, "");
}

// A jump of a hundred thousand rows (a drag of the scroll bar): rows never
// drawn before are formatted for the page.
void BM_JumpInList(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenCaptureWindow(state);
    if (!window) return;
    LogView& log = (*window)->Log();
    const long rows = log.GetItemCount();
    long target = 0;
    StepTimes times;
    for (auto _ : state) {
        target = (target + 100'000) % rows;
        StepClock step;
        log.EnsureVisible(target);
        log.Update();
        step.Stop();
        state.SetIterationTime(step.Wall());
        times.Add(step.Wall(), step.Cpu());
    }
    times.Report(state, "");
}

// Discovery of the 50 nodes of the simulated bus in virtual time: the
// worker finds them as fast as it can, and the window takes what it says
// on its own timer.
void BM_StallDuringDiscovery(benchmark::State& state) {
    Window window;
    if (!window.WaitShown() || !window.ConnectSimulated()) {
        state.SkipWithError("the simulated bus did not connect");
        return;
    }
    StallProbe worst([] { return false; });
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window->Discover();
        StallProbe probe([&window] {
            if (window->Busy()) return true;
            window->DrainWorker();  // the outcome, without waiting for the timer's next tick
            return false;
        });
        const bool done = probe.Run(kWaitLimitMs);
        state.SetIterationTime(Seconds(start));
        if (!done || window->Nodes().Nodes().size() != kBusNodes) {
            state.SkipWithError("the discovery did not find the 50 nodes");
            break;
        }
        worst.Keep(probe);
    }
    worst.Report(state);
    state.counters["records"] = static_cast<double>(window->Records().Size());
}

// 1,000 exchanges with one node in virtual time, one after the other as
// Send allows: each as soon as the window has taken the outcome of the
// one before.
void BM_StallDuringSends(benchmark::State& state) {
    Window window;
    if (!window.WaitShown() || !window.ConnectSimulated()) {
        state.SkipWithError("the simulated bus did not connect");
        return;
    }
    window->Compose().SelectNode(0x100000, 2);
    if (!YieldUntil([&window] { return !window->Compose().Frame().empty(); })) {
        state.SkipWithError("the compose pane built no frame");
        return;
    }
    StallProbe worst([] { return false; });
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        int exchanges = 0;
        std::size_t seen = window->Records().Size();
        StallProbe probe([&] {
            if (window->Busy()) return true;
            window->DrainWorker();
            const auto& store = window->Records();
            for (; seen < store.Size(); ++seen) exchanges += store.IsExchange(seen) ? 1 : 0;
            if (exchanges >= kSends) return false;
            window->Compose().SendFrame();
            return true;
        });
        const bool done = probe.Run(10 * kWaitLimitMs);
        state.SetIterationTime(Seconds(start));
        if (!done || exchanges != kSends) {
            state.SkipWithError("the 1,000 exchanges did not complete");
            break;
        }
        worst.Keep(probe);
    }
    worst.Report(state);
    state.counters["sends"] = kSends;
}

// A day of a full bus against the simulated bus in virtual time: the
// nodes' own traffic until the window holds 3.5 million records, with the
// window taking it on its own timer and the probe watching it throughout;
// then memory per record and the page's costs at that size.
void BM_DayOfFullBus(benchmark::State& state) {
    for (auto _ : state) {
        Window window;
        if (!window.WaitShown()) {
            state.SkipWithError("the window did not show");
            break;
        }
        ResetPeakMemory();
        const double before = ProcessMemory("VmRSS");
        if (!window.ConnectSimulated(kFullBusChatter)) {
            state.SkipWithError("the simulated bus did not connect");
            break;
        }
        const Clock::time_point start = Clock::now();
        StallProbe probe([&window] { return window->Records().Size() < kDayRecords; });
        const bool done = probe.Run(60 * kWaitLimitMs);
        state.SetIterationTime(Seconds(start));
        const auto& store = window->Records();
        if (!done || store.Size() < kDayRecords) {
            state.SkipWithError("the day did not reach 3.5 million records in time");
            break;
        }
        const auto records = static_cast<double>(store.Size());
        probe.Report(state);
        state.counters["records"] = records;
        state.counters["bus_hours"] =
            static_cast<double>(store.At(store.Size() - 1).firstMicros - store.At(0).firstMicros) / 3.6e9;
        state.counters["store_per_record"] = static_cast<double>(store.MemoryBytes()) / records;
        state.counters["peak_rss_per_record"] = (ProcessMemory("VmHWM") - before) / records;

        // The page's costs at that size, the bus still running in
        // virtual time: a flood of records for each batch.
        StepTimes appends;
        std::size_t appended = 0;
        for (int i = 0; i < 50; ++i) {
            const StepClock step = AppendBatch(window, kFloodGatherMs, appended);
            appends.Add(step.Wall(), step.Cpu());
        }
        appends.Report(state, "append_");
        state.counters["records_per_batch"] = static_cast<double>(appended) / 50;
        const PaintCounter painted(window->Log());
        StepTimes redraws;
        for (int i = 0; i < 50; ++i) {
            StepClock step;
            if (!RedrawPage(window, painted, step)) state.SkipWithError("the redraw painted nothing");
            redraws.Add(step.Wall(), step.Cpu());
        }
        redraws.Report(state, "redraw_");
    }
}

void Steps(benchmark::internal::Benchmark* bench) {
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
}

BENCHMARK(BM_OpenCapture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCaptureIntoStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendLiveRecords)->Apply(Steps)->Iterations(100);
BENCHMARK(BM_RedrawPage)->Apply(Steps);
BENCHMARK(BM_MoveSelection)->Apply(Steps);
BENCHMARK(BM_JumpInList)->Apply(Steps)->Iterations(50);
BENCHMARK(BM_StallDuringDiscovery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StallDuringSends)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DayOfFullBus)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The window remembers its port and size: not in the user's settings.
bool StartConsoleToolkit(int& argc, char** argv) {
    if (!brennic::bench::StartToolkit(argc, argv)) return false;
    delete wxConfigBase::Set(new wxMemoryConfig);
    return true;
}

void StopConsoleToolkit() {
    delete wxConfigBase::Set(nullptr);
    brennic::bench::StopToolkit();
}

// --open FILE: the time from the window's creation to the shown list.
int OpenAndQuit(const std::string& path) {
    ConsoleOptions options;
    options.read = path;
    const Clock::time_point start = Clock::now();
    std::size_t records = 0;
    {
        Window window(options);
        if (!window.WaitShown()) {
            std::fprintf(stderr, "console_bench: the list did not show %s\n", path.c_str());
            return 1;
        }
        records = window->Records().Size();
        std::printf("shown_ms %.1f\nrecords %zu\n", Seconds(start) * 1e3, records);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-capture") == 0) {
        char* end = nullptr;
        const unsigned long long count = std::strtoull(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || argv[3][0] == '-') {
            std::fprintf(stderr, "console_bench: --write-capture FILE COUNT: %s is no count\n", argv[3]);
            return 2;
        }
        std::string error;
        if (brennic::bench::WriteBenchCapture(argv[2], count, error)) return 0;
        std::fprintf(stderr, "console_bench: %s\n", error.c_str());
        return 1;
    }
    const bool open = argc == 3 && std::strcmp(argv[1], "--open") == 0;
    const std::string openPath = open ? argv[2] : std::string();
    int toolkitArgc = open ? 1 : argc;
    if (!open) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        toolkitArgc = argc;
    }
    if (!StartConsoleToolkit(toolkitArgc, argv)) return 2;
    int status = 0;
    if (open) {
        status = OpenAndQuit(openPath);
    } else {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        TheInputs().reset();
    }
    StopConsoleToolkit();
    return status;
}
