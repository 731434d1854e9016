// The simulated bus as an in-memory line under the library's link: what the
// link writes is echoed like an adapter, the nodes of a BusModel answer
// after their answer delay, and every byte becomes readable when the wire
// has carried it (one byte time each, 2292 us at 4800 baud 8O1). In real
// time the waits are slept; in virtual time the clock jumps to the next
// byte or the timeout, so a day of traffic passes in seconds.
//
//   brennic::peer::SimulatedLine line(SimulatedLine::Time::kVirtual);
//   line.Model().AddNode({0x563412, 2, true, 12345, 'A', 5});
//   line.Attach();                 // the link's open port: "Simulated bus"
//   ... BRENNIC_GetXmlNodeList(), BRENNIC_SendFrameXml(...) ...
//   line.Detach();                 // the port closed, the host's line back
//
// Single-threaded: every call comes from the thread that owns the link, and
// nothing happens between calls; the bus catches up with the clock when the
// link next looks. Portable: no host call but the clock and a sleep.
#ifndef BRENNIC_TOOLS_SIM_SIMULATED_LINE_H
#define BRENNIC_TOOLS_SIM_SIMULATED_LINE_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "bus_model.h"
#include "link/line_io.h"

namespace brennic::peer {

class SimulatedLine final : public LineIo {
public:
    enum class Time {
        kReal,     // Now() is the steady clock; waits are slept
        kVirtual,  // Now() is a counter that waits advance at once
    };
    // The name the link gives the line in its messages.
    static constexpr const char* kLineName = "Simulated bus";
    // What the adapter's driver holds of bytes the link wrote and the wire
    // has not carried yet; a write beyond it waits, as on a real port.
    static constexpr std::size_t kTransmitQueueBytes = 4096;
    // What waits unread for the link before further bytes are lost (and
    // counted), as in a driver's receive queue.
    static constexpr std::size_t kReceiveQueueBytes = 64 * 1024;

    // Never a descriptor of the host: the link's token for this line.
    static constexpr int kLineToken = 0x7FFFFFF0;

    explicit SimulatedLine(Time time = Time::kVirtual, Echo echo = Echo::kExact);
    // Detaches the line if it is still attached.
    ~SimulatedLine() override;
    SimulatedLine(const SimulatedLine&) = delete;
    SimulatedLine& operator=(const SimulatedLine&) = delete;

    // The nodes and their answers. Change them between the link's calls.
    BusModel& Model() { return model_; }
    void SetModel(BusModel model) { model_ = std::move(model); }
    void SetEcho(Echo echo) { echo_ = echo; }
    Echo GetEcho() const { return echo_; }
    // The wire's time for one byte; zero carries everything at once.
    void SetByteTime(std::chrono::microseconds byteTime) { byteTime_ = byteTime; }
    // From the last byte of a request to the first byte of its answer (one
    // byte time unless set, as the simulator's peer answers).
    void SetAnswerDelay(std::chrono::microseconds delay) { answerDelay_ = delay; }
    // Applied to every answer of the nodes before it goes out (fault
    // injection: corrupt, cut short, add noise).
    void SetAnswerTransform(std::function<Bytes(const Bytes&)> transform) { answerTransform_ = std::move(transform); }
    // Puts bytes on the wire for the link, unasked, once the wire is free
    // (a frame from a node, garbage), paced like everything else.
    void Send(const Bytes& bytes);
    // Random bytes at about one per millisecond, over whatever else the
    // wire carries, while on.
    void SetNoise(bool on);
    // Traffic of the nodes without the host asking: every period the next
    // node of the model in turn (round robin) broadcasts its announcement,
    // once the wire is free. A period shorter
    // than a frame's wire time (11 bytes, 25.2 ms at 4800 baud) keeps the
    // wire full: about 40 frames a second. Zero (the default) stops it.
    void SetChatter(std::chrono::microseconds period);

    // The adapter unplugged: from now on reads say the line hung up and
    // writes fail, as a host's port does.
    void HangUp() { hungUp_ = true; }

