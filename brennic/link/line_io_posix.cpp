// The POSIX host's line: the system calls themselves.
#include "line_io.h"

#include <unistd.h>

#include <thread>

namespace brennic {
namespace {

// Passes each call straight to the POSIX system call or the standard clock and sleep, so results
// and errno are the system's own.
class PosixLineIo final : public LineIo {
public:
    ssize_t Read(int fd, void* bytes, std::size_t count) override { return ::read(fd, bytes, count); }
    ssize_t Write(int fd, const void* bytes, std::size_t count) override { return ::write(fd, bytes, count); }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }
    Clock::time_point Now() override { return Clock::now(); }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

LineIo& SystemLineIo() {
    // One function-local static, built on first use and shared by every caller.
    static PosixLineIo line;
    return line;
}

}  // namespace brennic
