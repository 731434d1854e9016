#include "simulated_line.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "brennic.h"
#include "link/serial_link.h"

namespace brennic::peer {
namespace {

using Clock = LineIo::Clock;

// An unfinished frame that sees no byte for this long is given up byte by
// byte, as the simulator's peer does: a lone byte in front (the echo probe)
// must not hold back the frame behind it for good.
constexpr std::chrono::milliseconds kIdleGiveUp {20};
constexpr std::chrono::milliseconds kNoiseGap {1};

}  // namespace

SimulatedLine::SimulatedLine(Time time, Echo echo)
    : time_(time), echo_(echo), byteTime_(kWireByteTime), start_(Clock::now()), virtualNow_(start_),
      wireFree_(start_), hostQueueEnd_(start_) {}

SimulatedLine::~SimulatedLine() { Detach(); }

void SimulatedLine::Attach() {
    BRENNIC_Close();  // an earlier port, and the line it borrowed, go first
    SetLineIo(this);
    // What the link's open would conclude from its probe: only an exact
    // echo returns the probe byte as it went. Closing the port, or opening
    // another one, gives the host's line back.
    LinkAdoptLine(kLineToken, kLineName, echo_ == Echo::kExact, false);
    attached_ = true;
}

void SimulatedLine::Detach() {
    if (!attached_) return;
    attached_ = false;
    // Once the link closed the port or opened another, the line is no
    // longer its own, and that port is left alone.
    if (&CurrentLineIo() != this) return;
    BRENNIC_Close();
    SetLineIo(nullptr);
}

void SimulatedLine::Send(const Bytes& bytes) {
    const Clock::time_point now = Now();
    CatchUp(now);
    Transmit(bytes, now, true, true);
}

void SimulatedLine::SetNoise(bool on) {
    if (on && !noise_) nextNoise_ = Now() + kNoiseGap;
    noise_ = on;
}

void SimulatedLine::SetChatter(std::chrono::microseconds period) {
    chatterPeriod_ = std::max(period, std::chrono::microseconds::zero());
    nextChatter_ = Now() + chatterPeriod_;
}

Clock::time_point SimulatedLine::Now() { return time_ == Time::kReal ? Clock::now() : virtualNow_; }

void SimulatedLine::AdvanceTo(Clock::time_point at) {
    if (time_ == Time::kReal) {
        std::this_thread::sleep_until(at);
    } else if (at > virtualNow_) {
        virtualNow_ = at;
    }
}

void SimulatedLine::Sleep(std::chrono::milliseconds duration) {
    AdvanceTo(Now() + duration);
    CatchUp(Now());
}

ssize_t SimulatedLine::Read(int, void* bytes, std::size_t count) {
    CatchUp(Now());
    if (hungUp_) return 0;
    if (readable_.empty()) {
        errno = EAGAIN;
        return -1;
    }
    const std::size_t n = std::min(count, readable_.size());
    std::copy_n(readable_.begin(), n, static_cast<std::uint8_t*>(bytes));
    readable_.erase(readable_.begin(), readable_.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<ssize_t>(n);
}

std::size_t SimulatedLine::TransmitRoom(Clock::time_point now) const {
    if (byteTime_.count() <= 0 || hostQueueEnd_ <= now) return kTransmitQueueBytes;
    const auto queued = static_cast<std::size_t>((hostQueueEnd_ - now + byteTime_ - Clock::duration(1)) / byteTime_);
    return queued >= kTransmitQueueBytes ? 0 : kTransmitQueueBytes - queued;
}

ssize_t SimulatedLine::Write(int, const void* bytes, std::size_t count) {
    const Clock::time_point now = Now();
    CatchUp(now);
    if (hungUp_) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(count, TransmitRoom(now));
    if (count > 0 && n == 0) {
        errno = EAGAIN;
        return -1;
    }
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // An exact echo is the host's bytes as the wire carries them; a faulty
    // one is made of the frames found in them (Accept).
    const Clock::time_point start = std::max(now, wireFree_);
    for (std::size_t i = 0; i < n; ++i) {
        const Clock::time_point at = start + byteTime_ * static_cast<int>(i + 1);
        Insert({at, in[i], echo_ == Echo::kExact, echo_ != Echo::kChanged});
        parsedTimes_.push_back(at);
    }
    if (n > 0) {
        wireFree_ = hostQueueEnd_ = start + byteTime_ * static_cast<int>(n);
        parser_.Feed(in, n);
        Accept(false, now);
    }
    return static_cast<ssize_t>(n);
}

int SimulatedLine::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
    for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
    const Clock::time_point limit = Now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const Clock::time_point now = Now();
        CatchUp(now);
        if (count > 0) {
            pollfd& watch = fds[0];
            if (hungUp_) watch.revents |= POLLHUP;
            if ((watch.events & POLLIN) != 0 && !readable_.empty()) watch.revents |= POLLIN;
            if ((watch.events & POLLOUT) != 0 && TransmitRoom(now) > 0) watch.revents |= POLLOUT;
            if (watch.revents != 0) return 1;
        }
        if (now >= limit) return 0;
        const std::optional<Clock::time_point> next = NextEvent();
        AdvanceTo(next ? std::min(*next, limit) : limit);
    }
}

