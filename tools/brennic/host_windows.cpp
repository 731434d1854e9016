// What the command-line tool asks of a Windows host.
#include "host.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <csignal>
#include <string>

namespace brennic::cli {

// A COM port exists when the system has a DOS device of its name (\\.\COM3
// asks for COM3).
bool PortExists(const std::string& devicePath) {
    const std::string prefix = "\\\\.\\";
    // With or without the device prefix the bare name is looked up; a path that is only the prefix
    // leaves an empty name, reported as absent.
    const std::string name = devicePath.rfind(prefix, 0) == 0 ? devicePath.substr(prefix.size()) : devicePath;
    if (name.empty()) return false;
    char target[1024];
    // Only success matters; the mapping written into target is not used.
    return ::QueryDosDeviceA(name.c_str(), target, sizeof target) != 0;
}

std::string PortDetails(const std::string&) { return {}; }

void LocalTime(std::time_t seconds, std::tm& local) { localtime_s(&local, &seconds); }

int OpenForWriting(const std::string& path, int creationFlags) {
    // _S_IREAD | _S_IWRITE leaves a file this call creates writable; _O_BINARY stops newline
    // translation.
    return ::_open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT | creationFlags, _S_IREAD | _S_IWRITE);
}

int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

void TakePermissionsOf(const std::string&, int) {}

bool SyncToDisk(int fd) { return ::_commit(fd) == 0; }

bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace, std::string& error) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when to exists, which becomes the
    // "appeared" message below.
    if (::MoveFileExA(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) return true;
    const DWORD code = ::GetLastError();
    error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                ? to + " appeared in the meantime and is kept"
                : "Windows error " + std::to_string(code);
    return false;
}

void OnStopRequest(void (*handler)(int)) {
    std::signal(SIGINT, handler);
    // SIGBREAK covers Ctrl-Break as SIGINT covers Ctrl-C.
    std::signal(SIGBREAK, handler);
}

}  // namespace brennic::cli
