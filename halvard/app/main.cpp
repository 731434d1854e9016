/*
 * Prints the help text for --help or -h and the version for --version, returning 1 when the write
 * to standard output fails; any other command line goes to the toolkit's entry point, which runs
 * HalvardApp.
 */
#include <cstdio>
#include <cstring>

#include "brennic_version.h"
#include "halvard_app.h"

// Declares HalvardApp without generating main, so the main below decides first whether the toolkit
// starts at all.
wxIMPLEMENT_APP_NO_MAIN(HalvardApp);

namespace {

const char kHelp[] =
    "usage: Halvard [--help | --version]\n"
    "\n"
    "Composes messages of the RS485 window-covering bus field by field and shows\n"
    "byte for byte the frame that goes on the wire. Pick an application and a\n"
    "profile revision, then a message; set the addressing and the output format\n"
    "(\"##\" stands for one byte). Halvard never opens a serial port.\n"
    "\n"
    "Profiles: the Profiles folder and default.xml beside the program; on Linux\n"
    "the installed ones (share/brennic under the installation prefix) when\n"
    "there are none beside it.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Set WXTRACE=halvard to see the program's progress lines on the terminal.\n";

}  // namespace

// Answered before the toolkit starts, so that they work without a display.
int main(int argc, char** argv) {
    // Only a lone argument counts: "--help --version" or "-h x" falls through to wxEntry.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return std::fputs(kHelp, stdout) < 0 ? 1 : 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return std::printf("Halvard %s\n", BRENNIC_VERSION_STRING) < 0 ? 1 : 0;
    }
    return wxEntry(argc, argv);
}
