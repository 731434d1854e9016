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

// {"time": seconds since the epoch, "wire": hex, "frame": "good", "message":
// the decoded message's attributes, "fields": each field's attributes}; a
// skipped stretch has "frame": "bad checksum" or "garbage" and no message.
std::string EventJson(const ScanEvent& event, std::int64_t micros, const std::string& wireText,
                      const std::string& profiles) {
    char time[48];
    std::snprintf(time, sizeof time, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    std::string out = std::string("{\"time\": ") + time + ", \"wire\": " + JsonString(wireText) + ", \"frame\": ";
    if (event.kind != ScanEvent::kFrame) {
        return out + (event.badChecksumLength != 0 ? "\"bad checksum\"}" : "\"garbage\"}");
    }
    const XmlDocumentPtr message = DecodeWireFrame(event.bytes, profiles);
    const wxXmlNode* root = message->GetRoot();
    out += "\"good\", \"message\": " + JsonAttributes(root) + ", \"fields\": [";
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
        out += (field == FirstElementChild(root) ? "" : ", ") + JsonAttributes(field);
    }
    return out + "]}";
}

}  // namespace

bool MonitorReport::Report(const ScanEvent& event, std::chrono::system_clock::time_point when,
                           std::string& error) {
    std::string bytes = RenderBytes(event.bytes.data(), event.bytes.size(), "## ");
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    if (json_) {
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        std::printf("%s\n", EventJson(event, micros, bytes, profiles_).c_str());
    }
    if (event.kind == ScanEvent::kFrame) {
        ++counts_.frames;
        if (!json_) {
            std::printf("%s  %s %s\n", TimeText(when).c_str(), bytes.c_str(),
                        FrameSummary(event.bytes, profiles_).c_str());
        }
    } else {
        counts_.skippedBytes += static_cast<long>(event.bytes.size());
        const bool badChecksum = event.badChecksumLength != 0;
        ++(badChecksum ? counts_.badChecksums : counts_.garbageStretches);
        if (!json_) {
            std::printf("%s  !! %s, %zu byte(s) skipped: %s\n", TimeText(when).c_str(),
                        badChecksum ? "bad checksum" : "garbage", event.bytes.size(), bytes.c_str());
        }
    }
    // Skipped stretches go into the capture too: it records the line as it
    // was, so that a viewer shows the faults and a replay reports them.
    if (!pcap_.Write(event.bytes, micros, error)) return false;
    return FlushStandardOutput(error);
}

std::string MonitorReport::SummaryLine() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%ld frame(s), %ld error(s): %ld bad checksum(s), %ld garbage stretch(es), %ld byte(s) skipped",
                  counts_.frames, counts_.badChecksums + counts_.garbageStretches, counts_.badChecksums,
                  counts_.garbageStretches, counts_.skippedBytes);
    return text;
}

}  // namespace brennic::cli
