// brennic-sim: an echoing RS485 adapter and the nodes behind it, on a
// pseudo-terminal, for working without hardware.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "bus_peer.h"
#include "cli.h"
#include "commands.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "device_link.h"
#include "option_table.h"
#include "simulated_bus.h"
#include "standard_output.h"
#include "tap_line.h"

namespace {

using brennic::cli::Fail;

const char kHelp[] =
    "Creates a pseudo-terminal that behaves like an echoing RS485 adapter with\n"
    "bus nodes behind it, prints its device path (give it to --port, or to\n"
    "BRENNIC_Open), and runs until Ctrl-C. The nodes answer discovery with\n"
    "announcements, version queries with version replies, and each GET_ message\n"
    "of their profiles with the matching POST_ message.\n"
    "\n"
    "Options:\n"
    "  --nodes FILE        node list (<nodelist><node address type swversion [group]/>);\n"
    "                      default: Profiles/virtualnodelist.xml beside the program\n"
    "  --profiles DIR      profiles for the replies (default: Profiles beside the program)\n"
    "  --replies FILE      reply table: lines \"REQUEST REPLY [BYTE...]\" in hex\n"
    "  --link PATH         also make a symbolic link PATH to the device, removed at\n"
    "                      exit if it still points there; PATH must not exist, or be\n"
    "                      a symbolic link to a pseudo-terminal (an earlier simulator's)\n"
    "  --fast              no pacing (default: 4800 baud 8O1, 2.29 ms a byte; at most\n"
    "                      64 KiB wait to go out, more is dropped and counted on stderr)\n"
    "  --silent ADDRESS    this node announces itself but answers nothing else\n"
    "  --corrupt-replies   flip a bit in every answer\n"
    "  --short-replies     cut every answer 3 bytes short\n"
    "  --noise             3 random bytes before every answer\n"
    "  --no-echo           the adapter returns nothing\n"
    "  --version           print the version and exit\n"
    "  --tap [PATH]        a second pseudo-terminal (its path printed on the second\n"
    "                      line) on which everything crossing the bus appears with\n"
    "                      its timing, for `brennic monitor --port TAP`; PATH: also a\n"
    "                      symbolic link to it, made as --link makes its link\n"
    "\n"
    "Nodes answer what is addressed to them: their own address, the group index\n"
    "of a node-list entry's group attribute (destination 000000, group index as\n"
    "source address) and broadcast (FFFFFF); replies go to the request's source\n"
    "address (to FFFFFE for a group request). A node list with an address, type\n"
    "or group that is not a number, and a --silent address that no node has, are\n"
    "refused (exit code 2).\n"
    "\n"
    "examples: brennic-sim --link /tmp/brennic-bus\n"
    "          brennic-sim --fast --tap /tmp/brennic-tap --silent 1A2B3D\n";

// "--tap" alone (last, or before another option) means a tap without a
// link; the parser wants a value, so it gets an empty one.
brennic::cli::Args WithOptionalTapPath(brennic::cli::Args args) {
    // Example: {"--tap", "--fast"} becomes {"--tap=", "--fast"}, while {"--tap", "/tmp/t"} is left
    // as it is. A tap path that begins with "--" must therefore be written as --tap=PATH.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tap" && (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)) args[i] = "--tap=";
    }
    return args;
}

// Waits for a stop signal; meanwhile says, at most once a second, when the
// bus dropped bytes that came faster than the paced line carries them.
void ReportDropsUntilStopped(const brennic::peer::BusPeer& bus, const sigset_t& stopSignals) {
    // told holds the count last reported. The once-a-second calls report only when the count has
    // grown; the final call reports any count above zero.
    std::uint64_t told = 0;
    auto tell = [&](const char* when) {
        const std::uint64_t dropped = bus.DroppedBytes();
        if (dropped == 0 || (dropped == told && *when == '\0')) return;
        std::fprintf(stderr,
                     "brennic-sim: %s%llu byte(s) dropped: more came than the line carries "
                     "(%zu bytes wait at most)\n",
                     when, static_cast<unsigned long long>(dropped), brennic::sim::kQueueLimitBytes);
        told = dropped;
    };
    const timespec second {1, 0};
    while (sigtimedwait(&stopSignals, nullptr, &second) < 0) tell("");
    tell("in all, ");
}

}  // namespace

