// The library's byte trace: off unless a client installs a handler.
#ifndef BRENNIC_LINK_TRACE_H
#define BRENNIC_LINK_TRACE_H

#include <cstddef>
#include <cstdint>

namespace brennic {

bool TraceEnabled();
void TraceLine(const char* line);
// Bytes sent are traced as "[BF F4 ...]", bytes received as "<BF F4 ...>".
void TraceSent(const std::uint8_t* bytes, std::size_t count);
void TraceReceived(const std::uint8_t* bytes, std::size_t count);

}  // namespace brennic

#endif
