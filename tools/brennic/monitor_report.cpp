#include "monitor_report.h"

#include <cstdio>
#include <ctime>

#include "cli.h"
#include "host.h"
#include "frame_summary.h"
#include "json_text.h"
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

// {"time": seconds since the epoch, "wire": hex, "frame": "good", "message":
// the decoded message's attributes, "fields": each field's attributes}; a
// skipped stretch has "frame": "bad checksum", "garbage" or "probe" and no
// message.
std::string RecordJson(const LineRecord& record, std::int64_t micros, const std::string& wireText,
                       const std::string& profiles) {
    char time[48];
    std::snprintf(time, sizeof time, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    std::string out = std::string("{\"time\": ") + time + ", \"wire\": " + JsonString(wireText) + ", \"frame\": ";
    if (record.kind != LineRecord::kFrame) return out + "\"" + RecordKindText(record.kind) + "\"}";
    const XmlDocumentPtr message = DecodeWireFrame(record.bytes, profiles);
    const wxXmlNode* root = message->GetRoot();
    out += "\"good\", \"message\": " + JsonAttributes(root) + ", \"fields\": [";
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
        out += (field == FirstElementChild(root) ? "" : ", ") + JsonAttributes(field);
    }
    return out + "]}";
}

}  // namespace

bool MonitorReport::Report(const LineRecord& record, std::string& error) {
    std::string bytes = RenderBytes(record.bytes.data(), record.bytes.size(), "## ");
    const std::int64_t micros = record.firstMicros;
    if (json_) {
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        std::fprintf(lines_, "%s\n", RecordJson(record, micros, bytes, profiles_).c_str());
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
    if (!pcap_.Write(record.bytes, micros, error)) return false;
    return FlushStandardOutput(error);
}

std::string MonitorReport::SummaryLine() const {
    char text[240];
    std::snprintf(text, sizeof text,
                  "%ld frame(s), %ld error(s): %ld bad checksum(s), %ld garbage stretch(es), %ld byte(s) skipped",
                  counts_.frames, counts_.badChecksums + counts_.garbageStretches, counts_.badChecksums,
                  counts_.garbageStretches, counts_.skippedBytes);
    std::string line = text;
    if (counts_.probes > 0) line += "; " + std::to_string(counts_.probes) + " probe(s)";
    return line;
}

}  // namespace brennic::cli
