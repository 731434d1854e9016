/*
 * Collects the bytes the library reports as received by hooking its trace. RecordReception clears
 * the shared buffer and installs OnTrace, which parses hex pairs from lines that start with '<'. A
 * caller takes a mark with ReceivedCount before a read and gets what arrived after it with
 * ReceivedSince. RejectionReason sorts such bytes into why they are no frame, and HangUpText words
 * the link's last error.
 */
#include "reception_record.h"

#include <cstdio>

#include "brennic.h"
#include "cli.h"
#include "frame_check.h"
#include "link/serial_link.h"

namespace brennic::cli {
namespace {

// Once 1 MiB is recorded, further bytes are dropped silently and ReceivedCount stops growing.
constexpr std::size_t kMaxRecorded = 1 << 20;

std::vector<std::uint8_t> received;
bool traceToStderr = false;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Received bytes are traced as "<BF F4 ...>".
void OnTrace(const char* line) {
    if (traceToStderr) std::fprintf(stderr, "%s\n", line);
    if (line[0] != '<') return;
    // Scans digit pairs: any other character, such as a space or '>', is skipped one at a time,
    // lower-case hex counts as no digit, and a lone trailing digit is ignored; "<BF F4>" yields
    // 0xBF and 0xF4.
    for (const char* p = line + 1; p[0] != '\0' && p[1] != '\0'; ++p) {
        const int high = HexValue(p[0]);
        const int low = HexValue(p[1]);
        if (high < 0 || low < 0) continue;
        if (received.size() < kMaxRecorded) received.push_back(static_cast<std::uint8_t>(high * 16 + low));
        ++p;
    }
}

}  // namespace

void RecordReception(bool verbose) {
    traceToStderr = verbose;
    received.clear();
    BRENNIC_SetTraceHandler(OnTrace);
}

std::size_t ReceivedCount() { return received.size(); }

std::vector<std::uint8_t> ReceivedSince(std::size_t mark) {
    // A mark at or past the end, or one from before a later RecordReception cleared the buffer,
    // yields nothing.
    if (mark >= received.size()) return {};
    return std::vector<std::uint8_t>(received.begin() + static_cast<long>(mark), received.end());
}

std::string RejectionReason(const std::vector<std::uint8_t>& wire) {
    char text[120];
    const unsigned length = wire.size() >= 2 ? WireLength(wire[1]) : 0;
    if (wire.size() < 2) {
        std::snprintf(text, sizeof text, "cut short: %zu byte(s) came", wire.size());
    } else if (length < 11) {
        // Any announced length under 11 is reported this way.
        std::snprintf(text, sizeof text, "no frame: the length field says %u bytes", length);
    } else if (wire.size() < length) {
        std::snprintf(text, sizeof text, "cut short: it announces %u bytes, %zu came", length, wire.size());
    } else if ((static_cast<unsigned>(wire[length - 2]) << 8 | wire[length - 1]) !=
               WireChecksum(wire.data(), length)) {
        return "bad checksum";
    } else {
        // Bytes that are long enough and whose checksum matches get no more specific reason.
        return "unexpected";
    }
    return text;
}

std::string HangUpText() {
    const std::string error = LinkLastErrorText();
    if (error.empty()) return {};
    // Avoids saying "hung up" twice when the error text already does.
    if (error.find("hung up") != std::string::npos) return error + " (adapter unplugged?)";
    return "the line hung up: " + error + " (adapter unplugged?)";
}

}  // namespace brennic::cli
