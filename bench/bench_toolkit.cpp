/*
 * Starts the GUI toolkit in-process around a BenchApp whose OnInit runs halvard::PrepareToolkit,
 * then sends assertion failures and log messages to stderr instead of dialogs. StartToolkit must
 * run before any window is made, and StopToolkit after the last one is gone.
 */
#include "bench_toolkit.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "toolkit_setup.h"

namespace brennic::bench {
namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override {
        halvard::PrepareToolkit();
        return true;
    }
};

void PrintAssert(const wxString& file, int line, const wxString&, const wxString& condition,
                 const wxString& message) {
    std::fprintf(stderr, "toolkit assertion %s at %s:%d: %s\n", condition.utf8_str().data(),
                 file.utf8_str().data(), line, message.utf8_str().data());
}

}  // namespace

bool StartToolkit(int& argc, char** argv) {
    // Set before wxEntryStart so that the toolkit's startup uses BenchApp.
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return false;
    }
    if (!wxTheApp->CallOnInit()) return false;
    wxSetAssertHandler(PrintAssert);
    // The GUI's log target would hold messages for a box shown on idle.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    return true;
}

void StopToolkit() {
    // OnExit runs while the application object still exists, before wxEntryCleanup tears it down.
    wxTheApp->OnExit();
    wxEntryCleanup();
}

}  // namespace brennic::bench
