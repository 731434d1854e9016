/*
 * Gives the scripted line its virtual clock. Deliver and Silence queue bytes with arrival times
 * taken from scriptTime_, which never falls behind now_. Read hands out only bytes whose time has
 * come. Poll moves now_ to the next arrival within its timeout, or to the timeout's end, so no
 * call waits for real. ScriptedLinkScope installs the line and adopts a null-device descriptor as
 * the open port, then closes the port and uninstalls the line.
 */
#include "scripted_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "brennic.h"
#include "link/serial_link.h"

namespace brennic::test {

ScriptedLine::ScriptedLine() : start_(Clock::now()), now_(start_), scriptTime_(start_) {}

void ScriptedLine::Deliver(const Bytes& bytes) {
    // Bytes scripted after the clock has moved on arrive from the present, not from the last
    // scripted moment.
    scriptTime_ = std::max(scriptTime_, now_);
    for (std::uint8_t byte : bytes) arrivals_.push_back({scriptTime_, byte});
}

void ScriptedLine::Deliver(const Bytes& bytes, std::chrono::microseconds byteTime) {
    scriptTime_ = std::max(scriptTime_, now_);
    for (std::uint8_t byte : bytes) {
        // With a byteTime of 2292 µs and three bytes at script time T, the bytes arrive at T+2292,
        // T+4584 and T+6876 µs.
        scriptTime_ += byteTime;
        arrivals_.push_back({scriptTime_, byte});
    }
}

void ScriptedLine::Silence(std::chrono::milliseconds duration) {
    scriptTime_ = std::max(scriptTime_, now_) + duration;
}

std::chrono::milliseconds ScriptedLine::Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
}

ssize_t ScriptedLine::Read(int, void* bytes, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(bytes);
    std::size_t got = 0;
    while (got < count && !arrivals_.empty() && arrivals_.front().at <= now_) {
        out[got++] = arrivals_.front().byte;
        arrivals_.pop_front();
    }
    // When no byte is due yet, the read looks like a nonblocking descriptor with nothing ready.
    if (got == 0) {
        errno = EAGAIN;
        return -1;
    }
    return static_cast<ssize_t>(got);
}

ssize_t ScriptedLine::Write(int, const void* bytes, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    if (keepWritten_) written_.insert(written_.end(), in, in + count);
    if (onWrite_) onWrite_(Bytes(in, in + count));
    return static_cast<ssize_t>(count);
}

int ScriptedLine::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
    for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
    // A negative timeout counts as zero, so the poll returns at once.
    const Clock::time_point limit = now_ + std::chrono::milliseconds(std::max(timeoutMs, 0));
    const bool wantsInput = count > 0 && (fds[0].events & POLLIN) != 0;
    // An arrival within the timeout advances the clock only up to that arrival, so the caller sees
    // part of its timeout spent.
    if (wantsInput && !arrivals_.empty() && arrivals_.front().at <= limit) {
        now_ = std::max(now_, arrivals_.front().at);
        fds[0].revents = POLLIN;
        return 1;
    }
    if (!wantsInput && count > 0) {  // writing: the line always takes bytes
        fds[0].revents = POLLOUT;
        return 1;
    }
    // When nothing is due, the whole timeout passes in virtual time.
    now_ = limit;
    return 0;
}

ScriptedLinkScope::ScriptedLinkScope(ScriptedLine& line, bool echoExpected) {
    SetLineIo(&line);
    // A real descriptor, so that closing the port behaves as usual.
#if defined(_WIN32)
    LinkAdoptLine(::open("NUL", O_RDWR), "scripted line", echoExpected);
#else
    LinkAdoptLine(::open("/dev/null", O_RDWR | O_CLOEXEC), "scripted line", echoExpected);
#endif
}

ScriptedLinkScope::~ScriptedLinkScope() {
    BRENNIC_Close();
    SetLineIo(nullptr);
}

}  // namespace brennic::test
