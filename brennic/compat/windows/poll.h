/* What the serial link's line seam takes from POSIX <poll.h>, for Windows
 * hosts, where the system line emulates poll() on a communications handle
 * (link/line_io_windows.cpp). Only the link includes it. */
#ifndef BRENNIC_COMPAT_WINDOWS_POLL_H
#define BRENNIC_COMPAT_WINDOWS_POLL_H

#include <sys/types.h>

#if !defined(_WINSOCK2API_)
struct pollfd {
    int fd;
    short events;
    short revents;
};
#  define POLLIN 0x0001
#  define POLLOUT 0x0004
#  define POLLERR 0x0008
#  define POLLHUP 0x0010
#endif

typedef unsigned int nfds_t;

#endif
