#include "monitor_report.h"

#include <cstdio>
#include <ctime>

#include "cli.h"
#include "host.h"
#include "frame_summary.h"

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

}  // namespace

bool MonitorReport::Report(const ScanEvent& event, std::chrono::system_clock::time_point when,
                           std::string& error) {
    const std::string bytes = RenderBytes(event.bytes.data(), event.bytes.size(), "## ");
    if (event.kind == ScanEvent::kFrame) {
        ++counts_.frames;
        std::printf("%s  %s %s\n", TimeText(when).c_str(), bytes.c_str(), FrameSummary(event.bytes, profiles_).c_str());
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
        if (!pcap_.Write(event.bytes, micros, error)) return false;
    } else {
        counts_.skippedBytes += static_cast<long>(event.bytes.size());
        const bool badChecksum = event.badChecksumLength != 0;
        ++(badChecksum ? counts_.badChecksums : counts_.garbageStretches);
        std::printf("%s  !! %s, %zu byte(s) skipped: %s\n", TimeText(when).c_str(),
                    badChecksum ? "bad checksum" : "garbage", event.bytes.size(), bytes.c_str());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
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
