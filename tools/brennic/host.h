// What the command-line tool asks of the host, one implementation per
// operating system (host_posix.cpp, host_windows.cpp).
#ifndef BRENNIC_TOOLS_HOST_H
#define BRENNIC_TOOLS_HOST_H

#include <ctime>
#include <string>

namespace brennic::cli {

// Whether a serial device of that path exists at all, so that a typo is
// told apart from a port that cannot be opened.
bool PortExists(const std::string& devicePath);

// What the host knows of a port beyond its name (USB vendor and product,
// stable names); empty when nothing.
std::string PortDetails(const std::string& devicePath);

// The local time of seconds since the epoch, safe for repeated calls.
void LocalTime(std::time_t seconds, std::tm& local);

// open(2) for writing bytes as they are (binary, not inherited by children),
// with creation flags such as O_CREAT | O_EXCL or O_TRUNC; -1 and errno set
// on failure.
int OpenForWriting(const std::string& path, int creationFlags);

// The running program's process id.
int ProcessId();

// Gives the file open as fd the permissions of the file at path, which it
// is about to replace.
void TakePermissionsOf(const std::string& path, int fd);

// Puts what was written to fd on the disk; false and errno set on failure.
bool SyncToDisk(int fd);

// Moves the complete file from to its place to: over a file that is there
// when replace is set, else only where nothing is (a file that appeared in
// the meantime is kept). False with error set, from left where it was.
bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace, std::string& error);

// Calls handler when the user asks the program to stop (Ctrl-C).
void OnStopRequest(void (*handler)(int));

}  // namespace brennic::cli

#endif
