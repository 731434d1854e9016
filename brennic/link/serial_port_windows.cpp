// The Windows host layer of the serial link: a communications handle set up
// with SetupComm, SetCommTimeouts and SetCommState, and the port list from
// the registry. The transfers themselves are shared (serial_port_transfer.cpp).
#include "serial_port.h"

#include "line_io.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

namespace brennic {
namespace {

constexpr DWORD kReceiveQueueBytes = 8192;
constexpr DWORD kTransmitQueueBytes = 4096;
constexpr int kReadTimeoutConstantMs = 400;
// As the device is opened: synchronous, no overlapped I/O.
constexpr DWORD kOpenFlags = 0x40;

std::wstring Wide(const std::string& text) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text, int length) {
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// The system's own words for an error, without the trailing line break.
std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n > 0 ? Narrow(buffer, static_cast<int>(n)) : "error " + std::to_string(error);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string ErrorHint(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return " (another program holds the port)";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return " (no such port)";
    default: return {};
    }
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

bool SerialPort::Fail(const char* step, int error) {
    const auto code = static_cast<DWORD>(error);
    lastError_ = std::string(step) + " " + path_ + ": " + SystemMessage(code) + ErrorHint(code);
    if (fd_ >= 0) {
        MarkCommErrors(-1);
        ::_close(fd_);
        fd_ = -1;
    }
    return false;
}

// With markLineErrors, parity is checked and the line gives the comm error
// flags as marks in the stream (line_io_windows.cpp): best effort, since the
// flags say that an error came, not with which byte.
bool SerialPort::Open(const std::string& path, bool markLineErrors) {
    Close();
    marksLineErrors_ = markLineErrors;
    path_ = path;
    // No sharing: a port another program holds fails here, untouched.
    const HANDLE port = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      kOpenFlags, nullptr);
    if (port == INVALID_HANDLE_VALUE) return Fail("cannot open", static_cast<int>(::GetLastError()));
    // The descriptor owns the handle from here: closing it closes the port.
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(port), _O_RDWR | _O_BINARY);
    if (fd_ < 0) {
        ::CloseHandle(port);
        return Fail("cannot open", ERROR_TOO_MANY_OPEN_FILES);
    }
    if (!Configure()) return false;
    if (!::PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        return Fail("cannot purge", static_cast<int>(::GetLastError()));
    MarkCommErrors(marksLineErrors_ ? fd_ : -1);
    lastError_.clear();
    return true;
}

bool SerialPort::Configure() {
    const HANDLE port = HandleOf(fd_);
    if (!::SetupComm(port, kReceiveQueueBytes, kTransmitQueueBytes))
        return Fail("cannot size the queues of", static_cast<int>(::GetLastError()));
    // Each read request ends when all bytes came or 400 ms after it began;
    // writes are not timed. The shared transfers keep their own deadline on
    // top, and read only what the queue already holds.
    COMMTIMEOUTS timeouts {};
    timeouts.ReadTotalTimeoutConstant = kReadTimeoutConstantMs;
    if (!::SetCommTimeouts(port, &timeouts))
        return Fail("cannot set the timeouts of", static_cast<int>(::GetLastError()));
    // Every field not set here stays zero: no flow control of any kind, DTR
    // and RTS held off, no error or NUL handling, and no parity check
    // unless errors are marked (the flags then report parity errors).
    DCB line {};
    line.DCBlength = sizeof line;
    line.BaudRate = CBR_4800;
    line.ByteSize = 8;
    line.Parity = ODDPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fDtrControl = DTR_CONTROL_DISABLE;
    line.fRtsControl = RTS_CONTROL_DISABLE;
    line.fParity = marksLineErrors_ ? TRUE : FALSE;
    if (!::SetCommState(port, &line))
        return Fail("cannot apply the line settings to", static_cast<int>(::GetLastError()));
    return true;
}

bool SerialPort::Close() {
    if (fd_ < 0) return false;
    MarkCommErrors(-1);
    if (borrowedLine_ != nullptr) return GiveLineBack();
    const int result = ::_close(fd_);
    fd_ = -1;
    if (result != 0) lastError_ = "closing " + path_ + ": " + SystemMessage(::GetLastError());
    return result == 0;
}

void SerialPort::Purge() {
    if (fd_ >= 0 && borrowedLine_ == nullptr)
        ::PurgeComm(HandleOf(fd_), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

std::string SerialDevicePath(const std::string& name) {
    if (name.rfind("\\\\.\\", 0) == 0) return name;
    return "\\\\.\\" + name;
}

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    // The value names are the drivers' device names; the data are the port
    // names. The enumeration ends at the first index that fails.
    for (DWORD index = 0;; ++index) {
        wchar_t name[512] = {};
        BYTE data[512] = {};
        DWORD nameLength = 512;
        DWORD dataBytes = 512;
        DWORD type = 0;
        if (::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &dataBytes) != ERROR_SUCCESS) break;
        if (type != REG_SZ) continue;
        const auto* text = reinterpret_cast<const wchar_t*>(data);
        int length = static_cast<int>(dataBytes / sizeof(wchar_t));
        while (length > 0 && text[length - 1] == L'\0') --length;
        if (length > 0) ports.push_back(Narrow(text, length));
    }
    ::RegCloseKey(key);
    std::sort(ports.begin(), ports.end());
    return ports;
}

}  // namespace brennic
