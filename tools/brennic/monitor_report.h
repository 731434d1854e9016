// What the monitor does with each record of the line framer: a line on
// standard output, a record in the capture file, and the counts for the
// closing summary.
#ifndef BRENNIC_TOOLS_MONITOR_REPORT_H
#define BRENNIC_TOOLS_MONITOR_REPORT_H

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "codec/decoded_message.h"
#include "decoded_json.h"
#include "frame_summary.h"
#include "line_framer.h"
#include "pcap_writer.h"

namespace brennic::cli {

struct MonitorCounts {
    long frames = 0;
    long badChecksums = 0;
    long garbageStretches = 0;
    long skippedBytes = 0;
    long probes = 0;  // not errors: the senders' check for an echoing adapter
    long lineErrors = 0;  // records of bytes with a parity or framing error
    long breaks = 0;
};

class MonitorReport {
public:
    explicit MonitorReport(std::string profilesFolder) : profiles_(std::move(profilesFolder)) {}

    // One JSON object a line instead of the text lines.
    void SetJson(bool json) { json_ = json; }
    // Live, each record's line is flushed as it comes; a capture read from
    // a file is written in blocks, and FlushLines ends it.
    void SetFlushEachRecord(bool flush) { flushEachRecord_ = flush; }
    bool FlushLines(std::string& error);

    // The capture file; no capture when never called. A capture on
    // standard output ("-") sends the lines to stderr.
    bool OpenCapture(const std::string& path, bool overwrite, std::string& error) {
        if (path == "-") lines_ = stderr;
        return pcap_.Open(path, overwrite, error);
    }
    // The capture complete and in its place (nothing to do without one).
    bool CloseCapture(std::string& error) { return pcap_.Close(error); }
    // False with error set when the line or the capture record could not
    // be written: the monitor then stops, as nothing it sees is kept.
    bool Report(const LineRecord& record, std::string& error);

    const MonitorCounts& Counts() const { return counts_; }
    // "N frame(s), N error(s): ..." for the end.
    std::string SummaryLine() const;

private:
    void AppendTime(std::string& out, std::int64_t micros);
    void AppendRecordJson(std::string& out, const LineRecord& record, std::string_view wireText);

    ProfileFolder profiles_;
    bool json_ = false;
    bool flushEachRecord_ = true;
    // Kept from record to record, so that a record allocates little.
    DecodedMessage message_;
    DecodedJsonWriter jsonWriter_;
    std::string line_;
    std::string scratch_;
    std::time_t clockSeconds_ = 0;
    std::string clockText_;
    std::FILE* lines_ = stdout;
    PcapWriter pcap_;
    MonitorCounts counts_;
};

}  // namespace brennic::cli

#endif
