// The Windows host's line. The shared transfers expect POSIX manners: a read
// that takes only what has arrived (or says EAGAIN) and a poll() that waits
// for input. A communications handle has neither, so the queue is asked with
// ClearCommError first: a ReadFile then never waits longer than the port's
// read timeout, and waiting for input is a short sleep between looks.
//
// A port that marks line errors (MarkCommErrors) gets the marks the Linux
// host writes with PARMRK, made from the comm error flags: best effort, as
// the flags say that a break, a framing or a parity error came since the
// last look, not with which byte. The input is looked at every millisecond
// and read at once, so the queue rarely holds more than the byte that
// raised the flag, and the mark goes on the last byte read; a break takes
// the place of the 00 the UART reads for it, or comes after the bytes.
#include "line_io.h"
#include "line_marks.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace brennic {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

constexpr DWORD kLineErrorFlags = CE_FRAME | CE_RXPARITY;

class WindowsLineIo final : public LineIo {
public:
    void MarkErrors(int fd) {
        markedFd_ = fd;
        errors_ = 0;
        marked_.clear();
        markedAt_ = 0;
    }

    ssize_t Read(int fd, void* bytes, std::size_t count) override {
        if (fd == markedFd_) return ReadMarked(fd, static_cast<std::uint8_t*>(bytes), count);
        const HANDLE port = HandleOf(fd);
        const long long queued = BytesQueued(fd);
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
            const long long queued = BytesQueued(watch.fd);
            if (queued != 0 || MarksWaiting(watch.fd)) {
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

    // Bytes waiting in the driver's receive queue; -1 when the handle is
    // gone (an adapter unplugged) or is no communications device. Looking
    // clears the port's error flags: a marking port keeps them for the read.
    long long BytesQueued(int fd) {
        const HANDLE port = HandleOf(fd);
        DWORD errors = 0;
        COMSTAT status {};
        if (port == INVALID_HANDLE_VALUE || !::ClearCommError(port, &errors, &status)) return -1;
        if (fd == markedFd_) errors_ |= errors & (CE_BREAK | kLineErrorFlags);
        return status.cbInQue;
    }

    bool MarksWaiting(int fd) const {
        return fd == markedFd_ && (markedAt_ < marked_.size() || (errors_ & CE_BREAK) != 0);
    }

    ssize_t ReadMarked(int fd, std::uint8_t* bytes, std::size_t count) {
        if (markedAt_ == marked_.size()) {
            marked_.clear();
            markedAt_ = 0;
            const long long queued = BytesQueued(fd);
            if (queued < 0) return Failed(EIO);
            std::vector<std::uint8_t> raw(static_cast<std::size_t>(std::min<long long>(queued, 4096)));
            DWORD got = 0;
            if (!raw.empty() && !::ReadFile(HandleOf(fd), raw.data(), static_cast<DWORD>(raw.size()), &got, nullptr))
                return Failed(EIO);
            raw.resize(got);
            Mark(raw);
            if (marked_.empty()) return Failed(EAGAIN);
        }
        const std::size_t n = std::min(count, marked_.size() - markedAt_);
        std::memcpy(bytes, marked_.data() + markedAt_, n);
        markedAt_ += n;
        return static_cast<ssize_t>(n);
    }

    // The bytes read with the flags seen since the last read, as marks.
    // Flags of an error whose byte is not there yet wait for it.
    void Mark(const std::vector<std::uint8_t>& raw) {
        const bool lineBreak = (errors_ & CE_BREAK) != 0;
        const bool byteError = (errors_ & kLineErrorFlags) != 0 && !raw.empty();
        if (lineBreak || byteError) errors_ = 0;
        MarkBytesRead(raw.data(), raw.size(), lineBreak, byteError, marked_);
    }

    int markedFd_ = -1;
    DWORD errors_ = 0;                   // flags seen and not yet given as marks
    std::vector<std::uint8_t> marked_;   // marks made and not yet read
    std::size_t markedAt_ = 0;
};

WindowsLineIo& WindowsLine() {
    static WindowsLineIo line;
    return line;
}

}  // namespace

LineIo& SystemLineIo() { return WindowsLine(); }

void MarkCommErrors(int fd) { WindowsLine().MarkErrors(fd); }

}  // namespace brennic
