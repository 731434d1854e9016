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

std::string HexText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
        text += digits;
    }
    return text;
}

std::string AddressAt(const std::uint8_t* logical, int first) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", logical[first + 2], logical[first + 1], logical[first]);
    return text;
}

std::vector<std::uint8_t> LogicalOf(std::vector<std::uint8_t> wire) {
    InvertFrameBody(wire.data(), wire.size());
    return wire;
}

bool HasHeader(const cli::LineRecord& record) {
    return (record.kind == cli::LineRecord::kFrame || record.kind == cli::LineRecord::kBadChecksum) &&
           record.bytes.size() >= kMinFrameLength;
}

std::string MillisecondsText(std::int64_t micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(micros) / 1000.0);
    return text;
}

// The decoded message's name and its fields as the monitor lists them.
void DecodedNameAndFields(const std::vector<std::uint8_t>& wire, const std::string& profiles, std::string& name,
                          std::string& fields) {
    const XmlDocumentPtr message = cli::DecodeWireFrame(wire, profiles);
    const wxXmlNode* root = message ? message->GetRoot() : nullptr;
    if (root == nullptr) return;
    name = Utf8FromBytes(XmlAttribute(root, "name", ("msg " + XmlAttribute(root, "msg", "?")).c_str()));
    for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
        if (!fields.empty()) fields += "  ";
        fields += Utf8FromBytes(XmlAttribute(field, "name", "field") + "=" +
                                cli::FieldValueText(XmlAttribute(field, "value", "?"),
                                                    XmlAttribute(field, "type", "8-bits"),
                                                    XmlAttribute(field, "format", "")));
    }
}

// A field's line (name, value, option text, type) and a line per bit of a
// bit group, as the dissector shows them.
std::string FieldDetail(const wxXmlNode* field) {
    const std::string type = XmlAttribute(field, "type", "8-bits");
    std::string text = "  " + Utf8FromBytes(XmlAttribute(field, "name", "field")) + " = " +
                       Utf8FromBytes(cli::FieldValueText(XmlAttribute(field, "value", "?"), type,
                                                         XmlAttribute(field, "format", "")));
    const UnsignedReading number = ReadUnsigned(XmlAttribute(field, "value", ""), 16);
    cli::FieldMeaning meaning;
    if (number.IsNumber()) meaning = cli::ReadFieldMeaning(field, number.value);
    if (meaning.choice) text += " \"" + Utf8FromBytes(meaning.option.value_or("no such option")) + "\"";
    text += "   (" + Utf8FromBytes(type) + ")\n";
    for (const auto& [label, set] : meaning.bits) text += std::string("      [") + (set ? "x" : " ") + "] " + Utf8FromBytes(label) + "\n";
    return text;
}

}  // namespace

std::string LocalTimeText(std::int64_t micros) {
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local {};
    cli::LocalTime(seconds, local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>((micros % 1000000) / 1000));
    return text;
}

RecordColumns RecordRow(const cli::LineRecord& record, const std::int64_t* previousMicros, bool sentHere,
                        const std::string& profilesFolder) {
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
        const bool fromHost = (logical[2] >> 4) == 0;
        columns.kind = sentHere ? "request" : toHost ? "reply" : fromHost ? "request" : "frame";
        DecodedNameAndFields(record.bytes, profilesFolder, columns.message, columns.summary);
        if ((logical[1] & 0x80u) != 0) columns.summary = columns.summary.empty() ? "ack" : "ack  " + columns.summary;
        break;
    }
    case cli::LineRecord::kBadChecksum: {
        columns.kind = "bad checksum";
        char text[64];
        const std::size_t n = record.bytes.size();
        std::snprintf(text, sizeof text, "checksum %02X%02X, sum %04X", record.bytes[n - 2], record.bytes[n - 1],
                      cli::WireChecksum(record.bytes.data(), n - 2));
        columns.summary = text;
        if (n >= kMinFrameLength) {
            char msg[16];
            std::snprintf(msg, sizeof msg, "msg %02X?", static_cast<std::uint8_t>(~record.bytes[0]));
            columns.message = msg;
        }
        break;
    }
    case cli::LineRecord::kGarbage:
        columns.kind = "noise";
        columns.summary = std::to_string(record.bytes.size()) + " byte(s): " + HexText(record.bytes);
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
        columns.summary = HexText(record.bytes);
        break;
    }
    return columns;
}

