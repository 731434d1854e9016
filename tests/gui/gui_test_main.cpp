// Starts the toolkit the way the program does, then runs the tests on the
// GUI thread. A failed toolkit assertion fails the test that caused it
// instead of opening a modal box.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "toolkit_setup.h"

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override {
        halvard::PrepareToolkit();
        return true;
    }
};

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE() << "toolkit assertion " << condition.utf8_string() << " in "
                  << function.utf8_string() << " at " << file.utf8_string() << ":" << line << ": "
                  << message.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 2;
    }
    if (!wxTheApp->CallOnInit()) return 3;
    wxSetAssertHandler(FailOnAssert);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
