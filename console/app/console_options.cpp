/*
 * Holds the console's help text and turns the command-line arguments into a ConsoleOptions. The
 * parser walks the arguments once, left to right. A flag sets its field at once, while an option
 * that takes a value points at its string field and takes the next argument. Anything else stops
 * the walk with an error. The one rule across options, that --force needs --capture, is checked
 * only after every argument is seen, so the order of the two does not matter.
 */
#include "console_options.h"

namespace brennic::console {

const char kConsoleHelp[] =
    "usage: brennic-console [--port PORT] [--capture FILE [--force]] [--read FILE]\n"
    "                       [--profiles DIR]\n"
    "\n"
    "One window for the RS485 window-covering bus: find the nodes, compose a\n"
    "message and send it, read the decoded reply, and watch and save everything\n"
    "on the line. \"Simulated bus\" (--port sim) rehearses without an adapter.\n"
    "\n"
    "  --port PORT      connect at start: a device path, a name under /dev, COMn,\n"
    "                   or sim for the simulated bus\n"
    "  --capture FILE   record everything to FILE (pcap) from the start; an\n"
    "                   existing file is kept unless --force is given\n"
    "  --force          let --capture replace an existing file\n"
    "  --read FILE      open a capture (pcap or pcapng)\n"
    "  --profiles DIR   read the profiles of DIR instead of the program's own\n"
    "  --help           print this text and exit\n"
    "  --version        print the version and exit\n";

// Options may repeat: a later value overwrites the earlier one, and flags stay true. Example:
// {"--port", "sim", "--port", "COM3"} leaves port as COM3.
bool ParseConsoleOptions(const std::vector<std::string>& arguments, ConsoleOptions& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string* value = nullptr;
        if (argument == "--port") value = &options.port;
        else if (argument == "--capture") value = &options.capture;
        else if (argument == "--read") value = &options.read;
        else if (argument == "--profiles") value = &options.profiles;
        else if (argument == "--force") options.force = true;
        else if (argument == "--help" || argument == "-h") options.help = true;
        else if (argument == "--version") options.version = true;
        else {
            // Any argument that is not one of the listed options lands here, including a bare file
            // name with no option before it.
            error = "unknown option " + argument + " (--help lists them)";
            return false;
        }
        // Flags leave value null and go straight on, so only the four value options fall through
        // to take the next argument.
        if (value == nullptr) continue;
        // An empty next argument counts as missing. A following option, as in --port --force, is
        // not checked and becomes the value: port is set to "--force".
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error = argument + " needs a value";
            return false;
        }
        *value = arguments[++i];
    }
    if (options.force && options.capture.empty()) {
        error = "--force goes with --capture";
        return false;
    }
    return true;
}

}  // namespace brennic::console
