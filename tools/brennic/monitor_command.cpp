// brennic monitor: passive listening, one line per frame, errors skipped.
#include <signal.h>

#include <chrono>
#include <cstdio>

#include "brennic.h"
#include "cli.h"
#include "commands.h"
#include "frame_scanner.h"
#include "link/serial_link.h"
#include "monitor_report.h"
#include "pcap_writer.h"
#include "reception_record.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "usage: brennic monitor --port PORT [--pcap FILE [--force]] [--profiles DIR] [--count N] [--verbose]\n"
    "\n"
    "Listens to the bus without sending anything and prints every frame read:\n"
    "time, wire bytes and a decoded summary (message name, sender -> receiver,\n"
    "fields, numbers in the format their profile gives them). Bytes that do not\n"
    "form a frame, and frames with a wrong checksum, are reported and skipped\n"
    "(a long stretch of garbage in pieces of 4096 bytes); listening picks up\n"
    "again at the next frame. Ctrl-C ends it with a summary.\n"
    "\n"
    "  --port PORT     serial port: a device path or a name under /dev (ttyUSB0);\n"
    "                  not TEST, the virtual bus, which carries no traffic\n"
    "  --pcap FILE     also write the frames to a pcap file (link type USER0, 147),\n"
    "                  created once the port is open; an existing file is kept\n"
    "                  (the monitor refuses to start) unless --force is given.\n"
    "                  A pipe or a device is written to as it is.\n"
    "  --force         overwrite an existing --pcap file\n"
    "  --profiles DIR  profiles for the summaries (default: Profiles beside the\n"
    "                  program); a folder that does not exist is an error\n"
    "  --count N       stop after N frames\n"
    "  --verbose       trace the bytes received <..> on stderr\n"
    "\n"
    "Exits with 1 when the port cannot be opened, the line hangs up, or the\n"
    "capture file or standard output cannot be written.\n";

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

struct MonitorOptions {
    std::string port;
    std::string pcap;
    bool force = false;
    std::string profiles;
    long limit = -1;  // frames; -1: until stopped
    bool verbose = false;
};

// Returns kOk, or the exit code with error set; help is printed here.
int ParseOptions(const Args& args, MonitorOptions& options, bool& help, std::string& error) {
    Arguments a;
    if (!a.Parse(args, {"--port", "--pcap", "--profiles", "--count"}, {"--force", "--verbose", "--help"}, error)) {
        return kUsage;
    }
    help = a.Has("--help");
    if (help) return kOk;
    if (!a.Operands().empty()) {
        error = "monitor takes no operands (" + a.Operands()[0] + "); see brennic monitor --help";
        return kUsage;
    }
    if (!a.Has("--port")) {
        error = "monitor needs --port; `brennic ports` lists them";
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
    if (!ProfilesFolder(a, options.profiles, error)) return kFailure;
    options.verbose = a.Has("--verbose");
    return kOk;
}

enum class ListenEnd { kStopped, kHungUp, kOutputFailed };

// Reads the line byte by byte; a read that times out is a silence, after
// which nothing pending can still become a frame.
ListenEnd Listen(long limit, FrameScanner& scanner, MonitorReport& report, std::string& error) {
    auto counted = [&] { return limit >= 0 && report.Counts().frames >= limit; };
    // With --count N, nothing after the Nth frame is shown or captured.
    auto deliver = [&](std::optional<ScanEvent> (FrameScanner::*take)()) {
        while (!counted()) {
            const std::optional<ScanEvent> event = (scanner.*take)();
            if (!event) break;
            if (!report.Report(*event, std::chrono::system_clock::now(), error)) return false;
        }
        return true;
    };
    while (!interrupted && !counted()) {
        std::uint8_t byte = 0;
        if (LinkRead(&byte, 1) == 1) {
            scanner.Feed(&byte, 1);
            if (!deliver(&FrameScanner::Next)) return ListenEnd::kOutputFailed;
            continue;
        }
        if (!deliver(&FrameScanner::Flush)) return ListenEnd::kOutputFailed;
        if (!LinkLastErrorText().empty()) return ListenEnd::kHungUp;
    }
    // Stopped with bytes pending (Ctrl-C, SIGTERM): they are still scanned.
    if (!deliver(&FrameScanner::Flush)) return ListenEnd::kOutputFailed;
    return ListenEnd::kStopped;
}

}  // namespace

int MonitorCommand(const Args& args) {
    MonitorOptions options;
    bool help = false;
    std::string error;
    if (const int code = ParseOptions(args, options, help, error); code != kOk) return Fail(code, error);
    if (help) return std::fputs(kHelp, stdout), kOk;

    // Refused before the port is opened, and nothing is created until it is.
    if (!options.pcap.empty()) {
        error = PcapWriter::RefusalFor(options.pcap, options.force);
        if (!error.empty()) return Fail(kFailure, error);
    }
    if (!OpenListeningPort(options.port, options.verbose, error)) return Fail(kFailure, error);
    MonitorReport report(options.profiles);
    if (!options.pcap.empty() && !report.OpenCapture(options.pcap, options.force, error)) {
        BRENNIC_Close();
        return Fail(kFailure, error);
    }
    std::fprintf(stderr, "listening on %s (Ctrl-C ends)\n", options.port.c_str());

    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    FrameScanner scanner;
    const ListenEnd end = Listen(options.limit, scanner, report, error);
    BRENNIC_Close();

    std::fprintf(stderr, "%s\n", report.SummaryLine().c_str());
    if (end == ListenEnd::kHungUp) return Fail(kFailure, HangUpText());
    if (end == ListenEnd::kOutputFailed) return Fail(kFailure, error);
    return kOk;
}

}  // namespace brennic::cli
