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

#include "bus_model.h"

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
    // Replaces the nodes and their rules by those of model.
    void SetModel(BusModel model);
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