    // Everything that crosses the bus, with the time its last bit left the
    // wire: the echo (or the host's own bytes when nothing is echoed), the
    // answers, chatter and noise, in time order. Called as the link's clock
    // passes the bytes, on the link's thread.
    using Tap = std::function<void(const std::uint8_t* bytes, std::size_t count, Clock::time_point at)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }

    // Makes this line the link's open port (the link's line seam and an
    // adopted port named kLineName, no real descriptor behind it), echo
    // expected when the adapter echoes exactly. Closes the link's earlier
    // port. The link's own close (BRENNIC_Close) or open of another port
    // ends the attachment as Detach does.
    void Attach();
    // Closes the link's port and gives the link the host's line back; a
    // port the link opened after Attach is left open.
    void Detach();
    bool Attached() const { return attached_ && &CurrentLineIo() == this; }

    // Time passed on this line's clock since it was made.
    Clock::duration Elapsed() { return Now() - start_; }
    // Bytes lost because the link left more than kReceiveQueueBytes unread.
    std::uint64_t DroppedBytes() const { return dropped_; }
    // Good frames the host wrote, in logical form (not kept with
    // KeepNoRecord, for lines that run for days).
    const std::vector<Bytes>& Frames() const { return frames_; }
    void KeepNoRecord() { keepRecord_ = false; }

    // The line seam.
    ssize_t Read(int fd, void* bytes, std::size_t count) override;
    ssize_t Write(int fd, const void* bytes, std::size_t count) override;
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
    Clock::time_point Now() override;
    void Sleep(std::chrono::milliseconds duration) override;

private:
    struct WireByte {
        Clock::time_point at;  // when it has fully crossed the wire
        std::uint8_t byte;
        bool toHost;  // returned to the link (the host's own bytes are not, without echo)
        bool tapped;  // shown to the tap (not the host's bytes behind a faulty echo)
    };

    // Moves the clock to at (sleeping in real time).
    void AdvanceTo(Clock::time_point at);
    // Makes what is due by now happen, in time order: frames given up,
    // chatter and noise; bytes that crossed go to the tap and the link.
    void CatchUp(Clock::time_point now);
    // The next moment at which anything happens on the line, if any.
    std::optional<Clock::time_point> NextEvent() const;
    // Bytes the link may still write before the driver's queue is full.
    std::size_t TransmitRoom(Clock::time_point now) const;
    // Puts bytes on the wire, the first one byte time after the wire is
    // free at or after from, then one every gap (the byte time unless
    // given); returns when the wire is free again.
    Clock::time_point Transmit(const Bytes& bytes, Clock::time_point from, bool toHost, bool tapped,
                               Clock::duration gap = Clock::duration::zero());
    void Insert(const WireByte& wireByte);
    void Accept(bool givingUp, Clock::time_point now);
    void Deliver(const WireByte& wireByte);
    void SendChatter(Clock::time_point at);
    Clock::duration AnswerDelay() const { return answerDelay_ ? *answerDelay_ : byteTime_; }

    Time time_;
    Echo echo_;
    BusModel model_;
    std::chrono::microseconds byteTime_;
    std::optional<std::chrono::microseconds> answerDelay_;
    std::function<Bytes(const Bytes&)> answerTransform_;
    Tap tap_;
    bool attached_ = false;
    bool hungUp_ = false;

    Clock::time_point start_;
    Clock::time_point virtualNow_;
    Clock::time_point wireFree_;         // when the wire can take the next byte
    std::deque<WireByte> wire_;          // on the wire, in time order
    std::deque<std::uint8_t> readable_;  // crossed, for the link to read
    Clock::time_point hostQueueEnd_;     // when the host's last byte crosses
    std::uint64_t dropped_ = 0;

    WireStreamParser parser_;
    std::deque<Clock::time_point> parsedTimes_;  // when each byte in the parser crossed

    bool noise_ = false;
    Clock::time_point nextNoise_ {};
    std::mt19937 random_ {20240611u};
    std::chrono::microseconds chatterPeriod_ {0};
    Clock::time_point nextChatter_ {};
    std::size_t chatterTurn_ = 0;

    bool keepRecord_ = true;
    std::vector<Bytes> frames_;
};

}  // namespace brennic::peer

#endif
