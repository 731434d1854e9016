// What the library received from the bus during an exchange, taken from its
// byte trace, so that the tool can say what came and why it was rejected
// even without --verbose.
#ifndef BRENNIC_TOOLS_RECEPTION_RECORD_H
#define BRENNIC_TOOLS_RECEPTION_RECORD_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brennic::cli {

// Installs the trace handler: received bytes are recorded (up to a bound
// far above any exchange of send or nodes), and every trace line goes to
// stderr when verbose.
void RecordReception(bool verbose);

// Bytes received since the record held mark bytes (mark from ReceivedCount).
std::size_t ReceivedCount();
std::vector<std::uint8_t> ReceivedSince(std::size_t mark);

// Why bytes that were read as one frame are no frame: "bad checksum",
// "cut short: it announces 16 bytes, 13 came", or "no frame: the length
// field says 3 bytes".
std::string RejectionReason(const std::vector<std::uint8_t>& wire);

// The hang-up of the line, as every subcommand tells it, or empty when
// the line is still up.
std::string HangUpText();

}  // namespace brennic::cli

#endif
