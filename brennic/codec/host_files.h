// What the library asks of the host's file system: the folder of the running
// program and safe reads of regular files. One implementation per operating
// system (host_files_posix.cpp, host_files_windows.cpp).
#ifndef BRENNIC_CODEC_HOST_FILES_H
#define BRENNIC_CODEC_HOST_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(_WIN32)
#  define BRENNIC_PATH_SEPARATOR "\\"
#else
#  define BRENNIC_PATH_SEPARATOR "/"
#endif

namespace brennic {

constexpr char kPathSeparator = BRENNIC_PATH_SEPARATOR[0];

// The Profiles folder of the working directory, with its trailing separator
// (./Profiles/, or .\Profiles\ on Windows).
constexpr const char kWorkingProfilesFolder[] = "." BRENNIC_PATH_SEPARATOR "Profiles" BRENNIC_PATH_SEPARATOR;

// folder, then Profiles, each followed by the host's separator.
inline std::string ProfilesFolderIn(const std::string& folder) {
    return folder + kPathSeparator + "Profiles" + kPathSeparator;
}

// Folder of the running executable, without a trailing separator.
std::string ExecutableDirectory();

// path made absolute with links resolved; empty when it does not exist.
std::string AbsolutePath(const std::string& path);

// What a cache needs to tell whether a file changed since it was read.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t identity = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const {
        return device == other.device && identity == other.identity && size == other.size &&
               modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

// False (stamp untouched) unless path names a regular file.
bool StampRegularFile(const std::string& path, FileStamp& stamp);

// Reads at most limit bytes of the regular file at path into bytes and its
// whole size into size. Fails for anything but a regular file, and never
// waits on a special file (a FIFO without a writer, a pipe).
bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::uint64_t& size);

}  // namespace brennic

#endif
