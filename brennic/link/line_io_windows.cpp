// The Windows host's line. The shared transfers expect POSIX manners: a read
// that takes only what has arrived (or says EAGAIN) and a poll() that waits
// for input. A communications handle has neither, so the queue is asked with
// ClearCommError first: a ReadFile then never waits longer than the port's
// read timeout, and waiting for input is a short sleep between looks.
#include "line_io.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace brennic {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Bytes waiting in the driver's receive queue; -1 when the handle is gone
// (an adapter unplugged) or is no communications device.
long long BytesQueued(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status {};
    if (port == INVALID_HANDLE_VALUE || !::ClearCommError(port, &errors, &status)) return -1;
    return status.cbInQue;
}

class WindowsLineIo final : public LineIo {
public:
    ssize_t Read(int fd, void* bytes, std::size_t count) override {
        const HANDLE port = HandleOf(fd);
        const long long queued = BytesQueued(port);
        if (queued < 0) return Failed(EIO);
        if (queued == 0) return Failed(EAGAIN);
        const DWORD wanted = static_cast<DWORD>(std::min<unsigned long long>(count, static_cast<unsigned long long>(queued)));
        DWORD got = 0;
        if (!::ReadFile(port, bytes, wanted, &got, nullptr)) return Failed(EIO);
        return got > 0 ? static_cast<ssize_t>(got) : Failed(EAGAIN);
    }

    ssize_t Write(int fd, const void* bytes, std::size_t count) override {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 0x10000));
        if (!::WriteFile(HandleOf(fd), bytes, chunk, &done, nullptr)) return Failed(EIO);
        return static_cast<ssize_t>(done);
    }

    // One descriptor, as the transfers ask: writes are always ready (a
    // write blocks until the driver took the bytes); input is looked for
    // every millisecond until the timeout.
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
        if (count == 0) return 0;
        pollfd& watch = fds[0];
        watch.revents = 0;
        if ((watch.events & POLLIN) == 0) {
            watch.revents = POLLOUT;
            return 1;
        }
        const Clock::time_point limit = Now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            const long long queued = BytesQueued(HandleOf(watch.fd));
            if (queued != 0) {
                watch.revents = queued > 0 ? POLLIN : POLLERR;
                return 1;
            }
            if (Now() >= limit) return 0;
            ::Sleep(1);
        }
    }

    Clock::time_point Now() override { return Clock::now(); }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

private:
    static ssize_t Failed(int error) {
        errno = error;
        return -1;
    }
};

}  // namespace

LineIo& SystemLineIo() {
    static WindowsLineIo line;
    return line;
}

}  // namespace brennic
