// brennic: the bus library from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.h"
#include "commands.h"
#include "option_table.h"
#include "standard_output.h"

namespace {

const char kUsageText[] =
    "usage: brennic COMMAND [OPTIONS]\n"
    "\n"
    "Frames of the RS485 window-covering bus from the command line.\n"
    "\n"
    "commands:\n"
    "  encode          message XML -> frame in wire form\n"
    "  decode          wire bytes -> checked frame -> message XML\n"
    "  ports           the host's serial ports\n"
    "  send            send a message, check its echo, print the reply\n"
    "  nodes           discover the nodes on the bus\n"
    "  monitor         listen to the bus and print every frame\n"
    "  dissector       Wireshark dissector (Lua) generated from the profiles\n"
    "  sigrok-decoder  sigrok/PulseView protocol decoder generated from the profiles\n"
    "  line-vcd        VCD trace of the receiver line for given frames\n"
    "\n"
    "brennic COMMAND --help (or brennic help COMMAND) tells more; brennic --version\n"
    "prints the version.\n"
    "Exit codes: 0 ok, 1 protocol or data failure, 2 usage error.\n"
    "\n"
    "examples: brennic decode BF F4 FF FE FF FF FD FF FF 08 A9\n"
    "          brennic help encode\n";

// One entry of the dispatch table: the name typed after brennic and the function that runs it with
// the remaining arguments.
struct Command {
    const char* name;
    int (*run)(const brennic::cli::Args&);
};

const Command kCommands[] = {
    {"encode", brennic::cli::EncodeCommand}, {"decode", brennic::cli::DecodeCommand},
    {"ports", brennic::cli::PortsCommand},   {"send", brennic::cli::SendCommand},
    {"nodes", brennic::cli::NodesCommand},   {"monitor", brennic::cli::MonitorCommand},
    {"dissector", brennic::cli::DissectorCommand},
    {"sigrok-decoder", brennic::cli::SigrokDecoderCommand},
    {"line-vcd", brennic::cli::LineVcdCommand},
};

// Chooses what to run from the first argument; every path returns an exit code for main.
int Run(int argc, char** argv) {
    if (argc < 2) {
        // With no command, the usage text goes to standard error as a usage error, unlike --help,
        // which prints it to standard output and succeeds.
        std::fputs(kUsageText, stderr);
        return brennic::cli::kUsage;
    }
    const std::string name = argv[1];
    // help followed by a word looks that word up as a command; help alone falls through to the
    // usage text below.
    if (name == "help" && argc > 2) {
        // "brennic help CMD" is "brennic CMD --help".
        for (const Command& command : kCommands) {
            // Any arguments after the named command are ignored.
            if (argv[2] == std::string(command.name)) return command.run({"--help"});
        }
        return brennic::cli::Fail(brennic::cli::kUsage,
                                  "no command '" + std::string(argv[2]) + "' to tell about; see brennic --help");
    }
    // This option is not in the usage text; it prints the table built by OptionTableText.
    if (name == "--options-table") {
        // For the man pages and the completion: every command's options.
        std::fputs(brennic::cli::OptionTableText().c_str(), stdout);
        return brennic::cli::kOk;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(kUsageText, stdout);
        return brennic::cli::kOk;
    }
    if (name == "--version") {
        std::fputs(brennic::cli::VersionText().c_str(), stdout);
        return brennic::cli::kOk;
    }
    for (const Command& command : kCommands) {
        // The command receives only the arguments after its name.
        if (name == command.name) return command.run(brennic::cli::Args(argv + 2, argv + argc));
    }
    // Names must match exactly, so abbreviations or a different case end here.
    return brennic::cli::Fail(brennic::cli::kUsage, "unknown command '" + name + "'; see brennic --help");
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever the command, output that did not reach its place fails it.
    return brennic::cli::FinishStandardOutput(Run(argc, argv));
}
