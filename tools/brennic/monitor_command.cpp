// brennic monitor: passive listening, one line per frame, errors skipped.
#include <csignal>

#include <chrono>
#include <cstdio>
#include <optional>

#include "brennic.h"
#include "cli.h"
#include "codec/profiles.h"
#include "commands.h"
#include "option_table.h"
#include "host.h"
#include "line_framer.h"
#include "link/line_marks.h"
#include "link/serial_link.h"
#include "monitor_report.h"
#include "capture_replay.h"
#include "pcap_reader.h"
#include "pcap_writer.h"
#include "reception_record.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {

// Describes the options ParseOptions accepts and the combinations it refuses: --read with --port,
// --pcap or --verbose; --force without --pcap; and the TEST port.
const char kHelp[] =
    "Listens to the bus without sending anything and prints every frame read:\n"
    "time of its first byte, wire bytes and a decoded summary (message name,\n"
    "sender -> receiver, fields, numbers in the format their profile gives them).\n"
    "A frame is found wherever its length byte and checksum agree; each frame\n"
    "with a wrong checksum, and each stretch of bytes that no frame explains, is\n"
    "reported and skipped on its own (a long stretch in pieces of 4096 bytes).\n"
    "The byte a sender writes alone before a request, to see whether the\n"
    "adapter echoes, is shown as a probe and is no error. Bytes that the port\n"
    "received with a parity or framing error, and breaks (the line held low,\n"
    "as an unpowered bus holds it), are line errors of their own: never part\n"
    "of a frame, each ending what came before it. Ctrl-C ends it with a summary.\n"
    "\n"
    "  --port PORT     serial port: a name with a / is a path (./bus,\n"
    "                  /dev/ttyUSB0), another one a name under /dev (ttyUSB0);\n"
    "                  not TEST, the virtual bus, which carries no traffic\n"
    "  --pcap FILE     also write the frames to a pcap file (link type USER0, 147),\n"
    "                  written beside its place once the port is open and moved\n"
    "                  there when the monitor stops; an existing file is kept\n"
    "                  (the monitor refuses to start) unless --force is given,\n"
    "                  and also when the capture fails. A pipe or a device is\n"
    "                  written to as it is; - is standard output, a record as\n"
    "                  it comes (for `| tshark -i -`), the lines then on stderr\n"
    "  --force         overwrite an existing --pcap file\n"
    "  --profiles DIR  profiles for the summaries (default: Profiles beside the\n"
    "                  program); a folder that does not exist is an error\n"
    "  --count N       stop after N frames\n"
    "  --verbose       trace the bytes received <..> on stderr, as the port gives\n"
    "                  them (with its marks of line errors: FF FF is a data FF)\n"
    "  --read FILE     decode a capture file offline (the monitor's own pcap, or one\n"
    "                  saved by Wireshark as pcap or pcapng) with the same output\n"
    "                  as live\n"
    "  --json          one JSON object a line (JSON Lines), schema 2: time of the\n"
    "                  first and last byte, wire bytes, \"frame\" (good, bad checksum,\n"
    "                  garbage, probe, line error, break) and, for a good frame,\n"
    "                  the profile that read it, the decoded message's attributes\n"
    "                  and its fields as `brennic decode` gives them, numbers as\n"
    "                  numbers with their text, choices with their option, bit\n"
    "                  groups with their labels (the keys: README.md). Read it a\n"
    "                  line at a time, as jq does:\n"
    "                  | jq -c 'select(.frame != \"good\")'\n"
    "\n"
    "Exits with 1 when the port cannot be opened, the line hangs up, or the\n"
    "capture file or standard output cannot be written.\n"
    "\n"
    "examples: brennic monitor --port /dev/ttyUSB0 --pcap bus.pcap\n"
    "          brennic monitor --read bus.pcap --json\n";

// Set by the signal handler and polled by Listen's loop; volatile sig_atomic_t makes that write
// and read well defined across a signal.
volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

struct MonitorOptions {
    std::string port;
    std::string pcap;
    bool force = false;
    // With --read, taken from --profiles or the default; on a live port, set through
    // ProfilesFolder.
    std::string profiles;
    long limit = -1;  // frames; -1: until stopped
    bool verbose = false;
    bool replay = false;  // decode the capture `read` instead of a port
    std::string read;
    bool json = false;
};

