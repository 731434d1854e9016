// The options and operands of every subcommand of brennic, and of
// brennic-sim: the one table that the parsers, the usage lines of the help
// texts, the man pages' SYNOPSIS and the bash completion are all made from.
#ifndef BRENNIC_TOOLS_OPTION_TABLE_H
#define BRENNIC_TOOLS_OPTION_TABLE_H

#include <string>
#include <vector>

namespace brennic::cli {

// What the completion offers for a value or an operand.
enum class ValueKind {
    kNone,        // a flag: no value
    kText,        // free text or a number: nothing to offer
    kFile,        // a file name
    kFolder,      // a folder name
    kPort,        // a serial port, or TEST
    kListenPort,  // a serial port; TEST carries no traffic
};

struct OptionSpec {
    const char* name;       // "--port"
    const char* shortName;  // "-o", or nullptr
    const char* valueName;  // "PORT", or nullptr for a flag
    ValueKind kind;
};

struct CommandSpec {
    const char* program;  // "brennic" or "brennic-sim"
    const char* name;     // the subcommand; empty for brennic-sim
    std::vector<OptionSpec> options;
    ValueKind operandKind;  // kNone: no operands
    // Each form the command line may take, after "program name": the usage
    // lines of the help and the man page's SYNOPSIS.
    std::vector<const char*> forms;
};

// The subcommands of brennic, in the order of its help, then brennic-sim.
const std::vector<CommandSpec>& CommandTable();
// The entry of program's command; nullptr when there is none.
const CommandSpec* FindCommand(const std::string& program, const std::string& name);

// The entry of a subcommand of brennic that the table has.
const CommandSpec& BrennicCommand(const std::string& name);

// "usage: brennic encode ..." with every form, one a line.
std::string UsageText(const CommandSpec& command);
// Prints the usage lines and then the rest of the help (body) on stdout.
int PrintHelp(const CommandSpec& command, const char* body);

// The table as lines for scripts (man pages, completion), one per option,
// operand and form:
//   PROGRAM COMMAND option NAME SHORT|- VALUENAME|- KIND
//   PROGRAM COMMAND operands KIND
//   PROGRAM COMMAND form TEXT...
// COMMAND is "-" for brennic-sim.
std::string OptionTableText();

}  // namespace brennic::cli

#endif
