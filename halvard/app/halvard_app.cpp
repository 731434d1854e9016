/*
 * Prepares the toolkit, then creates, shows modally and destroys the dialog, all during start-up.
 */
#include "halvard_app.h"

#include "halvard_dialog.h"
#include "toolkit_setup.h"

bool HalvardApp::OnInit() {
    halvard::PrepareToolkit();
    auto* dialog = new HalvardDialog(nullptr, wxID_ANY);
    SetTopWindow(dialog);
    dialog->ShowModal();
    dialog->Destroy();
    return true;
}

int HalvardApp::OnRun() {
    return 0;
}
