// The subcommands of the brennic tool. Each takes its own arguments (after
// the subcommand name) and returns the exit code.
#ifndef BRENNIC_TOOLS_COMMANDS_H
#define BRENNIC_TOOLS_COMMANDS_H

#include <string>
#include <vector>

namespace brennic::cli {

using Args = std::vector<std::string>;

int EncodeCommand(const Args& args);
int DecodeCommand(const Args& args);
int PortsCommand(const Args& args);
int SendCommand(const Args& args);
int NodesCommand(const Args& args);
int MonitorCommand(const Args& args);
int DissectorCommand(const Args& args);
int SigrokDecoderCommand(const Args& args);
int LineVcdCommand(const Args& args);

}  // namespace brennic::cli

#endif
