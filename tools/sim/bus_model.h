// The portable half of the bus simulation: frames in wire form, a parser
// for a byte stream, and the model of the nodes that answers a frame with
// their replies. Nothing here does I/O or depends on the host.
#ifndef BRENNIC_TOOLS_SIM_BUS_MODEL_H
#define BRENNIC_TOOLS_SIM_BUS_MODEL_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "codec/bus_messages.h"

namespace brennic::peer {

using Bytes = std::vector<std::uint8_t>;

// 4800 baud, 8 data bits, odd parity, 1 stop bit: 11 bits a byte.
constexpr std::chrono::microseconds kWireByteTime {2292};

using brennic::kBroadcastAddress;
using brennic::kDiscoveryRequest;
using brennic::kGroupAddress;
using brennic::kHostAddress;
using brennic::kNodeAnnouncement;
using brennic::kVersionQuery;
using brennic::kVersionReply;

// ---- Frames ----------------------------------------------------------------

// A frame in wire form of length 11 + parameters.size() (at most 20 bytes
// of parameters), checksum placed.
Bytes WireFrame(std::uint8_t msg, std::uint8_t sourceNodeType, std::uint32_t sourceAddress,
                std::uint32_t destinationAddress, const Bytes& parameters = {});
// Wire form to logical form and back (the same inversion both ways).
Bytes FlipBody(Bytes frame);
// msg 0x60 from a node, addressed to the host.
Bytes NodeAnnouncement(std::uint32_t address, std::uint8_t nodeType);
// msg 0x71 from a node: bytes 9-11 the number (LSB first), 12 the letter,
// 13 the index. length below 16 cuts the parameters short.
Bytes VersionReply(std::uint32_t address, std::uint32_t number, char letter, std::uint8_t index,
                   unsigned length = 16);
// The same frame with one bit of byte index flipped (checksum left as is).
Bytes CorruptByte(Bytes frame, std::size_t index);

// A valid frame that differs from the one sent, as a faulty adapter's echo:
// byte 8 changed, checksum placed again.
Bytes ChangedEcho(Bytes wire);

// Splits a byte stream into wire frames. A byte that cannot start a frame
// with a good checksum (the echo probe 0x41, noise) is passed over.
class WireStreamParser {
public:
    void Feed(const std::uint8_t* bytes, std::size_t count);
    // The next good frame in wire form, or nothing until more bytes come.
    // Bytes passed over on the way are appended to skipped.
    std::optional<Bytes> Next(Bytes& skipped);
    // As Next, for when no more bytes are coming soon: an unfinished frame
    // is given up one byte at a time until a good frame or nothing is left.
    std::optional<Bytes> NextGivingUp(Bytes& skipped);
    bool HasPending() const { return !pending_.empty(); }

private:
    Bytes pending_;
};

// ---- Node model ------------------------------------------------------------

struct Node {
    std::uint32_t address = 0;
    std::uint8_t type = 0;
    bool answersVersion = true;
    std::uint32_t versionNumber = 0;
    char versionLetter = 'A';
    std::uint8_t versionIndex = 0;
};

// Whether a frame from source to destination is addressed to a node:
// its own address, broadcast (FFFFFF), or its group (destination 000000
// with the group index as source).
bool IsAddressedTo(std::uint32_t address, std::optional<std::uint32_t> group, std::uint32_t destination,
                   std::uint32_t source);

// The wire frame with its destination address replaced and the checksum
// placed again (frames shorter than 11 bytes are returned as they are).
Bytes Readdressed(Bytes wire, std::uint32_t destination);

// What the bus answers to a frame from the host.
struct Reply {
    Bytes bytes;        // wire bytes, sent as they are
    int byteGapMs = 0;  // > 0: one byte every byteGapMs (a slow line)
};

class BusModel {
public:
    void AddNode(const Node& node) { nodes_.push_back(node); }
    const std::vector<Node>& Nodes() const { return nodes_; }
    // Replaces the nodes' own answer to frames with this msg (and, when
    // given, this destination) by reply, sent as it is. The rule added
    // last wins.
    void Answer(std::uint8_t msg, Reply reply, std::optional<std::uint32_t> destination = std::nullopt);
    // The answer of one node to frames with this msg that are addressed to
    // it; its destination becomes the request's source when it is sent.
    void NodeAnswer(std::uint32_t address, std::uint8_t msg, Reply reply);
    // Puts the node of this address in the group with this index.
    void JoinGroup(std::uint32_t address, std::uint32_t groupIndex);
    // Without a matching rule, every node the frame is addressed to answers
    // in order: with its NodeAnswer, else discovery with an announcement and
    // a version query with its version unless it never answers. Replies go
    // to the request's source (to the host for a group request, whose source
    // is the group index).
    std::vector<Reply> Respond(const Bytes& logicalFrame) const;

private:
    struct Rule {
        std::uint8_t msg;
        std::optional<std::uint32_t> destination;
        Reply reply;
    };
    struct NodeRule {
        std::uint32_t address;
        std::uint8_t msg;
        Reply reply;
    };
    std::optional<Reply> OwnAnswer(const Node& node, std::uint8_t msg) const;
    std::vector<Node> nodes_;
    std::vector<Rule> rules_;
    std::vector<NodeRule> nodeRules_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groups_;  // address, group index
};

// What the adapter returns of the bytes the library writes. Node replies to
// a frame always follow its echo.
enum class Echo {
    kNone,     // nothing
    kExact,    // every byte at once, as sent
    kChanged,  // each frame as a valid frame with byte 8 changed; stray bytes
               // (the probe) with bit 0 flipped
};

}  // namespace brennic::peer

#endif
