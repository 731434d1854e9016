// The Linux host layer of the serial link: termios, poll and sysfs.
#include "serial_port.h"

#include "line_io.h"
#include "serial_ports_sysfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace brennic {
namespace {

std::string ErrorHint(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return " (add your user to the dialout group)";
    case EBUSY: return " (another program holds the port)";
    default: return {};
    }
}

// Marking errors: parity checked, and a byte with a parity or framing
// error, or a break, reported in the stream with PARMRK's marks rather than
// dropped, passed on as it is, or turned into a signal.
constexpr tcflag_t kMarkingOn = INPCK | PARMRK;
constexpr tcflag_t kMarkingOff = IGNPAR | IGNBRK | BRKINT;

// True when the settings the bus depends on are in place. Parity is left
// out: a pseudo-terminal has no parity bit and drops it silently.
bool LineSettingsHold(const termios& t, bool markLineErrors) {
    const tcflag_t marking = markLineErrors ? kMarkingOn : 0;
    return cfgetospeed(&t) == B4800 && cfgetispeed(&t) == B4800 && (t.c_cflag & CSIZE) == CS8 &&
           (t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL) && (t.c_cflag & (CRTSCTS | CSTOPB)) == 0 &&
           (t.c_iflag & (IXON | IXOFF | INPCK | ISTRIP | ICRNL | INLCR | IGNCR | PARMRK)) == marking &&
           (!markLineErrors || (t.c_iflag & kMarkingOff) == 0) && (t.c_oflag & OPOST) == 0 &&
           (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
}

}  // namespace

bool SerialPort::Fail(const char* step, int error) {
    lastError_ = std::string(step) + " " + path_ + ": " + std::strerror(error) + ErrorHint(error);
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

bool SerialPort::Open(const std::string& path, bool markLineErrors) {
    Close();
    path_ = path;
    marksLineErrors_ = markLineErrors;
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot open", errno);
    // The lock comes first so that a port held elsewhere is left untouched;
    // TIOCEXCL alone does not stop root, the advisory lock does.
    // A lock held elsewhere means the port is busy, whoever holds it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return Fail("cannot open", errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd_, TIOCEXCL) != 0) return Fail("cannot take exclusive use of", errno);
    if (!Configure()) return false;
    if (::tcflush(fd_, TCIOFLUSH) != 0) return Fail("cannot purge", errno);
    lastError_.clear();
    return true;
}

bool SerialPort::Configure() {
    termios settings {};
    if (::tcgetattr(fd_, &settings) != 0) return Fail("cannot read the line settings of", errno);
    ::cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK | IGNPAR);
    if (marksLineErrors_) {
        settings.c_iflag &= ~kMarkingOff;
        settings.c_iflag |= kMarkingOn;
    }
    settings.c_cflag &= ~(CSIZE | CSTOPB | CRTSCTS);
    // Odd parity is generated, and checked only when errors are marked;
    // otherwise the receiver sees every byte as it came.
    settings.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
    // VMIN 1 with a non-blocking descriptor: an empty queue reads as EAGAIN,
    // which keeps "nothing yet" apart from the 0 of a hang-up. The total
    // deadline of a request is kept by poll(), not by VTIME.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B4800);
    ::cfsetospeed(&settings, B4800);
    const int setResult = ::tcsetattr(fd_, TCSANOW, &settings);
    const int setError = errno;
    // tcsetattr may report success when only part was applied, and a
    // pseudo-terminal refuses parity: judge by what the device now holds.
    termios applied {};
    if (::tcgetattr(fd_, &applied) != 0) return Fail("cannot read the line settings of", errno);
    if (!LineSettingsHold(applied, marksLineErrors_)) {
        return Fail("cannot apply the line settings to", setResult != 0 ? setError : EINVAL);
    }
    // The adapter must see DTR and RTS off. Devices without modem lines
    // (pseudo-terminals, some adapters) refuse the request: nothing to hold.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
        return Fail("cannot lower DTR and RTS of", errno);
    return true;
}

bool SerialPort::Close() {
    if (fd_ < 0) return false;
    if (borrowedLine_ != nullptr) return GiveLineBack();
    ::ioctl(fd_, TIOCNXCL);  // the flag outlives our descriptor if others hold the tty
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) lastError_ = "closing " + path_ + ": " + std::strerror(errno);
    return result == 0;
}

void SerialPort::Purge() {
    if (fd_ >= 0 && borrowedLine_ == nullptr) ::tcflush(fd_, TCIOFLUSH);
}

std::string SerialDevicePath(const std::string& name) {
    // ./bus and serial/by-id/... are paths as much as /dev/ttyUSB0 is.
    if (name.find('/') != std::string::npos) return name;
    return "/dev/" + name;
}

std::vector<std::string> ListSysfsSerialPorts(const std::string& sysClassTty, const std::string& devDir) {
    std::vector<std::string> ports;
    DIR* folder = ::opendir(sysClassTty.c_str());
    if (folder == nullptr) return ports;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // Only ttys backed by a device (a UART, a USB adapter) have this
        // link; virtual consoles and pseudo-terminals do not.
        if (::lstat((sysClassTty + "/" + name + "/device").c_str(), &info) == 0)
            ports.push_back(devDir + "/" + name);
    }
    ::closedir(folder);
    std::sort(ports.begin(), ports.end());
    return ports;
}

std::vector<std::string> ListSerialPorts() { return ListSysfsSerialPorts("/sys/class/tty", "/dev"); }

}  // namespace brennic
