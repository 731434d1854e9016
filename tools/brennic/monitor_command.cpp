// brennic monitor: passive listening, one line per frame, errors skipped.
#include <csignal>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "brennic.h"
#include "cli.h"
#include "codec/frame.h"
#include "codec/profiles.h"
#include "codec/vondra_frame.h"
#include "commands.h"
#include "host.h"
#include "frame_scanner.h"
#include "link/serial_link.h"
#include "pcap_writer.h"

namespace brennic::cli {
namespace {

const char kHelp[] =
    "usage: brennic monitor --port PORT [--pcap FILE] [--profiles DIR] [--count N] [--verbose]\n"
    "\n"
    "Listens to the bus without sending anything and prints every frame read:\n"
    "time, wire bytes and a decoded summary (message name, sender -> receiver,\n"
    "fields). Bytes that do not form a frame, and frames with a wrong checksum,\n"
    "are reported and skipped; listening picks up again at the next frame.\n"
    "Ctrl-C ends it with a summary.\n"
    "\n"
    "  --pcap FILE     also write the frames to a pcap file (link type USER0, 147)\n"
    "  --profiles DIR  profiles for the summaries (default: Profiles beside the program)\n"
    "  --count N       stop after N frames\n"
    "  --verbose       trace the bytes received <..> on stderr\n";

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

std::string TimeText(std::chrono::system_clock::time_point when) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local {};
    LocalTime(seconds, local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(micros % 1000000 / 1000));
    return text;
}

// One line per frame: control characters in field values are shown escaped.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Summary(const std::vector<std::uint8_t>& wire, const std::string& profiles) {
    std::uint8_t logical[kFrameRecordSize] = {};
    std::copy(wire.begin(), wire.end(), logical);
    InvertFrameBody(logical, wire.size());
    VondraV3Frame frame(logical);
    frame.SetApplicationProfile(profiles + "/" + NodeTypeProfileFile(logical[2] >> 4));
    frame.SetStandardProfile(profiles + "/" + kStandardProfileFile);
    const XmlDocumentPtr message = frame.ToMessageXml();
    const wxXmlNode* root = message->GetRoot();
    std::string text = XmlAttribute(root, "name", ("msg " + XmlAttribute(root, "msg", "?")).c_str());
    text += "  " + XmlAttribute(root, "sourceaddress", "") + " -> " + XmlAttribute(root, "destinationaddress", "");
    if (logical[1] & 0x80u) text += "  ack";
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
        text += "  " + XmlAttribute(field, "name", "field") + "=" + Printable(XmlAttribute(field, "value", "?"));
    }
    return text;
}

struct Counts {
    long frames = 0;
    long badChecksums = 0;
    long garbageStretches = 0;
    long skippedBytes = 0;
};

void Report(const ScanEvent& event, const std::string& profiles, PcapWriter& pcap, Counts& counts) {
    const auto now = std::chrono::system_clock::now();
    const std::string bytes = RenderBytes(event.bytes.data(), event.bytes.size(), "## ");
    if (event.kind == ScanEvent::kFrame) {
        ++counts.frames;
        std::printf("%s  %s %s\n", TimeText(now).c_str(), bytes.c_str(), Summary(event.bytes, profiles).c_str());
        pcap.Write(event.bytes,
                   std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
    } else {
        counts.skippedBytes += static_cast<long>(event.bytes.size());
        if (event.badChecksumLength != 0) {
            ++counts.badChecksums;
            std::printf("%s  !! bad checksum, %zu byte(s) skipped: %s\n", TimeText(now).c_str(), event.bytes.size(),
                        bytes.c_str());
        } else {
            ++counts.garbageStretches;
            std::printf("%s  !! garbage, %zu byte(s) skipped: %s\n", TimeText(now).c_str(), event.bytes.size(),
                        bytes.c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace

int MonitorCommand(const Args& args) {
    Arguments a;
    std::string error;
    if (!a.Parse(args, {"--port", "--pcap", "--profiles", "--count"}, {"--verbose", "--help"}, error)) {
        return Fail(kUsage, error);
    }
    if (a.Has("--help")) return std::fputs(kHelp, stdout), kOk;
    if (!a.Has("--port")) return Fail(kUsage, "monitor needs --port; `brennic ports` lists them");
    const long limit = a.Has("--count") ? std::atol(a.Value("--count").c_str()) : -1;
    if (a.Has("--count") && limit <= 0) return Fail(kUsage, "--count needs a positive number");
    const std::string profiles = a.Value("--profiles", DefaultProfilesFolder());

    PcapWriter pcap;
    if (a.Has("--pcap") && !pcap.Open(a.Value("--pcap"), error)) return Fail(kFailure, error);
    if (!OpenListeningPort(a.Value("--port"), a.Has("--verbose"), error)) return Fail(kFailure, error);
    std::fprintf(stderr, "listening on %s (Ctrl-C ends)\n", a.Value("--port").c_str());

    OnStopRequest(OnInterrupt);

    FrameScanner scanner;
    Counts counts;
    bool unplugged = false;
    while (!interrupted && (limit < 0 || counts.frames < limit)) {
        std::uint8_t byte = 0;
        if (LinkRead(&byte, 1) == 1) {
            scanner.Feed(&byte, 1);
            while (auto event = scanner.Next()) Report(*event, profiles, pcap, counts);
            continue;
        }
        while (auto event = scanner.Flush()) Report(*event, profiles, pcap, counts);
        if (!LinkLastErrorText().empty()) {
            unplugged = true;
            break;
        }
    }
    while (auto event = scanner.Flush()) Report(*event, profiles, pcap, counts);
    BRENNIC_Close();

    std::fprintf(stderr, "%ld frame(s), %ld error(s): %ld bad checksum(s), %ld garbage stretch(es), %ld byte(s) skipped\n",
                 counts.frames, counts.badChecksums + counts.garbageStretches, counts.badChecksums,
                 counts.garbageStretches, counts.skippedBytes);
    if (unplugged) return Fail(kFailure, LinkLastErrorText() + " (adapter unplugged?)");
    return kOk;
}

}  // namespace brennic::cli
