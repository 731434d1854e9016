// Diagnostic exports: the byte trace handler and the last host error.
#include <string>

#include "brennic.h"
#include "codec/result_buffer.h"
#include "link/serial_link.h"
#include "link/trace.h"

namespace brennic {
namespace {

BRENNIC_TraceHandler traceHandler = nullptr;

// Writes each byte as two uppercase hex digits, spaced, between the open and close marks: bytes
// 0x0A and 0xFF with '[' and ']' give "[0A FF]". Nothing is formatted when no handler is set or
// count is zero.
void TraceBytes(char open, const std::uint8_t* bytes, std::size_t count, char close) {
    if (traceHandler == nullptr || count == 0) return;
    static const char digits[] = "0123456789ABCDEF";
    std::string line(1, open);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) line += ' ';
        line += digits[bytes[i] >> 4];
        line += digits[bytes[i] & 15];
    }
    line += close;
    traceHandler(line.c_str());
}

}  // namespace

bool TraceEnabled() { return traceHandler != nullptr; }

void TraceLine(const char* line) {
    if (traceHandler != nullptr) traceHandler(line);
}

// Sent bytes are framed in square brackets and received bytes in angle brackets, so a trace shows
// which way each run went.
void TraceSent(const std::uint8_t* bytes, std::size_t count) { TraceBytes('[', bytes, count, ']'); }
void TraceReceived(const std::uint8_t* bytes, std::size_t count) { TraceBytes('<', bytes, count, '>'); }

}  // namespace brennic

// Passing null turns tracing off.
extern "C" BRENNIC_API void BRENNIC_SetTraceHandler(BRENNIC_TraceHandler handler) {
    brennic::traceHandler = handler;
}

extern "C" BRENNIC_API const char* BRENNIC_GetLastErrorText(void) {
    return brennic::SetResultText(brennic::LinkLastErrorText());
}