int Run(int argc, char** argv) {
    // Checked before parsing, so it is honoured only as the sole argument.
    if (argc == 2 && argv[1] == std::string("--options-table")) {
        // For the man page and the completion, as brennic's.
        return std::fputs(brennic::cli::OptionTableText().c_str(), stdout), 0;
    }
    brennic::cli::Arguments a;
    std::string error;
    if (!a.Parse(WithOptionalTapPath(brennic::cli::Args(argv + 1, argv + argc)),
                 *brennic::cli::FindCommand("brennic-sim", ""), error)) {
        return Fail(brennic::cli::kUsage, error);
    }
    if (a.Has("--help")) return brennic::cli::PrintHelp(*brennic::cli::FindCommand("brennic-sim", ""), kHelp);
    if (a.Has("--version")) return std::fputs(brennic::cli::VersionText().c_str(), stdout), 0;
    if (!a.Operands().empty()) return Fail(brennic::cli::kUsage, "brennic-sim takes no operands; see --help");

    const std::string profiles = brennic::cli::DefaultProfilesFolder();
    brennic::sim::Options options;
    options.nodeListFile = a.Value("--nodes", profiles + "/virtualnodelist.xml");
    options.profilesFolder = a.Value("--profiles", profiles);
    options.replyTableFile = a.Value("--replies");
    options.paced = !a.Has("--fast");
    options.faults.corruptReplies = a.Has("--corrupt-replies");
    options.faults.shortReplies = a.Has("--short-replies");
    options.faults.noiseBeforeReplies = a.Has("--noise");
    options.faults.noEcho = a.Has("--no-echo");
    // Validated before anything is created; a bad address ends the run with the usage exit code.
    for (const std::string& address : a.Values("--silent")) {
        const brennic::UnsignedReading r = brennic::ReadUnsigned(address, 16);
        if (!r.IsNumber() || r.value > 0xFFFFFF) return Fail(brennic::cli::kUsage, "not a node address: " + address);
        options.faults.silentNodes.insert(r.value);
    }
    // Mistakes in the node list or the faults are the user's to mend before
    // a device is made: a node that does not exist would never fall silent.
    std::vector<brennic::peer::Node> listed;
    brennic::sim::Groups groups;
    // The list is read here only to check the --silent addresses against it.
    if (!brennic::sim::ReadNodeList(options.nodeListFile, listed, groups, error)) {
        return Fail(brennic::cli::kUsage, error);
    }
    for (const std::string& address : a.Values("--silent")) {
        // No check is needed here: the loop above has already refused any address that is not a
        // number up to FFFFFF.
        const std::uint32_t value = brennic::ReadUnsigned(address, 16).value;
        const bool known = std::any_of(listed.begin(), listed.end(),
                                       [value](const brennic::peer::Node& node) { return node.address == value; });
        if (!known) return Fail(brennic::cli::kUsage, "--silent " + address + ": no node of " + options.nodeListFile + " has that address");
    }

    // Signals are taken by sigwait below, not by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Must happen before the BusPeer below starts its thread: the thread inherits this mask, so no
    // stop signal is delivered there, and each one waits for sigtimedwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Made before the bus and so gone after it: the bus thread writes to it.
    brennic::sim::TapLine tap;
    // Starts with the exact echo; ConfigureBus then sets the echo and everything else from the
    // options.
    brennic::peer::BusPeer bus;
    if (!bus.Ready()) return Fail(brennic::cli::kFailure, "cannot create a pseudo-terminal");
    std::vector<brennic::peer::Node> nodes;
    if (!brennic::sim::ConfigureBus(bus, options, nodes, error)) return Fail(brennic::cli::kFailure, error);

    brennic::sim::DeviceLink tapLink;
    // The tap is attached only after it is open and linked, so it never receives bytes before
    // that.
    if (a.Has("--tap")) {
        if (!tap.Open(error)) return Fail(brennic::cli::kFailure, error);
        if (!a.Value("--tap").empty() && !tapLink.Make(a.Value("--tap"), tap.DevicePath(), error)) {
            return Fail(brennic::cli::kFailure, error);
        }
        // Captures tap by reference. This holds because tap is declared before bus and so
        // destroyed after it, and SetTap(nullptr) detaches it before the return.
        bus.SetTap([&tap](const std::uint8_t* bytes, std::size_t count) { tap.Write(bytes, count); });
    }
    // On any failing return from here on, the DeviceLink destructors remove the links already
    // made.
    brennic::sim::DeviceLink link;
    if (a.Has("--link") && !link.Make(a.Value("--link"), bus.DevicePath(), error)) {
        return Fail(brennic::cli::kFailure, error);
    }
    // stdout gets only the device paths, the bus first and the tap second; every other message
    // goes to stderr.
    std::printf("%s\n", bus.DevicePath().c_str());
    if (a.Has("--tap")) std::printf("%s\n", tap.DevicePath().c_str());
    // Nobody could use a device whose path went nowhere.
    if (!brennic::cli::FlushStandardOutput(error)) return Fail(brennic::cli::kFailure, error);
    if (a.Has("--tap")) std::fprintf(stderr, "brennic-sim: tap on %s\n", tap.DevicePath().c_str());
    std::fprintf(stderr, "brennic-sim: %zu node(s) on %s, %s; Ctrl-C ends\n", nodes.size(),
                 bus.DevicePath().c_str(), options.paced ? "paced at 4800 baud 8O1" : "not paced");

    // Blocks until SIGINT, SIGTERM or SIGHUP.
    ReportDropsUntilStopped(bus, stopSignals);
    // The links go before the pseudo-terminals close, so neither is left pointing at a device that
    // is about to vanish.
    link.Remove();
    tapLink.Remove();
    bus.SetTap(nullptr);
    return 0;
}

int main(int argc, char** argv) {
    brennic::cli::SetProgramName("brennic-sim");
    return brennic::cli::FinishStandardOutput(Run(argc, argv));
}
