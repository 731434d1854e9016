/*
 * Creates a pseudo-terminal pair, makes the master side raw and non-blocking, and holds its own
 * descriptor on the slave so the device stays usable between listeners. Write pushes bytes into
 * the master only after Open has set it, and the destructor closes whichever descriptors were
 * opened.
 */
#include "tap_line.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brennic::sim {

TapLine::~TapLine() {
    if (master_ >= 0) ::close(master_);
    if (slaveHold_ >= 0) ::close(slaveHold_);
}

bool TapLine::Open(std::string& error) {
    // On any failure below, master_ may already be valid; the destructor closes it.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("cannot create the tap's pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    devicePath_ = name;
    termios raw {};
    if (::tcgetattr(master_, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slaveHold_ < 0) {
        error = "cannot open " + devicePath_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void TapLine::Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0 && master_ >= 0) {
        const ssize_t n = ::write(master_, bytes, count);
        // A write interrupted by a signal is retried with the same bytes.
        if (n < 0 && errno == EINTR) continue;
        // Any other error, including EAGAIN when the buffer is full, drops the remaining bytes.
        if (n <= 0) return;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

}  // namespace brennic::sim
