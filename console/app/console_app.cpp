#include "console_app.h"

#include <csignal>
#include <cstdio>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "console_frame.h"
#include "codec/profiles_folder.h"
#include "standard_profile.h"
#include "toolkit_setup.h"

namespace {

#ifdef __UNIX__
void CloseOnSignal(int) {
    if (wxTheApp != nullptr && wxTheApp->GetTopWindow() != nullptr) wxTheApp->GetTopWindow()->Close();
    // The closed window is deleted when the loop next idles; without an
    // event of the toolkit's own, it would wait for one.
    wxWakeUpIdle();
}
#endif

}  // namespace

bool ConsoleApp::OnInit() {
    SetAppName(wxS("brennic-console"));
    SetVendorName(wxS("Brennic"));
    halvard::PrepareToolkit();
    // The toolkit's own complaints (a settings file that cannot be written)
    // go to the terminal: a dialog kept for the end would hold the exit.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    std::string profiles = options_.profiles;
    if (!profiles.empty()) {
        // The pages ask the library (brennic.dll on Windows, which keeps its
        // own setting), the log reads with the codec linked in: both learn
        // the folder. The pages' helper keeps the library's own export out
        // of this program's link, where it would clash with brennic.dll's.
        if (!halvard::ServeProfilesFrom(profiles) || !brennic::SetNamedProfilesFolder(profiles)) {
            std::fprintf(stderr, "brennic-console: --profiles %s is not a folder\n", profiles.c_str());
            exitStatus_ = 2;
            return false;
        }
    } else {
        profiles = brennic::ProgramProfilesFolder();
    }
    frame_ = new brennic::console::ConsoleFrame(options_, profiles);
    frame_->SetExitReporter([this](int status) { exitStatus_ = status; });
    if (frame_->ExitStatus() != 0) exitStatus_ = frame_->ExitStatus();
    frame_->Show();
#ifdef __UNIX__
    SetSignalHandler(SIGTERM, CloseOnSignal);
#endif
    return true;
}

int ConsoleApp::OnRun() {
    const int status = wxApp::OnRun();
    return status != 0 ? status : exitStatus_;
}

int ConsoleApp::OnExit() {
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}
