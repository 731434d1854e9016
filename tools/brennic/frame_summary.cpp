/*
 * Reads wire frames with the profile their header selects and renders them as a one-line summary.
 * ReadWireFrame turns a copy of the wire bytes into logical form, picks the file through
 * ReadingProfileFile and ProfileFolder, and reads the message. AppendFrameSummary then builds
 * 8-bit text with control characters escaped and converts it to UTF-8 once at the end.
 * ProfileFolder caches the last path and checks each file once.
 */
#include "frame_summary.h"

#include <algorithm>
#include <cstdio>

#include "cli.h"
#include "codec/frame.h"
#include "codec/numbers.h"
#include "codec/profiles.h"
#include "codec/decoded_values.h"
#include "codec/xml_support.h"

namespace brennic::cli {
namespace {

// Control characters (C0, DEL, C1) as \xHH: a name or value never splits
// the line or drives the terminal.
void AppendPrintable(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        // Below 0x20 is C0, 0x7F is DEL and 0x80 to 0x9F is C1; bytes from 0xA0 up pass through.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
}

// 8-bit text as UTF-8; runs of ASCII, most of a summary, copied whole.
void AppendUtf8(std::string& out, std::string_view bytes) {
    std::size_t ascii = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto code = static_cast<unsigned char>(bytes[i]);
        if (code < 0x80) continue;
        out.append(bytes, ascii, i - ascii);
        // Each byte of 0x80 or more is a Latin-1 code point written as two UTF-8 bytes: for
        // example 0xE9 becomes 0xC3 (0xC0|3) and then 0xA9 (0x80|0x29).
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
        ascii = i + 1;
    }
    // The ASCII run after the last high byte, or the whole text when there is none.
    out.append(bytes, ascii, std::string_view::npos);
}

}  // namespace

std::string FieldValueText(std::string_view value, std::string_view type, std::string_view format) {
    // Decimal applies only to number types whose value reads as hex, so "1F" becomes "31";
    // anything else is shown as written, escaped.
    if (format == "decimal" && IsNumberType(type)) {
        const UnsignedReading number = ReadUnsigned(value, 16);
        if (number.IsNumber()) return std::to_string(number.value);
    }
    std::string out;
    AppendPrintable(out, value);
    return out;
}

bool ReadWithReceiversProfile(const std::uint8_t* logical) {
    // The receiver's profile is used only for a non-standard message whose high nibble (the
    // sender's node type) is 0 and whose low nibble is not: 0x05 reads with node type 5, while
    // 0x32 reads with 3.
    return !IsStandardMessage(logical[0]) && (logical[2] >> 4) == 0 && (logical[2] & 0x0Fu) != 0;
}

unsigned ProfileNodeType(const std::uint8_t* logical) {
    return ReadWithReceiversProfile(logical) ? logical[2] & 0x0Fu : logical[2] >> 4;
}

const char* ReadingProfileFile(const std::uint8_t* logical) {
    return IsStandardMessage(logical[0]) ? kStandardProfileFile : NodeTypeProfileFile(ProfileNodeType(logical));
}

std::string ProfileNote(const std::uint8_t* logical) {
    if (!ReadWithReceiversProfile(logical)) return {};
    return "  (profile of the receiver, node type " + std::to_string(ProfileNodeType(logical)) + ")";
}

const std::string& ProfileFolder::PathOf(const char* file) {
    // Pointers are compared, not texts, which holds because each file name is one constant with
    // one address.
    if (file == file_) return path_;
    // The missing-file check runs once per file for the folder's lifetime.
    if (std::find(checked_.begin(), checked_.end(), file) == checked_.end()) {
        checked_.push_back(file);
        WarnIfProfileMissing(folder_, file);
    }
    file_ = file;
    // path_ is rebuilt in place, so the returned reference changes on the next call.
    path_.assign(folder_).append("/").append(file);
    return path_;
}

void ReadWireFrame(const std::vector<std::uint8_t>& wire, ProfileFolder& profiles, DecodedMessage& message) {
    // A zeroed record, so a wire frame shorter than a record leaves its tail at zero.
    std::uint8_t logical[kFrameRecordSize] = {};
    std::copy_n(wire.begin(), std::min(wire.size(), kFrameRecordSize), logical);
    InvertFrameBody(logical, std::min(wire.size(), kFrameRecordSize));
    // The message is looked up by its code in byte 0 within the chosen profile file.
    message.Read(logical, FindPreparedMessage(profiles.PathOf(ReadingProfileFile(logical)), logical[0]));
}

void AppendFrameSummary(std::string& out, const std::vector<std::uint8_t>& wire, const DecodedMessage& message,
                        std::string& scratch) {
    const DecodedAttributes& root = message.Attributes();
    // The scratch buffer is reused, so frames after the first seldom allocate.
    std::string& text = scratch;  // 8-bit, turned into UTF-8 at the end
    text.clear();
    if (const auto name = FindAttribute(root, "name")) {
        AppendPrintable(text, *name);
    } else {
        text += "msg ";
        // With no name, the summary falls back to the message code, or "?" when even that is
        // absent.
        AppendPrintable(text, FindAttribute(root, "msg").value_or("?"));
    }
    text += "  ";
    text += FindAttribute(root, "sourceaddress").value_or("");
    text += " -> ";
    text += FindAttribute(root, "destinationaddress").value_or("");
    // The ack flag is the top bit of inverted byte 1, the same byte whose low five bits give the
    // length.
    if (wire.size() > 1 && (static_cast<std::uint8_t>(~wire[1]) & 0x80u) != 0) text += "  ack";
    std::uint8_t header[3] = {};
    // The header is taken from the wire bytes again, zero where the frame is shorter, so the note
    // matches the header the profile was chosen by.
    for (std::size_t i = 0; i < 3 && i < wire.size(); ++i) header[i] = static_cast<std::uint8_t>(~wire[i]);
    text += ProfileNote(header);
    for (const DecodedMessage::Field& field : message.Fields()) {
        text += "  ";
        AppendPrintable(text, FindAttribute(field.attributes, "name").value_or("field"));
        text += '=';
        // With no format attribute the value is never shown in decimal.
        text += FieldValueText(FindAttribute(field.attributes, "value").value_or("?"),
                               FindAttribute(field.attributes, "type").value_or("8-bits"),
                               FindAttribute(field.attributes, "format").value_or(""));
    }
    AppendUtf8(out, text);
}

}  // namespace brennic::cli
