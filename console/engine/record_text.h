// The words the console shows for a record: the log's columns, the detail
// pane's decoded header and fields, and a transaction's outcome. Decoding
// follows the monitor's choice of profile, so both say the same.
#ifndef BRENNIC_CONSOLE_RECORD_TEXT_H
#define BRENNIC_CONSOLE_RECORD_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "bus_session.h"
#include "line_framer.h"

namespace brennic::console {

struct RecordColumns {
    std::string time;         // local time of the first byte, to the millisecond
    std::string delta;        // milliseconds since the previous record's first byte
    std::string kind;         // "request", "reply", "bad checksum", "noise", "probe", ...
    std::string source;       // node address, for what has a header
    std::string destination;
    std::string message;      // message name ("msg 4F" when no profile names it)
    std::string summary;      // fields as the monitor shows them, or what is wrong
};

// What a log row shows. previousMicros: the first byte of the record
// before (none for the first record: the delta is then empty).
RecordColumns RecordRow(const cli::LineRecord& record, const std::int64_t* previousMicros, bool sentHere,
                        const std::string& profilesFolder);

// The columns as one line of tab-separated text (for the clipboard).
std::string RowText(const RecordColumns& columns);

// Several lines: the decoded header (each attribute by name), each field
// with its value as the profile formats it, and the bytes in wire and in
// logical form.
std::string RecordDetail(const cli::LineRecord& record, const std::string& profilesFolder);

// "echo matched · reply POST_X after 25.1 ms" and the like.
std::string TransactionOutcome(const Transaction& transaction, const std::string& profilesFolder);

// "HH:MM:SS.mmm" of microseconds since the epoch, in local time.
std::string LocalTimeText(std::int64_t micros);

}  // namespace brennic::console

#endif
