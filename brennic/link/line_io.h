// The few system calls the serial link makes once a port is open, behind one
// seam: the real ones by default, a scripted line in tests and fuzzing, so
// that everything above them (deadlines, reception, node list) runs as is.
#ifndef BRENNIC_LINK_LINE_IO_H
#define BRENNIC_LINK_LINE_IO_H

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>

namespace brennic {

class LineIo {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~LineIo() = default;
    virtual ssize_t Read(int fd, void* bytes, std::size_t count) = 0;
    virtual ssize_t Write(int fd, const void* bytes, std::size_t count) = 0;
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
    virtual Clock::time_point Now() = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The host's own line (line_io_posix.cpp, line_io_windows.cpp).
LineIo& SystemLineIo();
// The line in use: the system's unless a replacement was installed.
LineIo& CurrentLineIo();
// Installs a replacement (not owned); null restores the system's.
void SetLineIo(LineIo* line);

#ifdef _WIN32
// The Windows host's line gives the comm error flags of the port at fd
// inside what it reads, as the marks of line_marks.h (line_io_windows.cpp);
// -1 ends the marking.
void MarkCommErrors(int fd);
#endif

}  // namespace brennic

#endif
