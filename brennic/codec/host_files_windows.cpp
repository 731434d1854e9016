// The Windows host's file system. Narrow paths are in the ANSI code page,
// as the C library's file functions take them.
#include "host_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace brennic {
namespace {

// Converts in two calls: the first only measures the wide length, the second fills the buffer.
// Empty input gives an empty string.
std::wstring Wide(const std::string& text) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// The reverse of Wide, with the same measure-then-fill calls.
std::string Narrow(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                          nullptr);
    return narrow;
}

// Opens path for reading when it is a file on a disk: pipes, consoles and
// devices are refused before anything could wait on them.
HANDLE OpenDiskFile(const std::string& path) {
    if (path.empty()) return INVALID_HANDLE_VALUE;
    // Sharing read and write lets the file be opened while another program holds it open for
    // writing.
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    // GetFileType tells disk files from pipes, consoles and other devices. Only a disk handle is
    // returned, and the caller must close it.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

std::string ExecutableDirectory() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // When the path does not fit, the call returns the buffer size, so n < size means the
        // whole path was written.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ".";
        if (n < path.size()) {
            const std::wstring full(path.data(), n);
            const std::size_t slash = full.find_last_of(L"\\/");
            if (slash == std::wstring::npos) return ".";
            return Narrow(full.substr(0, slash));
        }
        // The buffer doubles from MAX_PATH up to 32768 characters; beyond that, or on failure, "."
        // stands in.
        if (path.size() >= 32768) return ".";
        path.resize(path.size() * 2);
    }
}

std::string AbsolutePath(const std::string& path) {
    char resolved[MAX_PATH];
    // _fullpath does not check that the path exists, so the attribute query makes a missing path
    // give the empty string.
    if (path.empty() || ::_fullpath(resolved, path.c_str(), sizeof resolved) == nullptr) return {};
    return ::GetFileAttributesA(resolved) != INVALID_FILE_ATTRIBUTES ? std::string(resolved) : std::string();
}

bool StampRegularFile(const std::string& path, FileStamp& stamp) {
    const HANDLE file = OpenDiskFile(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool ok = ::GetFileInformationByHandle(file, &info) != 0 &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(file);
    if (!ok) return false;
    // ftLastWriteTime counts 100-nanosecond ticks. For example, 25,000,000 ticks split into 2
    // seconds and 5,000,000 × 100 = 500,000,000 nanoseconds.
    const std::uint64_t written =
        static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    stamp.device = info.dwVolumeSerialNumber;
    // The volume serial number and the 64-bit file index identify the file, as device and inode do
    // on POSIX.
    stamp.identity = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    stamp.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    stamp.modifiedSeconds = static_cast<std::int64_t>(written / 10000000u);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(written % 10000000u) * 100;
    return true;
}

bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::uint64_t& size) {
    const HANDLE file = OpenDiskFile(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER whole {};
    const bool ok = ::GetFileSizeEx(file, &whole) != 0;
    if (ok) {
        size = static_cast<std::uint64_t>(whole.QuadPart);
        bytes.resize(size < limit ? static_cast<std::size_t>(size) : limit);
        std::size_t done = 0;
        while (done < bytes.size()) {
            // Each request is capped at 2^30 bytes so its length fits in a DWORD.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD n = 0;
            // A failed or empty read stops the loop. bytes keeps what was read, and ok still
            // reports success.
            if (!::ReadFile(file, &bytes[done], chunk, &n, nullptr) || n == 0) break;
            done += n;
        }
        bytes.resize(done);
    }
    ::CloseHandle(file);
    return ok;
}

}  // namespace brennic
