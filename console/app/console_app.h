// The console program: one main window; SIGTERM closes it as the user would,
// so that a capture in progress is completed.
#ifndef BRENNIC_CONSOLE_APP_H
#define BRENNIC_CONSOLE_APP_H

#include <string>

#include <wx/app.h>

#include "console_options.h"

namespace brennic::console {
class ConsoleFrame;
}

class ConsoleApp : public wxApp {
public:
    void SetOptions(const brennic::console::ConsoleOptions& options) { options_ = options; }
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    brennic::console::ConsoleFrame* Frame() const { return frame_; }

private:
    brennic::console::ConsoleOptions options_;
    brennic::console::ConsoleFrame* frame_ = nullptr;
    int exitStatus_ = 0;
};

wxDECLARE_APP(ConsoleApp);

#endif
