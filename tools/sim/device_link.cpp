/*
 * Make uses lstat to see what is at the path. It replaces only a symbolic link whose target begins
 * with /dev/pts/, then creates the new link and remembers its path and target. Remove, which the
 * destructor also calls, deletes the link only if it still points to that target, so a link
 * another simulator has since taken over is left in place.
 */
#include "device_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brennic::sim {
namespace {

// Where a symbolic link points, or empty when path is no symbolic link.
std::string LinkTarget(const std::string& path) {
    // readlink adds no terminator, so the length it returns builds the string. n <= 0 (not a link,
    // or an error) gives an empty target, which IsPseudoTerminalPath refuses.
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    return std::string(target, static_cast<std::size_t>(n));
}

bool IsPseudoTerminalPath(const std::string& target) { return target.rfind("/dev/pts/", 0) == 0; }

}  // namespace

bool DeviceLink::Make(const std::string& path, const std::string& device, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode) || !IsPseudoTerminalPath(LinkTarget(path))) {
            error = "cannot make the link " + path +
                    ": something that is not a link to a pseudo-terminal is there; choose another path";
            return false;
        }
        // ENOENT is accepted: the link may have gone between lstat and unlink.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = "cannot replace the link " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    // symlink() never replaces: whatever appeared meanwhile is kept.
    if (::symlink(device.c_str(), path.c_str()) != 0) {
        error = "cannot make the link " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    device_ = device;
    return true;
}

void DeviceLink::Remove() {
    if (path_.empty()) return;
    // The path is forgotten even when the link now points elsewhere, so a second Remove does
    // nothing.
    if (LinkTarget(path_) == device_) ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace brennic::sim
