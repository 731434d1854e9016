/*
 * Turns line records into the console's text: Row fills the log columns, Detail builds the detail
 * pane and Outcome summarizes a transaction. Frames are decoded through Read, which overwrites the
 * reader's single message_. MessageName and FieldsText therefore describe the last frame read and
 * must come after a Read. Addresses and header bits are taken from the logical form, which is the
 * wire bytes passed through InvertFrameBody.
 */
#include "record_text.h"

#include <cstdio>
#include <ctime>

#include "codec/frame.h"
#include "codec/numbers.h"
#include "codec/xml_support.h"
#include "field_meaning.h"
#include "frame_check.h"
#include "frame_summary.h"
#include "host.h"
#include "line_event_capture.h"

namespace brennic::console {
namespace {

std::string AddressAt(const std::uint8_t* logical, int first) {
    char text[8];
    // Address bytes are stored low byte first and printed high byte first: logical bytes 01 02 03
    // starting at first give "030201".
    std::snprintf(text, sizeof text, "%02X%02X%02X", logical[first + 2], logical[first + 1], logical[first]);
    return text;
}

// The bytes are taken by value, so the caller's vector stays in wire form.
std::vector<std::uint8_t> LogicalOf(std::vector<std::uint8_t> wire) {
    InvertFrameBody(wire.data(), wire.size());
    return wire;
}

// Only frames and bad-checksum records long enough for a header get source and destination
// columns; garbage and short records leave those columns empty.
bool HasHeader(const cli::LineRecord& record) {
    return (record.kind == cli::LineRecord::kFrame || record.kind == cli::LineRecord::kBadChecksum) &&
           record.bytes.size() >= kMinFrameLength;
}

std::string MillisecondsText(std::int64_t micros) {
    char text[32];
    // For example, 25100 microseconds gives "25.1".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(micros) / 1000.0);
    return text;
}

std::string Text(std::string_view bytes) { return Utf8FromBytes(bytes); }

// A field's line (name, value, option text, type) and a line per bit of a
// bit group, as the dissector shows them.
std::string FieldDetail(const DecodedMessage::Field& field) {
    // Missing attributes fall back to defaults (8-bits type, "?" value), so a sparse decoded field
    // still prints a line.
    const std::string_view type = FindAttribute(field.attributes, "type").value_or("8-bits");
    const std::string_view value = FindAttribute(field.attributes, "value").value_or("?");
    std::string text = "  " + Text(FindAttribute(field.attributes, "name").value_or("field")) + " = " +
                       Text(cli::FieldValueText(value, type, FindAttribute(field.attributes, "format").value_or("")));
    // The option and bit lookup runs only when ReadUnsigned reads the value as a number; otherwise
    // the meaning is left default-constructed.
    const UnsignedReading number = ReadUnsigned(value, 16);
    cli::FieldMeaning meaning;
    if (number.IsNumber()) meaning = cli::ReadFieldMeaning(field, number.value);
    if (meaning.choice) text += " \"" + Text(meaning.option.value_or("no such option")) + "\"";
    text += "   (" + Text(type) + ")\n";
    for (const auto& [label, set] : meaning.bits) text += std::string("      [") + (set ? "x" : " ") + "] " + Text(label) + "\n";
    return text;
}

}  // namespace

std::string SpacedHex(const std::vector<std::uint8_t>& bytes) {
    std::string text = HexBytesText(bytes.data(), bytes.size());
    // pop_back drops the character that follows the last pair; the empty check keeps an empty
    // input from being popped.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string LocalTimeText(std::int64_t micros) {
    // Whole seconds go to local time and the remainder gives milliseconds: 1000123456 microseconds
    // gives second 1000 and ".123".
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local {};
    cli::LocalTime(seconds, local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>((micros % 1000000) / 1000));
    return text;
}

std::string RecordReader::MessageName() const {
    const DecodedAttributes& root = message_.Attributes();
    // Falls back to the msg attribute, as in "msg 4F", when the decoded root has no name.
    if (const auto name = FindAttribute(root, "name")) return Text(*name);
    return "msg " + Text(FindAttribute(root, "msg").value_or("?"));
}

std::string RecordReader::FieldsText() const {
    std::string fields;
    for (const DecodedMessage::Field& field : message_.Fields()) {
        if (!fields.empty()) fields += "  ";
        fields += Text(FindAttribute(field.attributes, "name").value_or("field")) + "=" +
                  Text(cli::FieldValueText(FindAttribute(field.attributes, "value").value_or("?"),
                                           FindAttribute(field.attributes, "type").value_or("8-bits"),
                                           FindAttribute(field.attributes, "format").value_or("")));
    }
    return fields;
}

RecordColumns RecordReader::Row(const cli::LineRecord& record, const std::int64_t* previousMicros, bool sentHere) {
    RecordColumns columns;
    columns.time = LocalTimeText(record.firstMicros);
    if (previousMicros != nullptr) columns.delta = MillisecondsText(record.firstMicros - *previousMicros);
    if (HasHeader(record)) {
        const std::vector<std::uint8_t> logical = LogicalOf(record.bytes);
        columns.source = AddressAt(logical.data(), 3);
        columns.destination = AddressAt(logical.data(), 6);
    }
    switch (record.kind) {
    case cli::LineRecord::kFrame: {
        const std::vector<std::uint8_t> logical = LogicalOf(record.bytes);
        // What is addressed to the host answers it; what the host (node
        // type 0) sends is a request, whoever sent it.
        const bool toHost = columns.destination == "FFFFFE";
        // The node type is the high nibble of logical byte 2.
        const bool fromHost = (logical[2] >> 4) == 0;
        // sentHere is tested first, so an echo of the console's own frame is a request even when
        // it is addressed to the host; after that comes "to host", then "from host", and anything
        // else is a plain frame.
        columns.kind = sentHere ? "request" : toHost ? "reply" : fromHost ? "request" : "frame";
        Read(record.bytes);
        columns.message = MessageName();
        columns.summary = FieldsText();
        // Bit 7 of logical byte 1 marks an acknowledgement, which is shown ahead of any fields.
        if ((logical[1] & 0x80u) != 0) columns.summary = columns.summary.empty() ? "ack" : "ack  " + columns.summary;
        break;
    }
    case cli::LineRecord::kBadChecksum: {
        columns.kind = "bad checksum";
        char text[64];
        const std::size_t n = record.bytes.size();
        // The last two bytes are the checksum the frame carried, printed beside the sum computed
        // over every byte before them, so the mismatch can be read directly.
        std::snprintf(text, sizeof text, "checksum %02X%02X, sum %04X", record.bytes[n - 2], record.bytes[n - 1],
                      cli::WireChecksum(record.bytes.data(), n - 2));
        columns.summary = text;
        if (n >= kMinFrameLength) {
            char msg[16];
            // The message byte is shown inverted from wire byte 0 and marked "?", because the
            // frame failed its check.
            std::snprintf(msg, sizeof msg, "msg %02X?", static_cast<std::uint8_t>(~record.bytes[0]));
            columns.message = msg;
        }
        break;
    }
    case cli::LineRecord::kGarbage:
        columns.kind = "garbage";
        columns.summary = std::to_string(record.bytes.size()) + " byte(s): " + SpacedHex(record.bytes);
        break;
    case cli::LineRecord::kProbe:
        columns.kind = "probe";
        columns.summary = "a sender checking that the adapter echoes";
        break;
    case cli::LineRecord::kLineError:
    case cli::LineRecord::kBreak:
        columns.kind = cli::RecordKindText(record.kind);
        columns.summary = cli::LineEventDetail(record);
        break;
    default:
        columns.kind = cli::RecordKindText(record.kind);
        columns.summary = SpacedHex(record.bytes);
        break;
    }
    return columns;
}

std::string RowText(const RecordColumns& c) {
    // Empty columns still get their tab, so every row has seven tab-separated fields.
    return c.time + '\t' + c.delta + '\t' + c.kind + '\t' + c.source + '\t' + c.destination + '\t' + c.message +
           '\t' + c.summary;
}

std::string RecordReader::Detail(const cli::LineRecord& record) {
    std::string text = std::string(cli::RecordKindText(record.kind)) + ", " + std::to_string(record.bytes.size()) +
                       " byte(s), " + LocalTimeText(record.firstMicros) + " to " + LocalTimeText(record.lastMicros) +
                       "\n";
    // Only good frames are decoded; a bad-checksum record gets CheckWireFrame's diagnosis instead,
    // and every kind ends with its bytes.
    if (record.kind == cli::LineRecord::kFrame) {
        Read(record.bytes);
        text += "\nHeader\n";
        for (const DecodedAttribute& attribute : message_.Attributes()) {
            text += "  " + Text(attribute.name) + " = " + Text(cli::FieldValueText(attribute.value, "text", "")) + "\n";
        }
        const std::vector<std::uint8_t> logical = LogicalOf(record.bytes);
        // " (profile of the receiver, node type N)" when not the sender's.
        const std::string note = cli::ProfileNote(logical.data());
        text += "  profile = " + std::string(cli::ReadingProfileFile(logical.data())) + note + "\n";
        text += "\nFields\n";
        for (const DecodedMessage::Field& field : message_.Fields()) text += FieldDetail(field);
        if (message_.Fields().size() == 0) text += "  none\n";
    } else if (record.kind == cli::LineRecord::kBadChecksum) {
        text += "\n" + cli::CheckWireFrame(record.bytes) + "\n";
    }
    text += "\nBytes\n  wire     " + SpacedHex(record.bytes) + "\n";
    if (HasHeader(record)) text += "  logical  " + SpacedHex(LogicalOf(record.bytes)) + "\n";
    return text;
}

std::string RecordReader::Outcome(const Transaction& transaction) {
    // An error means nothing was sent, so echo and replies are not reported.
    if (!transaction.error.empty()) return "not sent: " + transaction.error;
    std::string text;
    switch (transaction.echo) {
    case Transaction::Echo::kMatched: text = "echo matched"; break;
    case Transaction::Echo::kDiffers: text = "echo differs: " + SpacedHex(transaction.echoBytes); break;
    case Transaction::Echo::kMissing: text = "echo missing"; break;
    }
    if (transaction.replies.empty()) {
        text += transaction.badReply ? " · bad reply (checksum), no good reply within 400 ms"
                                     : " · no reply within 400 ms";
        return text;
    }
    // Only the first reply is decoded; any further replies are only counted.
    Read(transaction.replies.front());
    const std::string fields = FieldsText();
    text += " · reply " + MessageName();
    // The reply delay is shown only when a reply time is known, measured from requestMicros.
    if (transaction.replyMicros) text += " after " + MillisecondsText(*transaction.replyMicros - transaction.requestMicros) + " ms";
    if (transaction.replies.size() > 1) text += " (" + std::to_string(transaction.replies.size()) + " replies)";
    if (!fields.empty()) text += ": " + fields;
    return text;
}

}  // namespace brennic::console
