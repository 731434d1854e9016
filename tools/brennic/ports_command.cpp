// brennic ports: the host's serial ports and what it knows of them.
#include <cstdio>
#include <cstdlib>

#include "cli.h"
#include "commands.h"
#include "option_table.h"
#include "host.h"
#include "link/serial_port.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Lists the serial ports of the host (on Linux from /sys/class/tty, with the\n"
    "USB vendor and product, serial number and /dev/serial/by-id name where\n"
    "the host knows them; on Windows the COM ports the registry lists). Any of\n"
    "these names can be given to --port.\n"
    "\n"
    "example: brennic ports\n";

}  // namespace

// Arguments are parsed before anything else, so --help is honoured even alongside operands; a bad
// option or any operand returns kUsage, and a listing returns kOk.
int PortsCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, BrennicCommand("ports"), error)) return Fail(kUsage, error);
    if (a.Has("--help")) return PrintHelp(BrennicCommand("ports"), kHelp);
    if (!a.Operands().empty()) return Fail(kUsage, "ports takes no operands");

    const std::vector<std::string> ports = ListSerialPorts();
    // An empty list still ends with the TEST line below, so the output is never just this message.
    if (ports.empty()) std::printf("no serial ports found\n");
    for (const std::string& path : ports) {
        std::string line = path;
        const std::string details = PortDetails(path);
        // Details follow two spaces only when PortDetails returns some, so a port the host knows
        // nothing of prints as its bare path.
        if (!details.empty()) line += "  " + details;
        std::printf("%s\n", line.c_str());
    }
    // Printed whatever ports the host has, since TEST is accepted as a --port name without any
    // hardware.
    std::printf("TEST  (virtual bus: the node list comes from Profiles/virtualnodelist.xml)\n");
    return kOk;
}

}  // namespace brennic::cli
