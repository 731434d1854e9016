// brennic-console: the options are read before the toolkit starts, so that
// --help, --version and a mistyped option work without a display.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "brennic_version.h"
#include "console_app.h"
#include "console_options.h"

wxIMPLEMENT_APP_NO_MAIN(ConsoleApp);

int main(int argc, char** argv) {
    using brennic::console::ConsoleOptions;
    ConsoleOptions options;
    std::string error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!brennic::console::ParseConsoleOptions(arguments, options, error)) {
        std::fprintf(stderr, "brennic-console: %s\n", error.c_str());
        return 2;
    }
    if (options.help) return std::fputs(brennic::console::kConsoleHelp, stdout) < 0 ? 1 : 0;
    if (options.version) return std::printf("brennic-console %s\n", BRENNIC_VERSION_STRING) < 0 ? 1 : 0;
    std::error_code ignored;
    if (!options.profiles.empty() && !std::filesystem::is_directory(options.profiles, ignored)) {
        std::fprintf(stderr, "brennic-console: --profiles %s is not a folder\n", options.profiles.c_str());
        return 2;
    }
    // The toolkit sees only the program's name: the options are ours.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new ConsoleApp);
    static_cast<ConsoleApp*>(wxApp::GetInstance())->SetOptions(options);
    return wxEntry(toolkitArgc, toolkitArgv);
}
