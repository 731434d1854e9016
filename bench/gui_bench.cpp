// The dialog's costs as the user meets them: start-up, choosing an
// application or a revision among many installed profiles, and one keystroke
// in a field of a long message. Runs the real dialog in-process, so it needs
// an X display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "bench_toolkit.h"
#include "halvard_dialog.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRevisionsPerApplication = 4;
constexpr std::size_t kProfileBytes = 30 * 1024;
constexpr int kKeystrokeFields = 20;

// The standard profile every generated application names; its first
// message is the long one the keystroke benchmark types into.
std::string StandardProfile() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<standard_messages>\n";
    text += "  <message name=\"SET_LEVELS\" msg=\"41\" addressing=\"P2P GROUP\" "
            "description=\"Twenty one-byte levels\">\n";
    for (int i = 1; i <= kKeystrokeFields; ++i) {
        text += "    <field name=\"Level " + std::to_string(i) +
                "\" type=\"8-bits\" min=\"0\" max=\"255\" description=\"Level of output " +
                std::to_string(i) + "\"/>\n";
    }
    text += "  </message>\n  <message name=\"GET_NODE_ADDR\" msg=\"40\"/>\n</standard_messages>\n";
    return text;
}

std::string Message(int group, int index) {
    const std::string id = std::to_string(group) + "_" + std::to_string(index);
    char msg[8];
    std::snprintf(msg, sizeof msg, "%02X", (group * 32 + index) & 0xFF);
    std::string text = "    <message msg=\"" + std::string(msg) + "\" name=\"CTRL_" + id +
                       "\" description=\"Control message " + id +
                       " of the generated profile\" addressing=\"P2P GROUP BROADCAST\">\n";
    for (int field = 0; field < 3; ++field) {
        text += "      <field name=\"Value " + std::to_string(field) +
                "\" type=\"16-bits\" format=\"decimal\" min=\"0\" max=\"1000\" "
                "description=\"A numeric value of the message\"/>\n";
    }
    text += "      <field name=\"Mode\" type=\"8-bits\" description=\"Mode of operation\">\n";
    for (int option = 0; option < 4; ++option) {
        text += "        <option value=\"0" + std::to_string(option) + "\" description=\"Mode " +
                std::to_string(option) + "\"/>\n";
    }
    text += "      </field>\n      <field name=\"Flags\" type=\"8-bits\" description=\"Flags\">\n";
    for (int bit = 0; bit < 4; ++bit) {
        text += "        <bit value=\"Bit " + std::to_string(bit) + "\" description=\"Flag " +
                std::to_string(bit) + "\"/>\n";
    }
    return text + "      </field>\n    </message>\n";
}

std::string ApplicationName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "App%03d", index);
    return name;
}

std::string Revision(int index) { return "R0." + std::to_string(index); }

// Messages go round-robin into three groups until the file reaches its size.
std::string ApplicationProfile(int file) {
    const int application = file / kRevisionsPerApplication;
    const int revision = file % kRevisionsPerApplication;
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<profile application=\"" +
                       ApplicationName(application) + "\" guideline_revision=\"" +
                       Revision(revision) + "\" node_type=\"" + std::to_string(file % 16) +
                       "\" version=\"1." + std::to_string(revision) + "\" standard=\"std.xml\">\n";
    std::vector<std::string> groups(3);
    std::size_t size = head.size();
    for (int index = 0; size < kProfileBytes; ++index) {
        const std::string message = Message(index % 3, index / 3);
        groups[static_cast<std::size_t>(index % 3)] += message;
        size += message.size();
    }
    std::string text = head;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        const std::string name = "Group_" + std::to_string(group);
        text += "  <" + name + ">\n" + groups[group] + "  </" + name + ">\n";
    }
    return text + "</profile>\n";
}

