// brennic monitor: passive listening, one line per frame, errors skipped.
#include <csignal>

#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>

#include "brennic.h"
#include "cli.h"
#include "commands.h"
#include "option_table.h"
#include "host.h"
#include "frame_scanner.h"
#include "link/serial_link.h"
#include "monitor_report.h"
#include "pcap_reader.h"
#include "pcap_writer.h"
#include "reception_record.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "Listens to the bus without sending anything and prints every frame read:\n"
    "time, wire bytes and a decoded summary (message name, sender -> receiver,\n"
    "fields, numbers in the format their profile gives them). Bytes that do not\n"
    "form a frame, and frames with a wrong checksum, are reported and skipped\n"
    "(a long stretch of garbage in pieces of 4096 bytes); listening picks up\n"
    "again at the next frame. Ctrl-C ends it with a summary.\n"
    "\n"
    "  --port PORT     serial port: a name with a / is a path (./bus,\n"
    "                  /dev/ttyUSB0), another one a name under /dev (ttyUSB0);\n"
    "                  not TEST, the virtual bus, which carries no traffic\n"
    "  --pcap FILE     also write the frames to a pcap file (link type USER0, 147),\n"
    "                  written beside its place once the port is open and moved\n"
    "                  there when the monitor stops; an existing file is kept\n"
    "                  (the monitor refuses to start) unless --force is given,\n"
    "                  and also when the capture fails. A pipe or a device is\n"
    "                  written to as it is.\n"
    "  --force         overwrite an existing --pcap file\n"
    "  --profiles DIR  profiles for the summaries (default: Profiles beside the\n"
    "                  program); a folder that does not exist is an error\n"
    "  --count N       stop after N frames\n"
    "  --verbose       trace the bytes received <..> on stderr\n"
    "  --read FILE     decode a capture file offline (the monitor's own pcap, or one\n"
    "                  saved as pcap by Wireshark) with the same output as live\n"
    "  --json          one JSON object a line: time, wire bytes, \"frame\" (good, bad\n"
    "                  checksum, garbage) and, for a good frame, the decoded message's\n"
    "                  attributes and its fields, as `brennic decode` gives them\n"
    "\n"
    "Exits with 1 when the port cannot be opened, the line hangs up, or the\n"
    "capture file or standard output cannot be written.\n"
    "\n"
    "examples: brennic monitor --port /dev/ttyUSB0 --pcap bus.pcap\n"
    "          brennic monitor --read bus.pcap --json\n";

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

struct MonitorOptions {
    std::string port;
    std::string pcap;
    bool force = false;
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
    if (a.Has("--read") && (a.Has("--port") || a.Has("--pcap") || a.Has("--verbose"))) {
        error = "--read decodes a capture: it goes without --port, --pcap and --verbose";
        return kUsage;
    }
    if (a.Has("--read") && a.Has("--count") && !ParseCount(a.Value("--count"), options.limit)) {
        error = "--count needs a positive whole number, not '" + a.Value("--count") + "'";
        return kUsage;
    }
    if (a.Has("--read")) {
        options.replay = true;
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

constexpr std::int64_t kSilenceMicroseconds = 1000;

// The records hold every byte the line carried (frames and skipped
// stretches alike), so scanning them as one stream reads them as the live
// monitor did; each event takes the time of the record that holds its last
// byte, which is the time the live monitor wrote it with.
int Replay(const MonitorOptions& options) {
    PcapReader capture;
    std::string error;
    if (!capture.Open(options.read, error)) return Fail(kFailure, error);
    MonitorReport report(options.profiles);
    report.SetJson(options.json);
    FrameScanner scanner;
    PcapRecord record;
    bool readFailed = false;
    // Byte count after a record, its time: only records that hold bytes not
    // yet reported, so that this holds no more than the scanner does.
    std::deque<std::pair<std::uint64_t, std::int64_t>> recordEnds;
    std::optional<std::int64_t> lastRecordTime;
    std::uint64_t fed = 0;
    std::uint64_t reported = 0;
    auto deliver = [&](std::optional<ScanEvent> (FrameScanner::*take)()) {
        while (auto event = (scanner.*take)()) {
            reported += event->bytes.size();
            while (recordEnds.size() > 1 && recordEnds.front().first < reported) recordEnds.pop_front();
            const std::chrono::system_clock::time_point when{std::chrono::microseconds(recordEnds.front().second)};
            if (!report.Report(*event, when, error)) return false;
            if (options.limit >= 0 && report.Counts().frames >= options.limit) break;
        }
        return true;
    };
    while (options.limit < 0 || report.Counts().frames < options.limit) {
        if (!capture.Next(record, error)) {
            readFailed = !error.empty();
            break;
        }
        // Events that one batch of bytes decided were written within
        // microseconds of each other; a longer pause before this record was
        // a silence, after which the live monitor gave up what was pending.
        if (lastRecordTime && record.microsecondsSinceEpoch - *lastRecordTime > kSilenceMicroseconds &&
            !deliver(&FrameScanner::Flush)) {
            return Fail(kFailure, error);
        }
        lastRecordTime = record.microsecondsSinceEpoch;
        // An empty record holds no event's last byte.
        if (record.bytes.empty()) continue;
        fed += record.bytes.size();
        while (!recordEnds.empty() && recordEnds.front().first <= reported) recordEnds.pop_front();
        recordEnds.emplace_back(fed, record.microsecondsSinceEpoch);
        scanner.Feed(record.bytes.data(), record.bytes.size());
        if (!deliver(&FrameScanner::Next)) return Fail(kFailure, error);
    }
    if ((options.limit < 0 || report.Counts().frames < options.limit) && !deliver(&FrameScanner::Flush)) {
        return Fail(kFailure, error);
    }
    std::fprintf(stderr, "%s\n", report.SummaryLine().c_str());
    if (readFailed) return Fail(kFailure, error);
    return kOk;
}

}  // namespace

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
        BRENNIC_Close();
        return Fail(kFailure, error);
    }
    std::fprintf(stderr, "listening on %s (Ctrl-C ends)\n", options.port.c_str());

    OnStopRequest(OnInterrupt);

    FrameScanner scanner;
    const ListenEnd end = Listen(options.limit, scanner, report, error);
    BRENNIC_Close();
    // What was captured before a hang-up or lost standard output is kept.
    std::string captureError;
    const bool captured = report.CloseCapture(captureError);

    std::fprintf(stderr, "%s\n", report.SummaryLine().c_str());
    if (end == ListenEnd::kOutputFailed) return Fail(kFailure, error);
    if (!captured) Fail(kFailure, captureError);
    if (end == ListenEnd::kHungUp) return Fail(kFailure, HangUpText());
    return captured ? kOk : kFailure;
}

}  // namespace brennic::cli
