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

// value as `digits` decimal digits, with leading zeros.
void AppendDigits(std::string& out, unsigned value, int digits) {
    const std::size_t at = out.size();
    out.append(static_cast<std::size_t>(digits), '0');
    for (int i = digits; i-- > 0; value /= 10) out[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
}

void AppendSeconds(std::string& out, std::int64_t micros) {
    if (micros >= 0) {
        out += std::to_string(micros / 1000000);
        out += '.';
        AppendDigits(out, static_cast<unsigned>(micros % 1000000), 6);
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    out += text;
}

}  // namespace

// Frames come many a second: the local time of a second is worked out once.
void MonitorReport::AppendTime(std::string& out, std::int64_t micros) {
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    if (seconds != clockSeconds_ || clockText_.empty()) {
        std::tm local {};
        LocalTime(seconds, local);
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        clockSeconds_ = seconds;
        clockText_ = text;
    }
    out += clockText_;
    if (micros >= 0) {
        out += '.';
        AppendDigits(out, static_cast<unsigned>(micros % 1000000 / 1000), 3);
        return;
    }
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(micros % 1000000 / 1000));
    out += millis;
}

// {"schema": 2, "time": its first byte, "last": its last byte (seconds since
// the epoch), "wire": hex, "frame": "good", "profile": the file that read
// it, "message": ..., "fields": [...]}; a record that is no good frame has
// "frame": "bad checksum", "garbage", "probe", "line error" (bytes that came
// with a parity or framing error) or "break" (a 00 a break) and no message. The keys
// are described in README.md.
void MonitorReport::AppendRecordJson(std::string& out, const LineRecord& record, std::string_view wireText) {
    out += '{';
    out += JsonSchemaMember();
    out += ", \"time\": ";
    AppendSeconds(out, record.firstMicros);
    out += ", \"last\": ";
    AppendSeconds(out, record.lastMicros);
    out += ", \"wire\": ";
    AppendJsonString(out, wireText);
    out += ", \"frame\": \"";
    out += RecordKindText(record.kind);
    out += '"';
    if (record.kind == LineRecord::kFrame) {
        std::uint8_t header[3] = {};
        for (std::size_t i = 0; i < 3 && i < record.bytes.size(); ++i) header[i] = static_cast<std::uint8_t>(~record.bytes[i]);
        ReadWireFrame(record.bytes, profiles_, message_);
        out += ", \"profile\": ";
        AppendJsonString(out, ReadingProfileFile(header));
        out += ", ";
        jsonWriter_.Append(out, message_);
    }
    out += "}\n";
}

bool MonitorReport::Report(const LineRecord& record, std::string& error) {
    std::string bytes = RenderBytes(record.bytes.data(), record.bytes.size(), "## ");
    const std::int64_t micros = record.firstMicros;
    std::string& line = line_;
    line.clear();
    if (json_) {
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        AppendRecordJson(line, record, bytes);
    }
    if (record.kind == LineRecord::kFrame) {
        ++counts_.frames;
        if (!json_) {
            AppendTime(line, micros);
            line += "  ";
            line += bytes;
            line += ' ';
            ReadWireFrame(record.bytes, profiles_, message_);
            AppendFrameSummary(line, record.bytes, message_, scratch_);
            line += '\n';
        }
    } else if (record.kind == LineRecord::kProbe) {
        ++counts_.probes;
        if (!json_) {
            AppendTime(line, micros);
            line += "  -- probe: " + bytes + "(a sender checking that the adapter echoes)\n";
        }
    } else if (IsLineEvent(record.kind)) {
        if (!json_) {
            AppendTime(line, micros);
            line += "  !! " + LineEventText(record) + "\n";
        }
        ++(record.kind == LineRecord::kBreak ? counts_.breaks : counts_.lineErrors);
        if (record.kind == LineRecord::kLineError) counts_.skippedBytes += static_cast<long>(record.bytes.size());
    } else {
        counts_.skippedBytes += static_cast<long>(record.bytes.size());
        ++(record.kind == LineRecord::kBadChecksum ? counts_.badChecksums : counts_.garbageStretches);
        if (!json_) {
            AppendTime(line, micros);
            line += "  !! ";
            line += RecordKindText(record.kind);
            line += ", " + std::to_string(record.bytes.size()) + " byte(s) skipped: " + bytes + "\n";
        }
    }
    std::fwrite(line.data(), 1, line.size(), lines_);
    // Skipped stretches go into the capture too: it records the line as it
    // was, so that a viewer shows the faults and a replay reports them.
    std::vector<std::uint8_t> scratch;
    if (!pcap_.Write(CaptureBytes(record, scratch), micros, error)) return false;
    // Unflushed, a failed write shows in the stream's error flag.
    if (!flushEachRecord_ && !std::ferror(stdout)) return true;
    return FlushStandardOutput(error);
}

bool MonitorReport::FlushLines(std::string& error) { return FlushStandardOutput(error); }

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
