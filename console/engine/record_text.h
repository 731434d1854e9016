// The words the console shows for a record: the log's columns, the detail
// pane's decoded header and fields, and a transaction's outcome. Decoding
// follows the monitor's choice of profile, so both say the same.
#ifndef BRENNIC_CONSOLE_RECORD_TEXT_H
#define BRENNIC_CONSOLE_RECORD_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "bus_session.h"
#include "codec/decoded_message.h"
#include "frame_summary.h"
#include "line_framer.h"

namespace brennic::console {

struct RecordColumns {
    std::string time;         // local time of the first byte, to the millisecond
    std::string delta;        // milliseconds since the previous record's first byte
    std::string kind;         // "request", "reply", "bad checksum", "garbage", "probe", ...
    std::string source;       // node address, for what has a header
    std::string destination;
    std::string message;      // message name ("msg 4F" when no profile names it)
    std::string summary;      // fields as the monitor shows them, or what is wrong
};

// The columns as one line of tab-separated text (for the clipboard).
std::string RowText(const RecordColumns& columns);

// The bytes as hex pairs, a blank between two.
std::string SpacedHex(const std::vector<std::uint8_t>& bytes);

// "HH:MM:SS.mmm" of microseconds since the epoch, in local time.
std::string LocalTimeText(std::int64_t micros);

// Reads records with the profiles of one folder, keeping what it prepared
// from record to record. One thread's: the window's.
class RecordReader {
public:
    explicit RecordReader(std::string profilesFolder) : profiles_(std::move(profilesFolder)) {}

    // What a log row shows. previousMicros: the first byte of the record
    // before (none for the first record: the delta is then empty).
    RecordColumns Row(const cli::LineRecord& record, const std::int64_t* previousMicros, bool sentHere);
    // Several lines: the decoded header (each attribute by name), each
    // field with its value as the profile formats it, its option's text
    // and its bits, and the bytes in wire and in logical form.
    std::string Detail(const cli::LineRecord& record);
    // "echo matched · reply POST_X after 25.1 ms: fields" and the like.
    std::string Outcome(const Transaction& transaction);

private:
    void Read(const std::vector<std::uint8_t>& wire) { cli::ReadWireFrame(wire, profiles_, message_); }
    std::string MessageName() const;
    std::string FieldsText() const;

    cli::ProfileFolder profiles_;
    DecodedMessage message_;
};

}  // namespace brennic::console

#endif
