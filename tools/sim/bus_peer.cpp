/*
 * Runs a pseudo-terminal's master side on one background thread that plays an adapter and its
 * nodes. Each round of Run reads the current state under mutex_, waits in poll on the master and
 * an eventfd, and hands what it reads to OnInput. OnInput echoes the bytes, feeds the parser and
 * lets Accept turn whole frames into queued echoes and node replies. WriteDue then writes whatever
 * queued bytes are due, and WriteNoise adds noise. The public methods change the same state under
 * mutex_ and call Wake when the thread must recompute its wait. The Wait methods sleep on
 * changed_, which Accept, WriteDue and the hang-up notify.
 */
#include "bus_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace brennic::peer {
namespace {

using Clock = std::chrono::steady_clock;

// An unfinished frame that sees no byte for this long is given up byte by
// byte: the library writes a frame in one go, so a lone byte in front (the
// echo probe) must not hold back the frame behind it for good.
constexpr int kIdleGiveUpMs = 20;
// Longest single wait in poll, so changes made without Wake (SetEcho, SetByteTime, StopNoise) take
// effect within this many milliseconds.
constexpr int kMaxPollMs = 10;

// Rounds up, so the wait never ends before the deadline: 0.3 ms left gives 1, not 0, which would
// make poll return at once and the loop spin.
int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
    if (when <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

// Echo and noise are lost on a full line, as they would be on a real one.
void WriteOrLose(int fd, const std::uint8_t* bytes, std::size_t count) {
    // A short write is not completed either: the rest of the bytes is gone as well.
    if (fd >= 0 && ::write(fd, bytes, count) < 0) return;
}

}  // namespace

// ---- Peer ------------------------------------------------------------------

BusPeer::BusPeer(Echo echo) : echo_(echo) {
    // On any failure up to the thread start, the descriptors are closed and ready_ stays false, so
    // no thread runs and DevicePath may be empty.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        CloseMaster();
        return;
    }
    devicePath_ = name;
    // Termios calls on the master reach the slave: nothing is echoed or
    // translated on the line before the library configures it.
    termios raw {};
    if (::tcgetattr(master_, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // With no slave descriptor open, the master reports hang-up whenever the library has the
    // device closed; this one keeps the slave open between the library's close and its next open.
    slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Lets other threads end the poll in Run early; Wake adds to its counter and Run reads it
    // back.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (slaveHold_ < 0 || wake_ < 0) {
        CloseMaster();
        return;
    }
    // Set only once every descriptor is valid, and just before the thread starts, so Ready() means
    // a running peer.
    ready_ = true;
    thread_ = std::thread(&BusPeer::Run, this);
}

// stop_ is set under the lock and followed by Wake, so the thread sees it on its next round
// instead of after a full poll timeout.
BusPeer::~BusPeer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    Wake();
    // Joined before the descriptors close, so the thread never polls or writes a closed
    // descriptor; on a failed construction no thread exists and joinable() is false.
    if (thread_.joinable()) thread_.join();
    CloseMaster();
    if (wake_ >= 0) ::close(wake_);
}

// Used on failed construction, on the timed hang-up and in the destructor; setting -1 makes
// repeated calls harmless, and every user checks master_ >= 0.
void BusPeer::CloseMaster() {
    if (master_ >= 0) ::close(master_);
    if (slaveHold_ >= 0) ::close(slaveHold_);
    master_ = -1;
    slaveHold_ = -1;
}

void BusPeer::Wake() {
    if (wake_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

// Takes effect for the next bytes read; bytes already queued keep the echo they were given.
void BusPeer::SetEcho(Echo echo) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = echo;
}

// Enqueue fixes each byte's due time when it is queued, so a new byte time paces only bytes queued
// afterwards.
void BusPeer::SetByteTime(std::chrono::microseconds byteTime) {
    std::lock_guard<std::mutex> lock(mutex_);
    byteTime_ = byteTime;
}

// The transform runs inside Accept with mutex_ held, so it must not call back into this BusPeer:
// the mutex is not recursive and the call would deadlock.
void BusPeer::SetReplyTransform(std::function<Bytes(const Bytes&)> transform) {
    std::lock_guard<std::mutex> lock(mutex_);
    replyTransform_ = std::move(transform);
}

void BusPeer::AddNode(const Node& node) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_.AddNode(node);
}

// Everything set up before through AddNode, Answer, NodeAnswer or JoinGroup is replaced with it.
void BusPeer::SetModel(BusModel model) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_ = std::move(model);
}

void BusPeer::Answer(std::uint8_t msg, Reply reply, std::optional<std::uint32_t> destination) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_.Answer(msg, std::move(reply), destination);
}

void BusPeer::NodeAnswer(std::uint32_t address, std::uint8_t msg, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_.NodeAnswer(address, msg, std::move(reply));
}

void BusPeer::JoinGroup(std::uint32_t address, std::uint32_t groupIndex) {
    std::lock_guard<std::mutex> lock(mutex_);
    model_.JoinGroup(address, groupIndex);
}

