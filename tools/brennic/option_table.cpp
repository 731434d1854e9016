/*
 * Holds the one table of every command's options, operands and usage forms. CommandTable builds it
 * once as a function-local static and hands it out by reference, so the pointers FindCommand
 * returns stay valid for the rest of the run. FindCommand searches the table by program and
 * subcommand, and BrennicCommand does the same for brennic but aborts on a miss. UsageText and
 * PrintHelp turn an entry's forms into the help's usage lines. OptionTableText flattens the whole
 * table into single lines for scripts.
 */
#include "option_table.h"

#include <cstdio>
#include <cstdlib>

#include "cli.h"

namespace brennic::cli {
namespace {

// Short names for the kinds that most entries use, so each entry fits on a line or two.
constexpr ValueKind kFlag = ValueKind::kNone;
constexpr ValueKind kText = ValueKind::kText;
constexpr ValueKind kFile = ValueKind::kFile;
constexpr ValueKind kFolder = ValueKind::kFolder;

// Options shared by several commands; each entry gets its own copy of them.
const OptionSpec kHelpOption {"--help", "-h", nullptr, kFlag};
const OptionSpec kProfiles {"--profiles", nullptr, "DIR", kFolder};
const OptionSpec kVerbose {"--verbose", nullptr, nullptr, kFlag};
const OptionSpec kOutput {"--output", "-o", "FILE", kFile};
// Completion offers TEST for this kind; monitor's own --port entry uses kListenPort instead, since
// TEST carries no traffic to listen to.
const OptionSpec kSendPort {"--port", nullptr, "PORT", ValueKind::kPort};

// Gives the word that OptionTableText writes for a kind. The return after the switch covers a
// value outside the enumerators, which no case catches.
const char* KindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::kNone: return "none";
    case ValueKind::kText: return "text";
    case ValueKind::kFile: return "file";
    case ValueKind::kFolder: return "folder";
    case ValueKind::kPort: return "port";
    case ValueKind::kListenPort: return "listen-port";
    }
    return "none";
}

}  // namespace

const std::vector<CommandSpec>& CommandTable() {
    // The order here is the order of the lines OptionTableText writes. FindCommand returns the
    // first entry that matches, so a program and name pair should appear only once.
    static const std::vector<CommandSpec> table = {
        {"brennic", "encode",
         {{"--format", nullptr, "FORMAT", kText}, {"--logical", nullptr, nullptr, kFlag},
          {"--each-line", nullptr, nullptr, kFlag}, kHelpOption},
         kFile,
         {"[--format FORMAT] [--logical] [--each-line] [FILE|-]"}},
        {"brennic", "decode", {kProfiles, kHelpOption}, kText, {"[--profiles DIR] [HEX...|-]"}},
        {"brennic", "ports", {kHelpOption}, ValueKind::kNone, {""}},
        {"brennic", "send", {kSendPort, kProfiles, kVerbose, kHelpOption}, kFile,
         {"--port PORT [--profiles DIR] [--verbose] [FILE|-]"}},
        {"brennic", "nodes",
         {kSendPort, {"--xml", nullptr, nullptr, kFlag}, {"--json", nullptr, nullptr, kFlag}, kVerbose, kHelpOption},
         ValueKind::kNone,
         {"--port PORT [--xml|--json] [--verbose]"}},
        {"brennic", "monitor",
         {{"--port", nullptr, "PORT", ValueKind::kListenPort}, {"--pcap", nullptr, "FILE", kFile},
          {"--force", nullptr, nullptr, kFlag}, kProfiles, {"--count", nullptr, "N", kText},
          {"--json", nullptr, nullptr, kFlag}, kVerbose, {"--read", nullptr, "FILE", kFile}, kHelpOption},
         ValueKind::kNone,
         {"--port PORT [--pcap FILE [--force]] [--profiles DIR] [--count N] [--json] [--verbose]",
          "--read FILE [--profiles DIR] [--count N] [--json]"}},
        {"brennic", "dissector", {kProfiles, kOutput, kHelpOption}, ValueKind::kNone, {"[--profiles DIR] [-o FILE]"}},
        {"brennic", "sigrok-decoder", {kProfiles, kHelpOption}, kFolder, {"[--profiles DIR] OUTDIR"}},
        {"brennic", "line-vcd",
         {{"--gap", nullptr, "MS", kText}, {"--baud", nullptr, "N", kText},
          {"--parity-error", nullptr, "F:B", kText}, {"--framing-error", nullptr, "F:B", kText},
          {"--break", nullptr, "F:N", kText}, kOutput, kHelpOption},
         kText,
         {"[--gap MS] [--baud N] [--parity-error F:B]... [--framing-error F:B]... [--break F:N]... [-o FILE] "
          "[HEX...|-]"}},
        {"brennic-sim", "",
         {{"--nodes", nullptr, "FILE", kFile}, kProfiles, {"--replies", nullptr, "FILE", kFile},
          {"--link", nullptr, "PATH", kFile}, {"--fast", nullptr, nullptr, kFlag},
          {"--silent", nullptr, "ADDRESS", kText}, {"--corrupt-replies", nullptr, nullptr, kFlag},
          {"--short-replies", nullptr, nullptr, kFlag}, {"--noise", nullptr, nullptr, kFlag},
          {"--no-echo", nullptr, nullptr, kFlag}, {"--tap", nullptr, "[PATH]", kFile},
          {"--version", nullptr, nullptr, kFlag}, kHelpOption},
         ValueKind::kNone,
         {"[--nodes FILE] [--profiles DIR] [--replies FILE] [--link PATH] [--fast] [--silent ADDRESS]... "
          "[--corrupt-replies] [--short-replies] [--noise] [--no-echo] [--tap [PATH]]",
          "--help | --version"}},
    };
    return table;
}

