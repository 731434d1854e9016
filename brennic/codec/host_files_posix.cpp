// The POSIX host's file system: /proc for the program's path, open(2) with
// O_NONBLOCK so that special files cannot hold a read.
#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace brennic {

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the length n builds the string; one byte of the buffer
    // is kept spare. On failure the working directory "." stands in.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string full(path, static_cast<std::size_t>(n));
    const std::size_t slash = full.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/opt/tool/bin/app" this gives "/opt/tool/bin"; a program at "/app" gives an empty
    // string.
    return full.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, which gives the empty result.
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool StampRegularFile(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    // stat follows links, so a link to a regular file is stamped with its target's device, inode
    // and times.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    stamp.device = info.st_dev;
    stamp.identity = info.st_ino;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return true;
}

bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::uint64_t& size) {
    if (path.empty()) return false;
    // O_NONBLOCK so that a FIFO without a writer cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The type is tested on the open descriptor, not on the path, so the file read is the one that
    // was tested.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular) {
        size = static_cast<std::uint64_t>(info.st_size);
        bytes.resize(size < limit ? static_cast<std::size_t>(size) : limit);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A file that shrinks after fstat ends the loop early on a zero read, and the resize
            // below keeps only what arrived. size still reports what fstat saw.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return regular;
}

}  // namespace brennic