void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A program folder with count application profiles. The files are dated a
// minute back, as installed profiles are: a file written in the last moments
// is one the dialog cannot yet tell apart from a later edit.
class ProgramFolder {
public:
    explicit ProgramFolder(int count) {
        std::string pattern = (fs::temp_directory_path() / "halvard-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        const fs::path profiles = path_ / "Profiles";
        fs::create_directory(profiles);
        Write(path_ / "default.xml", "<?xml version=\"1.0\"?>\n<default standard=\"std.xml\"/>\n");
        Write(profiles / "std.xml", StandardProfile());
        for (int file = 0; file < count; ++file) {
            Write(profiles / ("app_" + std::to_string(file) + ".xml"), ApplicationProfile(file));
        }
        const auto then = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const fs::directory_entry& entry : fs::directory_iterator(profiles)) {
            fs::last_write_time(entry.path(), then);
        }
    }
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    wxString Path() const { return wxString::FromUTF8(path_.string()); }

private:
    fs::path path_;
};

// Generating 500 files takes a while: each size is written once per run.
std::map<int, std::unique_ptr<ProgramFolder>>& Folders() {
    static std::map<int, std::unique_ptr<ProgramFolder>> folders;
    return folders;
}

const ProgramFolder& FolderWith(int count) {
    std::unique_ptr<ProgramFolder>& folder = Folders()[count];
    if (!folder) folder = std::make_unique<ProgramFolder>(count);
    return *folder;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of this thread: unlike the wall time, it does not grow when the
// machine is busy with other work.
// A selection builds the rows below the page's first screen once the
// dialog is idle: timed on its own, so that the figures show both parts.
double IdleWorkSeconds() {
    const Clock::time_point start = Clock::now();
    wxTheApp->ProcessPendingEvents();
    return Seconds(start);
}

void ReportIdleWork(benchmark::State& state, double seconds) {
    state.counters["idle_ms"] = benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
}

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Adds up the thread CPU time of the timed part of each iteration and
// reports it per iteration, scaled (1e3: ms, 1e6: us).
class CpuCounter {
public:
    void Start() { start_ = ThreadCpuSeconds(); }
    void Stop() { total_ += ThreadCpuSeconds() - start_; }
    void Report(benchmark::State& state, const char* name, double scale) const {
        state.counters[name] = benchmark::Counter(total_ * scale, benchmark::Counter::kAvgIterations);
    }

private:
    double start_ = 0;
    double total_ = 0;
};

// The dialog open on a folder, with the working directory there too, where
// the library serves the standard profile from.
class OpenDialog {
public:
    explicit OpenDialog(const ProgramFolder& folder) : savedDirectory_(wxGetCwd()) {
        wxSetWorkingDirectory(folder.Path());
        dialog_ = new HalvardDialog(nullptr, wxID_ANY, folder.Path());
        dialog_->Show();
        wxYield();
    }
    ~OpenDialog() {
        dialog_->Destroy();
        wxTheApp->ProcessIdle();
        wxSetWorkingDirectory(savedDirectory_);
    }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    template <class T>
    T* Find(const char* name) const {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), dialog_));
    }

    // What a click on an entry of a list raises.
    void Select(const char* listName, const wxString& text) const {
        auto* list = Find<wxListBox>(listName);
        const int index = list->FindString(text, true);
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        event.SetString(text);
        list->GetEventHandler()->ProcessEvent(event);
    }

private:
    wxString savedDirectory_;
    HalvardDialog* dialog_ = nullptr;
};

