// File stamps and the wall clock of a Windows host: the volume and file
// index stand for device and inode, the change time for the inode's ctime.
#include "profile_index.h"

#include <windows.h>

namespace halvard {
namespace {

// FILETIME counts 100 ns ticks from 1601; timespec seconds from 1970.
timespec FromTicks(std::int64_t ticks) {
    constexpr std::int64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kEpochDifference = 11644473600LL * kTicksPerSecond;
    const std::int64_t unixTicks = ticks - kEpochDifference;
    timespec time{};
    time.tv_sec = static_cast<std::time_t>(unixTicks / kTicksPerSecond);
    time.tv_nsec = static_cast<long>(unixTicks % kTicksPerSecond * 100);
    return time;
}

std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
}

}  // namespace

timespec WallClockNow() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return FromTicks(Ticks(now));
}

FileStamp StampFile(const std::string& path) {
    FileStamp stamp;
    // Folders too (backup semantics), as stat() does; nothing is read.
    const HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return stamp;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    const bool ok = ::GetFileInformationByHandle(file, &info) != 0 &&
                    ::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) != 0;
    ::CloseHandle(file);
    if (!ok) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<dev_t>(info.dwVolumeSerialNumber);
    stamp.inode = static_cast<ino_t>(static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
    stamp.size = static_cast<off_t>(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    stamp.modified = FromTicks(times.LastWriteTime.QuadPart);
    stamp.changed = FromTicks(times.ChangeTime.QuadPart);
    return stamp;
}

}  // namespace halvard
