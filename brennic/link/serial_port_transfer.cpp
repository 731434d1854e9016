// The transfers of the serial link, the same on every host: one deadline per
// read request, a limit on writes and drains. They run on the line seam, so
// a scripted line in tests drives exactly this code.
#include "serial_port.h"

#include "line_io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace brennic {
namespace {

using Clock = LineIo::Clock;

Clock::time_point Now() { return CurrentLineIo().Now(); }

// Milliseconds left until deadline, rounded up so that a wait never turns
// into poll(0) while time remains; 0 once it has passed.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = deadline - Now();
    if (left <= Clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// Writes are not timed by the line itself, but a device that stops taking
// bytes (driver wedged) must not hold the caller forever: allow a second
// plus about three times what the bytes need at 4800 baud, counting at most
// a driver queue's worth (the kernel takes bytes long before they are sent).
int WriteLimitMs(std::size_t count) {
    return 1000 + static_cast<int>(std::min<std::size_t>(count, 4096) * 7);
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

void SerialPort::Adopt(int fd, const std::string& path, bool owned) {
    Close();
    fd_ = fd;
    borrowedLine_ = owned ? nullptr : &CurrentLineIo();
    marksLineErrors_ = false;
    path_ = path;
    lastError_.clear();
}

bool SerialPort::GiveLineBack() {
    // The line may have been replaced meanwhile: only this one goes.
    if (&CurrentLineIo() == borrowedLine_) SetLineIo(nullptr);
    borrowedLine_ = nullptr;
    fd_ = -1;
    return true;
}

std::size_t SerialPort::Read(std::uint8_t* bytes, std::size_t count, int timeoutMs) {
    if (fd_ < 0 || count == 0) return 0;
    const Clock::time_point deadline = Now() + std::chrono::milliseconds(timeoutMs);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = CurrentLineIo().Read(fd_, bytes + got, count - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            lastError_ = "the line of " + path_ + " hung up";
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            lastError_ = "reading " + path_ + ": " + std::strerror(errno);
            break;
        }
        const int waitMs = MillisecondsLeft(deadline);
        if (waitMs == 0) break;
        pollfd watch {fd_, POLLIN, 0};
        const int ready = CurrentLineIo().Poll(&watch, 1, waitMs);
        if (ready < 0 && errno != EINTR) break;
        // Without POLLIN a hang-up or error has nothing more to give.
        if (ready > 0 && (watch.revents & POLLIN) == 0) {
            lastError_ = "the line of " + path_ + " failed or hung up";
            break;
        }
    }
    return got;
}

std::size_t SerialPort::Write(const std::uint8_t* bytes, std::size_t count) {
    if (fd_ < 0 || count == 0) return 0;
    const Clock::time_point deadline = Now() + std::chrono::milliseconds(WriteLimitMs(count));
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = CurrentLineIo().Write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            lastError_ = "writing " + path_ + ": " + std::strerror(n == 0 ? EIO : errno);
            break;
        }
        const int waitMs = MillisecondsLeft(deadline);
        if (waitMs == 0) {
            lastError_ = "writing " + path_ + ": the device stopped taking bytes";
            break;
        }
        pollfd watch {fd_, POLLOUT, 0};
        const int ready = CurrentLineIo().Poll(&watch, 1, waitMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (watch.revents & POLLOUT) == 0) break;
    }
    return done;
}

void SerialPort::Discard(int silenceMs, int limitMs) {
    if (fd_ < 0) return;
    const Clock::time_point limit = Now() + std::chrono::milliseconds(limitMs);
    std::uint8_t scratch[256];
    for (;;) {
        const int left = MillisecondsLeft(limit);
        if (left == 0) return;
        pollfd watch {fd_, POLLIN, 0};
        const int ready = CurrentLineIo().Poll(&watch, 1, std::min(silenceMs, left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (watch.revents & POLLIN) == 0) return;
        const ssize_t n = CurrentLineIo().Read(fd_, scratch, sizeof scratch);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
    }
}

}  // namespace brennic