void BM_StartUp(benchmark::State& state) {
    const ProgramFolder& folder = FolderWith(static_cast<int>(state.range(0)));
    const wxString savedDirectory = wxGetCwd();
    wxSetWorkingDirectory(folder.Path());
    CpuCounter cpu;
    for (auto _ : state) {
        cpu.Start();
        const Clock::time_point start = Clock::now();
        auto* dialog = new HalvardDialog(nullptr, wxID_ANY, folder.Path());
        dialog->Show();
        wxYield();
        state.SetIterationTime(Seconds(start));
        cpu.Stop();
        dialog->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxSetWorkingDirectory(savedDirectory);
    cpu.Report(state, "cpu_ms", 1e3);
    state.counters["files"] = static_cast<double>(state.range(0));
}

// Alternates between two applications, so that each click changes the list.
void BM_ApplicationSelection(benchmark::State& state) {
    const OpenDialog dialog(FolderWith(static_cast<int>(state.range(0))));
    const wxString applications[] = {wxString(ApplicationName(0)), wxString(ApplicationName(1))};
    auto* revisions = dialog.Find<wxListBox>("ID_LISTBOX_REVISION");
    std::size_t turn = 0;
    double rest = 0;
    CpuCounter cpu;
    for (auto _ : state) {
        cpu.Start();
        const Clock::time_point start = Clock::now();
        dialog.Select("ID_LISTBOX_APPLICATION", applications[turn++ % 2]);
        state.SetIterationTime(Seconds(start));
        cpu.Stop();
        rest += IdleWorkSeconds();
        if (revisions->GetCount() != kRevisionsPerApplication) {
            state.SkipWithError("the revision list is not the application's");
            break;
        }
        wxYield();
    }
    cpu.Report(state, "cpu_ms", 1e3);
    ReportIdleWork(state, rest);
    state.counters["files"] = static_cast<double>(state.range(0));
}

void BM_RevisionSelection(benchmark::State& state) {
    const OpenDialog dialog(FolderWith(static_cast<int>(state.range(0))));
    dialog.Select("ID_LISTBOX_APPLICATION", wxString(ApplicationName(0)));
    const wxString revisions[] = {wxString(Revision(1)), wxString(Revision(2))};
    auto* nodeType = dialog.Find<wxWindow>("ID_STATICTEXT_NODETYPEVALUE");
    std::size_t turn = 0;
    double rest = 0;
    CpuCounter cpu;
    for (auto _ : state) {
        const std::size_t revision = turn++ % 2;
        cpu.Start();
        const Clock::time_point start = Clock::now();
        dialog.Select("ID_LISTBOX_REVISION", revisions[revision]);
        state.SetIterationTime(Seconds(start));
        cpu.Stop();
        rest += IdleWorkSeconds();
        // File k of application 0 is revision k and node type k.
        if (nodeType->GetLabel() != wxString::Format(wxS("%zu"), revision + 1)) {
            state.SkipWithError("the pages are not the chosen revision's");
            break;
        }
        wxYield();
    }
    cpu.Report(state, "cpu_ms", 1e3);
    ReportIdleWork(state, rest);
    state.counters["files"] = static_cast<double>(state.range(0));
}

// One edit of a field of the Standard page's first message, through the
// page, the dialog and the library, up to the output field's new text.
void BM_Keystroke(benchmark::State& state) {
    const OpenDialog dialog(FolderWith(10));
    dialog.Select("ID_LISTBOX_APPLICATION", wxString(ApplicationName(0)));
    wxTheApp->ProcessPendingEvents();  // the rows below the first screen
    auto* inner = dialog.Find<wxWindow>("ID_SCROLLEDWINDOW_STANDARD");
    std::vector<wxTextCtrl*> fields;
    for (wxWindow* child : inner->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(text);
    }
    if (fields.size() != kKeystrokeFields) {
        state.SkipWithError("the first standard message does not have its fields");
        return;
    }
    auto* output = dialog.Find<wxTextCtrl>("ID_TEXTCTRL_RAW_FRAME");
    int value = 0;
    wxString previous = output->GetValue();
    CpuCounter cpu;
    for (auto _ : state) {
        value = (value + 1) % 256;
        const wxString typed = wxString::Format(wxS("%d"), value);
        cpu.Start();
        const Clock::time_point start = Clock::now();
        fields[static_cast<std::size_t>(value) % fields.size()]->SetValue(typed);
        const wxString frame = output->GetValue();
        state.SetIterationTime(Seconds(start));
        cpu.Stop();
        // Each edit gives its field a value it did not have: a new frame.
        if (frame.empty() || frame == previous) {
            state.SkipWithError("the edit did not show a new frame");
            break;
        }
        previous = frame;
    }
    cpu.Report(state, "cpu_us", 1e6);
    state.counters["fields"] = kKeystrokeFields;
}

void ManyProfiles(benchmark::internal::Benchmark* bench) {
    bench->Arg(10)->Arg(50)->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)
        ->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_StartUp)->Apply(ManyProfiles);
BENCHMARK(BM_ApplicationSelection)->Apply(ManyProfiles);
BENCHMARK(BM_RevisionSelection)->Apply(ManyProfiles);
BENCHMARK(BM_Keystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!brennic::bench::StartToolkit(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Folders().clear();
    brennic::bench::StopToolkit();
    return 0;
}