// A linear search by program and subcommand name; brennic-sim is found with the name "".
const CommandSpec* FindCommand(const std::string& program, const std::string& name) {
    for (const CommandSpec& command : CommandTable()) {
        if (program == command.program && name == command.name) return &command;
    }
    return nullptr;
}

const CommandSpec& BrennicCommand(const std::string& name) {
    const CommandSpec* command = FindCommand("brennic", name);
    // Every subcommand has its entry; a missing one is a programming error.
    if (command == nullptr) std::abort();
    return *command;
}

std::string UsageText(const CommandSpec& command) {
    std::string lead = command.program;
    // brennic-sim's empty name leaves the lead as the program alone.
    if (*command.name != '\0') lead += std::string(" ") + command.name;
    std::string text;
    for (const char* form : command.forms) {
        // The first form is prefixed with "usage: " and each later one with seven spaces, so they
        // line up. An empty form adds no trailing space, so ports gives "usage: brennic ports".
        text += (text.empty() ? "usage: " : "       ") + lead + (*form != '\0' ? " " : "") + form + "\n";
    }
    return text;
}

int PrintHelp(const CommandSpec& command, const char* body) {
    std::fputs(UsageText(command).c_str(), stdout);
    // A blank line separates the usage lines from the body. PrintHelp returns kOk so that --help
    // exits with success.
    std::fputs("\n", stdout);
    std::fputs(body, stdout);
    return kOk;
}

std::string OptionTableText() {
    std::string text;
    for (const CommandSpec& command : CommandTable()) {
        // An empty command name is written as "-" so that each line keeps the same field count.
        // For example, nodes' port option becomes "brennic nodes option --port - PORT port", and
        // brennic-sim's operands become "brennic-sim - operands none".
        const std::string lead = std::string(command.program) + " " + (*command.name ? command.name : "-") + " ";
        for (const OptionSpec& option : command.options) {
            text += lead + "option " + option.name + " " + (option.shortName ? option.shortName : "-") + " " +
                    (option.valueName ? option.valueName : "-") + " " + KindName(option.kind) + "\n";
        }
        // An operands line is written for every command, even when its kind is none.
        text += lead + "operands " + KindName(command.operandKind) + "\n";
        for (const char* form : command.forms) text += lead + "form " + form + "\n";
    }
    return text;
}

}  // namespace brennic::cli
