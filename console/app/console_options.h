// The console's command line, in the manner of Wireshark's:
//   brennic-console [--port PORT] [--capture FILE [--force]] [--read FILE] [--profiles DIR]
#ifndef BRENNIC_CONSOLE_OPTIONS_H
#define BRENNIC_CONSOLE_OPTIONS_H

#include <string>
#include <vector>

namespace brennic::console {

struct ConsoleOptions {
    std::string port;        // connect at start
    std::string capture;     // record everything to this file from the start
    bool force = false;      // --capture may replace an existing file
    std::string read;        // open this capture at start
    std::string profiles;    // the profiles folder, else the program's
    bool help = false;
    bool version = false;
};

extern const char kConsoleHelp[];

// False with error set for an unknown option, a missing value, or a
// combination that makes no sense (--force without --capture).
bool ParseConsoleOptions(const std::vector<std::string>& arguments, ConsoleOptions& options, std::string& error);

}  // namespace brennic::console

#endif