// Returns kOk, or the exit code with error set; help is printed here.
int ParseOptions(const Args& args, MonitorOptions& options, bool& help, std::string& error) {
    Arguments a;
    if (!a.Parse(args, BrennicCommand("monitor"), error)) {
        return kUsage;
    }
    help = a.Has("--help");
    if (help) return kOk;
    if (!a.Operands().empty()) {
        error = "monitor takes no operands (" + a.Operands()[0] + "); see brennic monitor --help";
        return kUsage;
    }
    options.json = a.Has("--json");
    options.read = a.Value("--read");
    // A replay reads no port, so options for a port are refused rather than ignored.
    if (a.Has("--read") && (a.Has("--port") || a.Has("--pcap") || a.Has("--verbose"))) {
        error = "--read decodes a capture: it goes without --port, --pcap and --verbose";
        return kUsage;
    }
    // Parsed here because the --read return below skips the live path's own --count parse.
    if (a.Has("--read") && a.Has("--count") && !ParseCount(a.Value("--count"), options.limit)) {
        error = "--count needs a positive whole number, not '" + a.Value("--count") + "'";
        return kUsage;
    }
    if (a.Has("--read")) {
        options.replay = true;
        // Taken straight from --profiles or the default, without the ProfilesFolder call the live
        // path makes.
        options.profiles = a.Value("--profiles", DefaultProfilesFolder());
        return kOk;
    }
    if (!a.Has("--port")) {
        error = "monitor needs --port (or --read FILE); `brennic ports` lists them";
        return kUsage;
    }
    options.port = a.Value("--port");
    if (options.port == kVirtualPort) {
        error = "TEST is the virtual bus: it carries no traffic to listen to; give a serial port";
        return kUsage;
    }
    if (a.Has("--count") && !ParseCount(a.Value("--count"), options.limit)) {
        error = "--count needs a positive whole number, not '" + a.Value("--count") + "'";
        return kUsage;
    }
    if (a.Has("--force") && !a.Has("--pcap")) {
        error = "--force goes with --pcap";
        return kUsage;
    }
    options.pcap = a.Value("--pcap");
    options.force = a.Has("--force");
    // A bad folder fails with kFailure rather than kUsage; ProfilesFolder sets the error.
    if (!ProfilesFolder(a, options.profiles, error)) return kFailure;
    options.verbose = a.Has("--verbose");
    return kOk;
}

// How Listen stopped: by interrupt or frame limit, by a read that left error text on the link, or
// by a failed write of the report.
enum class ListenEnd { kStopped, kHungUp, kOutputFailed };