// Subject to the queue limit like every other output. Wake makes a chunk that is due now go out
// without waiting for the current poll to time out.
void BusPeer::Send(Bytes bytes, int byteGapMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Enqueue(bytes, byteGapMs);
    }
    Wake();
}

void BusPeer::StartNoise() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        noise_ = true;
    }
    Wake();
}

// No Wake is needed: while noise is on, the poll waits only 1 ms.
void BusPeer::StopNoise() {
    std::lock_guard<std::mutex> lock(mutex_);
    noise_ = false;
}

// A later call replaces the deadline. Once hung up, the master stays closed for the life of this
// peer.
void BusPeer::HangUpAfter(int delayMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hangUpAt_ = Clock::now() + std::chrono::milliseconds(delayMs);
    }
    Wake();
}

// Locked because the thread closes master_ at hang-up; false from then on.
bool BusPeer::LineSettings(termios& settings) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return master_ >= 0 && ::tcgetattr(master_, &settings) == 0;
}

// Copies under the lock: the caller gets a snapshot that the thread can keep appending to.
Bytes BusPeer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<Bytes> BusPeer::Frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

// Returns the predicate's value, so a count reached just as time runs out still gives true. After
// KeepNoRecord, received_ and frames_ no longer grow, so a count above their size can only time
// out.
bool BusPeer::WaitForBytes(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= count; });
}

bool BusPeer::WaitForFrames(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= count; });
}

// Also true after a hang-up, which empties the queue.
bool BusPeer::WaitUntilSent(int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return outgoing_.empty(); });
}

// Checked only when bytes are queued: lowering the limit drops none of the bytes already waiting.
void BusPeer::SetQueueLimit(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    queueLimit_ = bytes;
}

std::uint64_t BusPeer::DroppedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void BusPeer::KeepNoRecord() {
    std::lock_guard<std::mutex> lock(mutex_);
    keepRecord_ = false;
}

// Cuts the tail, not the head. Example: limit 64, 60 bytes waiting, 10 arrive: room is 4, the
// first 4 are queued and 6 are counted as dropped.
void BusPeer::Enqueue(const Bytes& whole, int byteGapMs) {
    const std::size_t room = queueLimit_ > outgoingBytes_ ? queueLimit_ - outgoingBytes_ : 0;
    const Bytes kept = whole.size() > room ? Bytes(whole.begin(), whole.begin() + room) : Bytes();
    const Bytes& bytes = whole.size() > room ? kept : whole;
    dropped_ += whole.size() - bytes.size();
    outgoingBytes_ += bytes.size();
    const Clock::time_point now = Clock::now();
    // A byte can go no faster than the line allows.
    const Clock::duration gap = byteGapMs > 0 ? Clock::duration(std::chrono::milliseconds(byteGapMs))
                                              : Clock::duration(byteTime_);
    // What follows bytes still waiting starts once the last of them is on the
    // line, a byte time after it goes out, as a node's answer after the echo.
    Clock::time_point due = outgoing_.empty() ? now : std::max(now, outgoing_.back().due + Clock::duration(byteTime_));
    // Without pacing and without a slow-line gap, the block goes out as one write. Otherwise each
    // byte becomes its own entry, due one gap after the one before it: with a 2292 us byte time,
    // at t, t+2292 us and so on.
    if (gap == Clock::duration::zero()) {
        if (!bytes.empty()) outgoing_.push_back({due, bytes});
        return;
    }
    for (std::uint8_t byte : bytes) {
        outgoing_.push_back({due, Bytes {byte}});
        due += gap;
    }
}

// Only the changed echo returns bytes the parser passed over, each with bit 0 flipped (0x41 comes
// back as 0x40). An exact echo already returned them in OnInput, and no echo returns nothing.
void BusPeer::PassOver(const Bytes& loose) {
    if (echo_ != Echo::kChanged || loose.empty()) return;
    Bytes altered = loose;
    for (std::uint8_t& byte : altered) byte ^= 0x01;
    Enqueue(altered, 0);
}

// Drains every finished frame. Skipped bytes are queued before the frame they precede, and each
// frame's echo before its replies, so the queue keeps the order of the wire.
void BusPeer::Accept(bool givingUp) {
    Bytes skipped;
    for (;;) {
        std::optional<Bytes> frame = givingUp ? parser_.NextGivingUp(skipped) : parser_.Next(skipped);
        PassOver(skipped);
        skipped.clear();
        if (!frame) break;
        Bytes logical = FlipBody(*frame);
        if (echo_ == Echo::kChanged) Enqueue(ChangedEcho(*frame), 0);
        for (const Reply& reply : model_.Respond(logical)) {
            Enqueue(replyTransform_ ? replyTransform_(reply.bytes) : reply.bytes, reply.byteGapMs);
        }
        if (keepRecord_) frames_.push_back(std::move(logical));
    }
    // Notifies even when no frame was found, because received_ may have grown for WaitForBytes.
    changed_.notify_all();
}

