// What the console's window tests on either host share: running the event
// loop until the window has done something, and finding its parts by name.
#ifndef BRENNIC_TESTS_CONSOLE_TEST_SUPPORT_H
#define BRENNIC_TESTS_CONSOLE_TEST_SUPPORT_H

#include <chrono>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace brennic::console {

// Runs the event loop until condition holds or timeoutMs pass. The tests
// run outside the program's main loop: without an active loop, a yield on
// Windows dispatches nothing, and the window's timer would never fire.
inline bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    std::unique_ptr<wxEventLoopBase> loop;
    std::unique_ptr<wxEventLoopActivator> activation;
    if (wxEventLoopBase::GetActive() == nullptr) {
        loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        activation = std::make_unique<wxEventLoopActivator>(loop.get());
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

template <typename T>
T* Named(wxWindow* parent, const char* name) {
    return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), parent));
}

}  // namespace brennic::console

#endif
