#ifndef HALVARD_APP_HALVARD_APP_H
#define HALVARD_APP_HALVARD_APP_H

#include <wx/app.h>

// The program is one modal dialog: OnInit runs it to the end, and there is
// no main loop left to run afterwards.
class HalvardApp : public wxApp {
public:
    bool OnInit() override;
    // wx reports an OnInit that returns false as a failed start (exit status
    // 255), so OnInit returns true and the run that follows ends at once with
    // status 0.
    int OnRun() override;
};

#endif