std::string RowText(const RecordColumns& c) {
    return c.time + '\t' + c.delta + '\t' + c.kind + '\t' + c.source + '\t' + c.destination + '\t' + c.message +
           '\t' + c.summary;
}

std::string RecordDetail(const cli::LineRecord& record, const std::string& profilesFolder) {
    std::string text = std::string(cli::RecordKindText(record.kind)) + ", " + std::to_string(record.bytes.size()) +
                       " byte(s), " + LocalTimeText(record.firstMicros) + " to " + LocalTimeText(record.lastMicros) +
                       "\n";
    if (record.kind == cli::LineRecord::kFrame) {
        const XmlDocumentPtr message = cli::DecodeWireFrame(record.bytes, profilesFolder);
        const wxXmlNode* root = message ? message->GetRoot() : nullptr;
        if (root != nullptr) {
            text += "\nHeader\n";
            for (const wxXmlAttribute* a = root->GetAttributes(); a != nullptr; a = a->GetNext()) {
                text += "  " + Utf8FromBytes(NarrowText(a->GetName())) + " = " +
                        Utf8FromBytes(cli::FieldValueText(NarrowText(a->GetValue()), "text", "")) + "\n";
            }
            const std::vector<std::uint8_t> logical = LogicalOf(record.bytes);
            const std::string note = cli::ProfileNote(logical.data());
            text += "  read with " + (note.empty() ? std::string("the sender's profile")
                                                   : note.substr(note.find('(') + 1, note.rfind(')') - note.find('(') - 1)) +
                    "\n";
            text += "\nFields\n";
            bool anyField = false;
            for (const wxXmlNode* field = FirstElementChild(root); field; field = NextElementSibling(field)) {
                anyField = true;
                text += FieldDetail(field);
            }
            if (!anyField) text += "  none\n";
        }
    } else if (record.kind == cli::LineRecord::kBadChecksum) {
        text += "\n" + cli::CheckWireFrame(record.bytes) + "\n";
    }
    text += "\nBytes\n  wire     " + HexText(record.bytes) + "\n";
    if (HasHeader(record)) text += "  logical  " + HexText(LogicalOf(record.bytes)) + "\n";
    return text;
}

std::string TransactionOutcome(const Transaction& transaction, const std::string& profilesFolder) {
    if (!transaction.error.empty()) return "not sent: " + transaction.error;
    std::string text;
    switch (transaction.echo) {
    case Transaction::Echo::kMatched: text = "echo matched"; break;
    case Transaction::Echo::kDiffers: text = "echo differs: " + HexText(transaction.echoBytes); break;
    case Transaction::Echo::kMissing: text = "echo missing"; break;
    }
    if (transaction.replies.empty()) {
        text += transaction.badReply ? " · bad reply (checksum), no good reply within 400 ms"
                                     : " · no reply within 400 ms";
        return text;
    }
    std::string name;
    std::string fields;
    DecodedNameAndFields(transaction.replies.front(), profilesFolder, name, fields);
    text += " · reply " + name;
    if (transaction.replyMicros) text += " after " + MillisecondsText(*transaction.replyMicros - transaction.requestMicros) + " ms";
    if (transaction.replies.size() > 1) text += " (" + std::to_string(transaction.replies.size()) + " replies)";
    if (!fields.empty()) text += ": " + fields;
    return text;
}

}  // namespace brennic::console
