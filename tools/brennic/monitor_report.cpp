#include "monitor_report.h"

#include <cstdio>
#include <ctime>

#include "cli.h"
#include "host.h"
#include "frame_summary.h"
#include "decoded_json.h"
#include "json_text.h"
#include "line_event_capture.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {

std::string TimeText(std::int64_t micros) {
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local {};
    LocalTime(seconds, local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(micros % 1000000 / 1000));
    return text;
}

std::string SecondsText(std::int64_t micros) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    return text;
}

// {"schema": 2, "time": its first byte, "last": its last byte (seconds since
// the epoch), "wire": hex, "frame": "good", "profile": the file that read
// it, "message": ..., "fields": [...]}; a record that is no good frame has
// "frame": "bad checksum", "garbage", "probe", "line error" (bytes that came
// with a parity or framing error) or "break" (a 00 a break) and no message. The keys
// are described in README.md.
std::string RecordJson(const LineRecord& record, const std::string& wireText, const std::string& profiles) {
    std::string out = "{" + JsonSchemaMember() + ", \"time\": " + SecondsText(record.firstMicros) +
                      ", \"last\": " + SecondsText(record.lastMicros) + ", \"wire\": " + JsonString(wireText) +
                      ", \"frame\": \"" + RecordKindText(record.kind) + "\"";
    if (record.kind != LineRecord::kFrame) return out + "}";
    std::uint8_t header[3] = {};
    for (std::size_t i = 0; i < 3 && i < record.bytes.size(); ++i) header[i] = static_cast<std::uint8_t>(~record.bytes[i]);
    const XmlDocumentPtr message = DecodeWireFrame(record.bytes, profiles);
    return out + ", \"profile\": " + JsonString(ReadingProfileFile(header)) + ", " +
           DecodedMessageMembers(message->GetRoot()) + "}";
}

}  // namespace

bool MonitorReport::Report(const LineRecord& record, std::string& error) {
    std::string bytes = RenderBytes(record.bytes.data(), record.bytes.size(), "## ");
    const std::int64_t micros = record.firstMicros;
    if (json_) {
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        std::fprintf(lines_, "%s\n", RecordJson(record, bytes, profiles_).c_str());
    }
    if (record.kind == LineRecord::kFrame) {
        ++counts_.frames;
        if (!json_) {
            std::fprintf(lines_, "%s  %s %s\n", TimeText(micros).c_str(), bytes.c_str(),
                        FrameSummary(record.bytes, profiles_).c_str());
        }
    } else if (record.kind == LineRecord::kProbe) {
        ++counts_.probes;
        if (!json_) {
            std::fprintf(lines_, "%s  -- probe: %s(a sender checking that the adapter echoes)\n", TimeText(micros).c_str(),
                        bytes.c_str());
        }
    } else if (IsLineEvent(record.kind)) {
        if (!json_) std::fprintf(lines_, "%s  !! %s\n", TimeText(micros).c_str(), LineEventText(record).c_str());
        ++(record.kind == LineRecord::kBreak ? counts_.breaks : counts_.lineErrors);
        if (record.kind == LineRecord::kLineError) counts_.skippedBytes += static_cast<long>(record.bytes.size());
    } else {
        counts_.skippedBytes += static_cast<long>(record.bytes.size());
        ++(record.kind == LineRecord::kBadChecksum ? counts_.badChecksums : counts_.garbageStretches);
        if (!json_) {
            std::fprintf(lines_, "%s  !! %s, %zu byte(s) skipped: %s\n", TimeText(micros).c_str(),
                        RecordKindText(record.kind), record.bytes.size(), bytes.c_str());
        }
    }
    // Skipped stretches go into the capture too: it records the line as it
    // was, so that a viewer shows the faults and a replay reports them.
    std::vector<std::uint8_t> scratch;
    if (!pcap_.Write(CaptureBytes(record, scratch), micros, error)) return false;
    return FlushStandardOutput(error);
}

std::string MonitorReport::SummaryLine() const {
    std::string events;
    if (counts_.lineErrors > 0) events += std::to_string(counts_.lineErrors) + " line error(s), ";
    if (counts_.breaks > 0) events += std::to_string(counts_.breaks) + " break(s), ";
    char text[280];
    std::snprintf(text, sizeof text,
                  "%ld frame(s), %ld error(s): %ld bad checksum(s), %ld garbage stretch(es), %s%ld byte(s) skipped",
                  counts_.frames, counts_.badChecksums + counts_.garbageStretches + counts_.lineErrors + counts_.breaks,
                  counts_.badChecksums, counts_.garbageStretches, events.c_str(), counts_.skippedBytes);
    std::string line = text;
    if (counts_.probes > 0) line += "; " + std::to_string(counts_.probes) + " probe(s)";
    return line;
}

}  // namespace brennic::cli
