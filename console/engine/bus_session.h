// What the console's bus worker hands to the window and takes from it. The
// worker owns the port; the window only queues requests and reads results.
#ifndef BRENNIC_CONSOLE_BUS_SESSION_H
#define BRENNIC_CONSOLE_BUS_SESSION_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_framer.h"
#include "simulated_bus.h"

namespace brennic::console {

// The port name that stands for the simulated bus.
inline constexpr const char* kSimulatedPortName = "sim";

struct PortChoice {
    // A device path, a name under /dev, COMn, or kSimulatedPortName.
    std::string name;
    // For the simulated bus: a node list file, or empty for the virtual
    // node list of the profiles folder.
    std::string nodeListPath;
    // For the simulated bus: time runs as fast as the work allows (tests
    // and benchmarks), not at the wire's pace.
    bool virtualTime = false;
    // For the simulated bus: faults to rehearse with (corrupt replies,
    // silent nodes).
    sim::Faults faults;
    // For the simulated bus: every period the next node announces itself
    // unasked (shorter than a frame's wire time: a full bus, about 40
    // frames a second); zero keeps the nodes quiet.
    std::chrono::microseconds chatterPeriod {0};
};

struct DiscoveredNode {
    std::uint32_t address = 0;
    unsigned nodeType = 0;
    std::string softwareVersion;  // empty when the node did not say
};

// One request this console sent and what the line gave back for it.
struct Transaction {
    enum class Echo { kMatched, kDiffers, kMissing };
    std::vector<std::uint8_t> request;  // wire form
    Echo echo = Echo::kMissing;
    std::vector<std::uint8_t> echoBytes;  // what came back instead, when it differs
    std::vector<std::vector<std::uint8_t>> replies;  // wire form, in order
    bool badReply = false;                 // a record with a bad checksum came in the reply's place
    std::int64_t requestMicros = 0;        // the echo's first byte, else when it was written
    std::optional<std::int64_t> replyMicros;  // the first reply's first byte
    std::string error;                     // the write failed
};

struct SessionEvent {
    enum Kind {
        kConnected,         // text: the port's display name
        kDisconnected,      // text: why, empty when asked for
        kFailed,            // text: the host's reason (connect, capture)
        kDiscoveryProgress, // text: what is being done; count: nodes so far
        kDiscoveryDone,     // nodes; cancelled
        kTransactionDone,   // transaction
        kCaptureStarted,    // text: the file
        kCaptureStopped,    // text: the file; error set when it could not be completed
    } kind = kConnected;
    std::string text;
    std::string error;
    std::size_t count = 0;
    bool cancelled = false;
    std::vector<DiscoveredNode> nodes;
    Transaction transaction;
};

// A record as the worker read it, with where it came from.
struct SessionRecord {
    cli::LineRecord record;
    std::uint8_t flags = 0;  // RecordFlags
};

}  // namespace brennic::console

#endif