std::optional<Clock::time_point> SimulatedLine::NextEvent() const {
    std::optional<Clock::time_point> next;
    auto consider = [&next](Clock::time_point at) { next = next ? std::min(*next, at) : at; };
    if (!wire_.empty()) consider(wire_.front().at);
    if (parser_.HasPending()) consider(hostQueueEnd_ + kIdleGiveUp);
    if (chatterPeriod_.count() > 0) consider(nextChatter_);
    if (noise_) consider(nextNoise_);
    return next;
}

void SimulatedLine::CatchUp(Clock::time_point now) {
    enum class Event { kNone, kGiveUp, kChatter, kNoise };
    for (;;) {
        Event event = Event::kNone;
        Clock::time_point when = now;
        auto consider = [&](Event kind, Clock::time_point at) {
            if (at <= when && (event == Event::kNone || at < when)) {
                event = kind;
                when = at;
            }
        };
        if (parser_.HasPending()) consider(Event::kGiveUp, hostQueueEnd_ + kIdleGiveUp);
        if (chatterPeriod_.count() > 0) consider(Event::kChatter, nextChatter_);
        if (noise_) consider(Event::kNoise, nextNoise_);
        // What crossed before the event reaches the link first.
        while (!wire_.empty() && wire_.front().at <= when) {
            Deliver(wire_.front());
            wire_.pop_front();
        }
        switch (event) {
        case Event::kNone: return;
        case Event::kGiveUp: Accept(true, when); break;
        case Event::kChatter: SendChatter(when); break;
        case Event::kNoise:
            Insert({when, static_cast<std::uint8_t>(random_()), true, true});
            nextNoise_ += kNoiseGap;
            break;
        }
    }
}

void SimulatedLine::Deliver(const WireByte& wireByte) {
    if (wireByte.tapped && tap_) tap_(&wireByte.byte, 1, wireByte.at);
    if (!wireByte.toHost) return;
    if (readable_.size() >= kReceiveQueueBytes) {
        ++dropped_;
        return;
    }
    readable_.push_back(wireByte.byte);
}

void SimulatedLine::Insert(const WireByte& wireByte) {
    // Nearly always at the end: the wire's own bytes come in order.
    auto place = wire_.end();
    while (place != wire_.begin() && std::prev(place)->at > wireByte.at) --place;
    wire_.insert(place, wireByte);
}

Clock::time_point SimulatedLine::Transmit(const Bytes& bytes, Clock::time_point from, bool toHost, bool tapped,
                                          Clock::duration gap) {
    if (gap == Clock::duration::zero()) gap = byteTime_;
    Clock::time_point at = std::max(from, wireFree_) + Clock::duration(byteTime_);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) at += gap;
        Insert({at, bytes[i], toHost, tapped});
    }
    if (!bytes.empty()) wireFree_ = at;
    return wireFree_;
}

void SimulatedLine::Accept(bool givingUp, Clock::time_point now) {
    Bytes skipped;
    for (;;) {
        std::optional<Bytes> frame = givingUp ? parser_.NextGivingUp(skipped) : parser_.Next(skipped);
        // Bytes that are no frame (the echo probe): a faulty adapter returns
        // them with bit 0 flipped.
        for (std::uint8_t byte : skipped) {
            if (echo_ == Echo::kChanged)
                Insert({std::max(parsedTimes_.front(), now), static_cast<std::uint8_t>(byte ^ 0x01), true, true});
            parsedTimes_.pop_front();
        }
        skipped.clear();
        if (!frame) return;
        const Bytes changed = echo_ == Echo::kChanged ? ChangedEcho(*frame) : Bytes();
        Clock::time_point end = now;
        for (std::size_t i = 0; i < frame->size(); ++i) {
            end = std::max(parsedTimes_.front(), now);
            if (echo_ == Echo::kChanged) Insert({end, changed[i], true, true});
            parsedTimes_.pop_front();
        }
        Bytes logical = FlipBody(*frame);
        for (const Reply& reply : model_.Respond(logical)) {
            const Clock::duration gap = reply.byteGapMs > 0
                                            ? Clock::duration(std::chrono::milliseconds(reply.byteGapMs))
                                            : Clock::duration::zero();
            Transmit(answerTransform_ ? answerTransform_(reply.bytes) : reply.bytes, end + AnswerDelay(), true, true,
                     gap);
        }
        if (keepRecord_) frames_.push_back(std::move(logical));
    }
}

void SimulatedLine::SendChatter(Clock::time_point at) {
    const std::vector<Node>& nodes = model_.Nodes();
    Clock::time_point start = std::max(at, wireFree_);
    if (!nodes.empty()) {
        const Node& node = nodes[chatterTurn_++ % nodes.size()];
        Transmit(Readdressed(NodeAnnouncement(node.address, node.type), kBroadcastAddress), at, true, true);
    }
    // The next node speaks a period after this one began: no backlog builds
    // up when the period is shorter than a frame.
    nextChatter_ = start + chatterPeriod_;
}

}  // namespace brennic::peer
