/*
 * Writes an OutputFile in one of three ways: standard output through the standard-output helpers,
 * a pipe or device opened and written where it is, or a regular file written to a fresh temporary
 * beside its target. Open picks the way and must come first, and Write may follow any number of
 * times. Complete closes the file and, for a replaced file, syncs it first; Commit completes and
 * then moves the temporary over the target. Failures go through Fail, which records the message
 * and discards, or through Discard directly when the move fails.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host.h"
#include "standard_output.h"

namespace brennic::cli {
namespace {

namespace fs = std::filesystem;

// A name beside target that no other run picks: the program's id and a
// clock reading, tried again on the rare clash.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
    const fs::path place(target);
    // The name is "." + file name + ".brennic-" + process id + "-" + number. The number is the
    // tick modulo 1000000007 plus the attempt, so a retry in the same tick still gets a new name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::string name = "." + place.filename().string() + ".brennic-" + std::to_string(ProcessId()) + "-" +
                                 std::to_string(static_cast<unsigned long long>(tick) % 1000000007ull + attempt);
        temporary = (place.parent_path() / name).string();
        const int fd = OpenForWriting(temporary, O_CREAT | O_EXCL);
        // O_EXCL makes a name that is already taken fail with EEXIST, which is the only error that
        // is retried. Any other failure returns -1 at once with errno set. After 100 clashes -1 is
        // returned with EEXIST.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool OutputFile::Fail(const std::string& what, std::string& error) {
    error = "cannot write " + path_ + ": " + what;
    Discard();
    return false;
}

bool OutputFile::Open(const std::string& path, bool mayReplace, std::string& error) {
    path_ = path;
    mayReplace_ = mayReplace;
    if (path.empty() || path == "-") {
        kind_ = Kind::kStandardOutput;
        return true;
    }
    std::error_code code;
    target_ = path;
    // A symbolic link stays one: the file it points to is replaced.
    if (fs::is_symlink(fs::symlink_status(path, code))) {
        const fs::path resolved = fs::canonical(path, code);
        if (!code) target_ = resolved.string();
    }
    const fs::file_status status = fs::status(target_, code);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status)) return Fail("it is a folder", error);
    if (exists && !fs::is_regular_file(status)) {
        // A pipe or device gets no temporary and cannot be moved. It is opened without O_CREAT,
        // and mayReplace does not apply to it.
        kind_ = Kind::kAsItIs;
        fd_ = OpenForWriting(target_, 0);
        return fd_ >= 0 || Fail(std::strerror(errno), error);
    }
    if (exists && !mayReplace) {
        error = path + " exists and is kept";
        // Nothing is open yet, so the error is set directly and there is nothing to discard.
        return false;
    }
    kind_ = Kind::kReplacing;
    fd_ = CreateTemporaryBeside(target_, temporary_);
    if (fd_ < 0) {
        // Cleared before Fail so that Discard cannot remove the last name tried, which may be
        // another run's file.
        temporary_.clear();
        return Fail(std::strerror(errno), error);
    }
    // The replacement takes the old file's permissions. A new file keeps whatever the temporary
    // was created with.
    if (exists) TakePermissionsOf(target_, fd_);
    return true;
}

bool OutputFile::Write(const void* bytes, std::size_t count, std::string& error) {
    if (kind_ == Kind::kStandardOutput) {
        if (WriteStandardOutput(static_cast<const char*>(bytes), count)) return true;
        FlushStandardOutput(error);  // for the reason
        return false;
    }
    if (fd_ < 0) return Fail("it is not open", error);
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        // Each call is capped at 2^30 bytes so the count fits in an unsigned. Partial writes loop,
        // EINTR retries, and a zero-byte write fails instead of spinning.
        const auto n = ::write(fd_, next, static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? std::strerror(errno) : "nothing was written", error);
        next += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::Complete(std::string& error) {
    if (kind_ == Kind::kStandardOutput) return FlushStandardOutput(error);
    // After a successful Complete fd_ is -1 and completed_ is true, so Commit can call Complete
    // again harmlessly.
    if (fd_ < 0) return completed_ || Fail("it is not open", error);
    // Durable before it takes the old file's place, so that a crash right
    // after the move cannot leave an empty file behind.
    const bool synced = kind_ != Kind::kReplacing || SyncToDisk(fd_);
    // errno is saved before close can overwrite it.
    const int syncErrno = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    completed_ = synced && closed;
    if (!synced) return Fail(std::strerror(syncErrno), error);
    if (!closed) return Fail(std::strerror(errno), error);
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (!Complete(error)) return false;
    if (kind_ != Kind::kReplacing) return true;
    std::string why;
    if (!MoveIntoPlace(temporary_, target_, mayReplace_, why)) {
        error = "cannot write " + path_ + ": " + why;
        Discard();
        return false;
    }
    // Cleared so that the destructor's Discard removes nothing once the file is in place.
    temporary_.clear();
    return true;
}

void OutputFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

bool WriteOutputFile(const std::string& path, const std::string& content, std::string& error) {
    OutputFile file;
    // On any failure the local OutputFile's destructor discards the temporary.
    return file.Open(path, true, error) && file.Write(content, error) && file.Commit(error);
}

}  // namespace brennic::cli
