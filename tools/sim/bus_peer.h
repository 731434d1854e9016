// A bus peer for tests and simulation: a pseudo-terminal whose master side
// plays an RS485 adapter and the nodes behind it. The library opens
// DevicePath() like any serial port.
//
//   brennic::peer::BusPeer bus;                 // echoes like a real adapter
//   bus.AddNode({0x563412, 2, true, 12345, 'A', 5});
//   BRENNIC_Open(bus.DevicePath().c_str());
//   ... BRENNIC_GetXmlNodeList() ...
//   bus.Frames();                               // what the library sent
//
// Frames on the wire: bytes 0..L-3 inverted, the two checksum bytes as they
// are. Nothing here depends on a test framework, and every wait is bounded.
#ifndef BRENNIC_TESTS_SUPPORT_BUS_PEER_H
#define BRENNIC_TESTS_SUPPORT_BUS_PEER_H

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace brennic::peer {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kDiscoveryRequest = 0x40;
constexpr std::uint8_t kNodeAnnouncement = 0x60;
constexpr std::uint8_t kVersionQuery = 0x70;
constexpr std::uint8_t kVersionReply = 0x71;
constexpr std::uint32_t kHostAddress = 0xFFFFFE;
constexpr std::uint32_t kBroadcastAddress = 0xFFFFFF;
// Destination of a group request, whose source address is the group index.
constexpr std::uint32_t kGroupAddress = 0x000000;

// ---- Frames, no I/O -------------------------------------------------------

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

// ---- Node model, no I/O ---------------------------------------------------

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

// ---- The peer on a pseudo-terminal ----------------------------------------

// What the adapter returns of the bytes the library writes. Node replies to
// a frame always follow its echo.
enum class Echo {
    kNone,     // nothing
    kExact,    // every byte at once, as sent
    kChanged,  // each frame as a valid frame with byte 8 changed; stray bytes
               // (the probe) with bit 0 flipped
};

class BusPeer {
public:

    explicit BusPeer(Echo echo = Echo::kExact);
    ~BusPeer();
    BusPeer(const BusPeer&) = delete;
    BusPeer& operator=(const BusPeer&) = delete;

    // False when the pseudo-terminal could not be made.
    bool Ready() const { return ready_; }
    const std::string& DevicePath() const { return devicePath_; }

    void SetEcho(Echo echo);
    // Paces everything the bus sends, echo included, at one byte per
    // byteTime, as a real line does (4800 baud 8O1: 11 bits, 2292 us).
    // Zero (the default) sends at once.
    void SetByteTime(std::chrono::microseconds byteTime);
    // The most bytes waiting to go out at once (a real adapter's buffer is
    // finite too): bytes beyond it are dropped and counted. With pacing, a
    // host that writes faster than the line carries fills it. No limit
    // unless set.
    void SetQueueLimit(std::size_t bytes);
    std::uint64_t DroppedBytes() const;
    // Keeps no record of what the library wrote (Received and Frames stay
    // empty), for a peer that runs for days.
    void KeepNoRecord();
    // Applied to every answer of the nodes before it goes out (fault
    // injection: corrupt, cut short, add noise). Runs on the peer's thread.
    void SetReplyTransform(std::function<Bytes(const Bytes&)> transform);
    // Receives everything that crosses the bus, as it goes out: the echo of
    // the host's bytes (or the host's bytes themselves when the adapter
    // does not echo), the nodes' answers and noise. Runs on the peer's
    // thread and must not block.
    void SetTap(std::function<void(const std::uint8_t*, std::size_t)> tap);
    void AddNode(const Node& node);
    void Answer(std::uint8_t msg, Reply reply, std::optional<std::uint32_t> destination = std::nullopt);
    void NodeAnswer(std::uint32_t address, std::uint8_t msg, Reply reply);
    void JoinGroup(std::uint32_t address, std::uint32_t groupIndex);

    // Queues bytes for the library, after anything already queued; with
    // byteGapMs > 0 they trickle one at a time.
    void Send(Bytes bytes, int byteGapMs = 0);
    // Random bytes at about one per millisecond until StopNoise().
    void StartNoise();
    void StopNoise();
    // Closes the master side after delayMs, as an unplugged adapter would.
    void HangUpAfter(int delayMs);

    // The line settings the library left on the device, as the master
    // side sees them (a pseudo-terminal keeps no parity bit).
    bool LineSettings(termios& settings) const;

    // Everything the library wrote, and the good frames in it (logical form).
    Bytes Received() const;
    std::vector<Bytes> Frames() const;
    // Wait at most timeoutMs until count bytes or count frames have arrived
    // in all; false on timeout.
    bool WaitForBytes(std::size_t count, int timeoutMs) const;
    bool WaitForFrames(std::size_t count, int timeoutMs) const;
    // True once everything queued has been written to the line.
    bool WaitUntilSent(int timeoutMs) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        Bytes bytes;
    };

    void Run();
    void Wake();
    void Enqueue(const Bytes& bytes, int byteGapMs);  // lock held
    void DropOutgoing();                              // lock held
    void OnInput(const std::uint8_t* bytes, std::size_t count);
    void Accept(bool givingUp);         // lock held
    void PassOver(const Bytes& loose);  // lock held
    void WriteDue();
    void WriteNoise();
    void CloseMaster();

    int master_ = -1;
    int slaveHold_ = -1;  // keeps the slave alive while the library has it closed
    int wake_ = -1;
    bool ready_ = false;
    std::string devicePath_;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stop_ = false;
    bool hungUp_ = false;
    bool noise_ = false;
    std::optional<Clock::time_point> hangUpAt_;
    Echo echo_;
    std::chrono::microseconds byteTime_ {0};
    std::function<Bytes(const Bytes&)> replyTransform_;
    std::function<void(const std::uint8_t*, std::size_t)> tap_;
    BusModel model_;
    WireStreamParser parser_;
    Clock::time_point lastInput_ {};
    std::deque<Pending> outgoing_;
    std::size_t outgoingBytes_ = 0;
    std::size_t queueLimit_ = SIZE_MAX;
    std::uint64_t dropped_ = 0;
    bool keepRecord_ = true;
    Bytes received_;
    std::vector<Bytes> frames_;
    std::mt19937 random_ {20240611u};
};

}  // namespace brennic::peer

#endif