// Wall-clock microseconds since the epoch; each byte is stamped as it is fed, and MonitorReport
// prints the stamps as local time.
std::int64_t MicrosecondsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reports what the framer has decided, up to the frame limit (nothing after
// the Nth frame is shown or captured); false when the output failed.
bool Deliver(LineFramer& framer, long limit, MonitorReport& report, std::string& error) {
    // The limit is checked before each record, so exactly N frames are reported; anything the
    // framer still holds after that is never read. A limit of -1 never stops the loop.
    while (limit < 0 || report.Counts().frames < limit) {
        const std::optional<LineRecord> record = framer.Next();
        if (!record) break;
        if (!report.Report(*record, error)) return false;
    }
    return true;
}

// Reads the line byte by byte, each byte stamped as it comes; a read that
// times out is a long silence, after which nothing pending can still
// become a frame.
ListenEnd Listen(long limit, LineFramer& framer, MonitorReport& report, std::string& error) {
    // A port that marks line errors gives them inside the bytes it reads.
    std::optional<LineMarkReader> marks;
    // Turns raw bytes, marks included, into units for the framer; made only when the link marks
    // line errors.
    if (LinkMarksLineErrors()) marks.emplace();
    std::vector<LineUnit> units;
    auto counted = [&] { return limit >= 0 && report.Counts().frames >= limit; };
    while (!interrupted && !counted()) {
        std::uint8_t byte = 0;
        // One byte per read, so that each byte gets its own time stamp.
        if (LinkRead(&byte, 1) == 1) {
            if (marks) {
                // Cleared so that only this byte's units are fed.
                units.clear();
                marks->Feed(&byte, 1, units);
                framer.Feed(units.data(), units.size(), MicrosecondsNow());
            } else {
                framer.Feed(&byte, 1, MicrosecondsNow());
            }
            if (!Deliver(framer, limit, report, error)) return ListenEnd::kOutputFailed;
            continue;
        }
        // A read that returns no byte is silence: flushing ends any pending frame, and the result
        // is reported before the error check.
        framer.Flush();
        if (!Deliver(framer, limit, report, error)) return ListenEnd::kOutputFailed;
        // Error text on the link means a hang-up; without it the read only timed out, and
        // listening goes on.
        if (!LinkLastErrorText().empty()) return ListenEnd::kHungUp;
    }
    // Stopped with bytes pending (Ctrl-C, SIGTERM): they are still framed.
    framer.Flush();
    if (!Deliver(framer, limit, report, error)) return ListenEnd::kOutputFailed;
    return ListenEnd::kStopped;
}

// The capture's records go through the live monitor's framing again.
int Replay(const MonitorOptions& options) {
    PcapReader capture;
    std::string error;
    if (!capture.Open(options.read, error)) return Fail(kFailure, error);
    MonitorReport report(options.profiles);
    report.SetJson(options.json);
    // Nobody waits for a line: written in blocks. A capture of a day is
    // read in seconds: the profiles need not be looked at for every frame.
    UseLargeOutputBuffer();
    report.SetFlushEachRecord(false);
    TrustProfileFilesFor(kStreamProfileTrust);
    LineFramer framer;
    PcapRecord record;
    bool readFailed = false;
    auto counted = [&] { return options.limit >= 0 && report.Counts().frames >= options.limit; };
    while (!counted()) {
        if (!capture.Next(record, error)) {
            // false with no error text is the end of the capture. A read error is returned only
            // after the summary, so everything read before it is still reported.
            readFailed = !error.empty();
            break;
        }
        FeedCaptureRecord(framer, record);
        if (!Deliver(framer, options.limit, report, error)) return Fail(kFailure, error);
    }
    // Once the limit is met, pending bytes are not flushed, so no frame beyond the Nth is
    // reported.
    if (!counted()) {
        framer.Flush();
        if (!Deliver(framer, options.limit, report, error)) return Fail(kFailure, error);
    }
    // Output here is written in blocks, so it is flushed before the summary goes to stderr.
    if (!report.FlushLines(error)) return Fail(kFailure, error);
    std::fprintf(stderr, "%s\n", report.SummaryLine().c_str());
    if (readFailed) return Fail(kFailure, error);
    return kOk;
}

}  // namespace

// Parses the options, then prints help, replays a capture, or listens live. The live order is:
// check the pcap target, open the port, open the capture, install the stop handler, listen, close
// the port, close the capture, print the summary.
int MonitorCommand(const Args& args) {
    MonitorOptions options;
    bool help = false;
    std::string error;
    if (const int code = ParseOptions(args, options, help, error); code != kOk) return Fail(code, error);
    if (help) return PrintHelp(BrennicCommand("monitor"), kHelp);
    if (options.replay) return Replay(options);

    // Refused before the port is opened, and nothing is created until it is.
    if (!options.pcap.empty()) {
        error = PcapWriter::RefusalFor(options.pcap, options.force);
        if (!error.empty()) return Fail(kFailure, error);
    }
    if (!OpenListeningPort(options.port, options.verbose, error)) return Fail(kFailure, error);
    MonitorReport report(options.profiles);
    report.SetJson(options.json);
    if (!options.pcap.empty() && !report.OpenCapture(options.pcap, options.force, error)) {
        // The port is already open, so it is closed before failing.
        BRENNIC_Close();
        return Fail(kFailure, error);
    }
    std::fprintf(stderr, "listening on %s (Ctrl-C ends)\n", options.port.c_str());

    // From here on a stop request only sets interrupted, which Listen polls, so pending bytes are
    // still framed and the capture is closed afterwards.
    OnStopRequest(OnInterrupt);

    LineFramer framer;
    const ListenEnd end = Listen(options.limit, framer, report, error);
    BRENNIC_Close();
    // What was captured before a hang-up or lost standard output is kept.
    std::string captureError;
    // Closed after the port is closed, whatever ended the listening.
    const bool captured = report.CloseCapture(captureError);

    std::fprintf(stderr, "%s\n", report.SummaryLine().c_str());
    // The summary is printed in every case. A failed output then decides the exit before anything
    // else.
    if (end == ListenEnd::kOutputFailed) return Fail(kFailure, error);
    // Fail is called without returning, so a hang-up is still checked next; the capture's failure
    // then decides the final code.
    if (!captured) Fail(kFailure, captureError);
    if (end == ListenEnd::kHungUp) return Fail(kFailure, HangUpText());
    return captured ? kOk : kFailure;
}

}  // namespace brennic::cli