// lastInput_ restarts the idle time after which Run gives up an unfinished frame.
void BusPeer::OnInput(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keepRecord_) received_.insert(received_.end(), bytes, bytes + count);
    lastInput_ = Clock::now();
    // An adapter returns what it hears at once, before any node can answer.
    if (echo_ == Echo::kExact) {
        // With pacing, the echo joins the queue, behind bytes already waiting and at line speed,
        // and the tap sees it only when WriteDue writes it. Without pacing, it is written here at
        // once, ahead of anything queued.
        if (byteTime_.count() > 0) {
            Enqueue(Bytes(bytes, bytes + count), 0);
        } else {
            WriteOrLose(master_, bytes, count);
            if (tap_) tap_(bytes, count);
        }
    } else if (echo_ == Echo::kNone && tap_) {
        tap_(bytes, count);  // on the bus all the same, only not returned
    }
    // Fed after the echo is queued, so replies that Accept queues follow the echo.
    parser_.Feed(bytes, count);
    Accept(false);
}

void BusPeer::WriteDue() {
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    bool wrote = false;
    // Stops at the first entry not yet due; entries behind it are due later still, because Enqueue
    // only appends later times.
    while (!outgoing_.empty() && outgoing_.front().due <= now && master_ >= 0) {
        Bytes& bytes = outgoing_.front().bytes;
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n <= 0) break;  // the line is full: try again on the next round
        // The tap sees only the n bytes that were written, that is, what left on the line.
        if (tap_) tap_(bytes.data(), static_cast<std::size_t>(n));
        wrote = true;
        outgoingBytes_ -= static_cast<std::size_t>(n);
        // The unwritten rest stays at the front with its due time, so the next round retries it
        // first.
        if (static_cast<std::size_t>(n) < bytes.size()) {
            bytes.erase(bytes.begin(), bytes.begin() + n);
            break;
        }
        outgoing_.pop_front();
    }
    // After a hang-up nothing can be written, so the queue is emptied, which releases
    // WaitUntilSent.
    if (master_ < 0) DropOutgoing();
    if (wrote || outgoing_.empty()) changed_.notify_all();
}

void BusPeer::DropOutgoing() {
    outgoing_.clear();
    outgoingBytes_ = 0;
}

void BusPeer::SetTap(std::function<void(const std::uint8_t*, std::size_t)> tap) {
    std::lock_guard<std::mutex> lock(mutex_);
    tap_ = std::move(tap);
}

// Two bytes each round of Run; noise skips the queue, the pacing and the queue limit. Because the
// generator has a constant seed, the noise is the same on every run.
void BusPeer::WriteNoise() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!noise_ || master_ < 0) return;
    std::uint8_t bytes[2];
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random_());
    WriteOrLose(master_, bytes, sizeof bytes);
    if (tap_) tap_(bytes, sizeof bytes);
}

// Reads at most 512 bytes a round; longer input arrives over several rounds, and the parser keeps
// the unfinished part.
void BusPeer::Run() {
    std::uint8_t buffer[512];
    for (;;) {
        int timeoutMs = kMaxPollMs;
        int master = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            const Clock::time_point now = Clock::now();
            // Waiters are notified so that WaitUntilSent sees the emptied queue.
            if (hangUpAt_ && *hangUpAt_ <= now) {
                CloseMaster();
                hungUp_ = true;
                hangUpAt_.reset();
                DropOutgoing();
                changed_.notify_all();
            }
            // Example: a lone byte followed by 20 ms of silence is passed over, and a frame behind
            // it is freed.
            if (parser_.HasPending() && now - lastInput_ >= std::chrono::milliseconds(kIdleGiveUpMs))
                Accept(true);
            // The wait ends at the earliest of these: the next due byte, the hang-up deadline or
            // the idle give-up, and never later than kMaxPollMs.
            if (!outgoing_.empty()) timeoutMs = std::min(timeoutMs, MillisecondsUntil(outgoing_.front().due, now));
            if (hangUpAt_) timeoutMs = std::min(timeoutMs, MillisecondsUntil(*hangUpAt_, now));
            if (parser_.HasPending())
                timeoutMs = std::min(timeoutMs, MillisecondsUntil(lastInput_ + std::chrono::milliseconds(kIdleGiveUpMs), now));
            if (noise_) timeoutMs = 1;
            // Copied under the lock so that poll can run without it; after a hang-up this is -1,
            // and poll ignores a negative descriptor.
            master = master_;
        }
        // At least 1 ms: a full line must not turn waiting into spinning.
        pollfd watch[2] = {{master, POLLIN, 0}, {wake_, POLLIN, 0}};
        ::poll(watch, 2, std::max(timeoutMs, 1));
        // Reading the counter resets it; otherwise the eventfd would stay readable and every later
        // poll would return at once.
        if (watch[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        }
        if (master >= 0 && (watch[0].revents & POLLIN)) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) OnInput(buffer, static_cast<std::size_t>(n));
        } else if (master >= 0 && (watch[0].revents & (POLLHUP | POLLERR))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Runs after the read, so replies due now to frames just read go out in the same round.
        WriteDue();
        WriteNoise();
    }
}

}  // namespace brennic::peer
