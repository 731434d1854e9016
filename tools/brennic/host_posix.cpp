// What the command-line tool asks of a POSIX host.
#include "host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>

namespace brennic::cli {
namespace {

namespace fs = std::filesystem;

// The first line of the file without its newline; empty when the file is missing or unreadable,
// because getline on a failed stream leaves line empty.
std::string ReadLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// USB attributes sit on an ancestor of the tty's device folder.
std::string UsbDescription(const std::string& ttyName) {
    std::error_code ec;
    // canonical follows the class entry's device link into the device tree, so that parent_path
    // climbs real ancestors; an error in ec ends the loop with an empty result.
    fs::path device = fs::canonical(fs::path("/sys/class/tty") / ttyName / "device", ec);
    // At most six levels up and never past the root; the first ancestor with an idVendor file
    // describes the port, as "usb vendor:product maker product, serial S".
    for (int up = 0; !ec && up < 6 && device.has_parent_path() && device != device.root_path(); ++up) {
        if (fs::exists(device / "idVendor", ec)) {
            std::string text = "usb " + ReadLine(device / "idVendor") + ":" + ReadLine(device / "idProduct");
            const std::string maker = ReadLine(device / "manufacturer");
            const std::string product = ReadLine(device / "product");
            const std::string serial = ReadLine(device / "serial");
            // With no maker only " product" is added; with neither, nothing follows the ids.
            if (!maker.empty() || !product.empty()) text += " " + maker + (maker.empty() ? "" : " ") + product;
            if (!serial.empty()) text += ", serial " + serial;
            return text;
        }
        device = device.parent_path();
    }
    return {};
}

std::string ByIdName(const std::string& devicePath) {
    std::error_code ec;
    // A missing folder sets ec and gives an empty loop; the match is with devicePath as written,
    // so only a name resolving to exactly that path counts, and the first one found wins.
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/serial/by-id", ec)) {
        std::error_code ignored;
        if (fs::canonical(entry.path(), ignored) == fs::path(devicePath)) return entry.path().string();
    }
    return {};
}

}  // namespace

bool PortExists(const std::string& devicePath) {
    struct stat info {};
    return ::stat(devicePath.c_str(), &info) == 0;
}

std::string PortDetails(const std::string& devicePath) {
    std::string details = UsbDescription(fs::path(devicePath).filename().string());
    const std::string byId = ByIdName(devicePath);
    if (!byId.empty()) details += (details.empty() ? "" : "  ") + byId;
    return details;
}

void LocalTime(std::time_t seconds, std::tm& local) { localtime_r(&seconds, &local); }

int OpenForWriting(const std::string& path, int creationFlags) {
    // Mode 0666 applies only when the flags create the file, and the process umask trims it.
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | creationFlags, 0666);
}

int ProcessId() { return static_cast<int>(::getpid()); }

void TakePermissionsOf(const std::string& path, int fd) {
    struct stat info {};
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type; when
    // path cannot be stat'ed, fd keeps its creation mode.
    if (::stat(path.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
}

// A descriptor that cannot be synced (EINVAL) or lies on a read-only file system (EROFS) counts as
// written.
bool SyncToDisk(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace, std::string& error) {
    if (replace) {
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        error = std::strerror(errno);
        return false;
    }
    // link() never replaces; a folder that takes no hard links gets a
    // rename after a last look, which is as close as it allows.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // link failed for a reason other than an existing target; lstat looks for anything at to, a
    // dangling link included, before falling back to rename.
    if (errno != EEXIST) {
        struct stat info {};
        if (::lstat(to.c_str(), &info) != 0) {
            if (::rename(from.c_str(), to.c_str()) == 0) return true;
            error = std::strerror(errno);
            return false;
        }
        errno = EEXIST;  // there after all
    }
    error = errno == EEXIST ? to + " appeared in the meantime and is kept" : std::strerror(errno);
    return false;
}

void OnStopRequest(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // sa_flags stays 0, so SA_RESTART is not set and a read blocked when the signal comes fails
    // with EINTR.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // a closed terminal, too, ends in order
}

}  // namespace brennic::cli
