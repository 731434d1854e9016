#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"

namespace brennic::cli {
namespace {

bool failed = false;
int failureErrno = 0;  // the first reason the host gave
bool failureTold = false;
bool closed = false;  // by FinishStandardOutput: nothing more to flush

void NoteFailure() {
    failed = true;
    if (failureErrno == 0) failureErrno = errno;
}

std::string FailureText() {
    return std::string("cannot write to standard output: ") + std::strerror(failureErrno != 0 ? failureErrno : EIO);
}

// A flush after a failed write tries the lost bytes again, and so learns
// the reason even when the failure came from a printf.
bool Flushed() {
    if (closed) return !failed;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) NoteFailure();
    return !failed;
}

}  // namespace

void UseLargeOutputBuffer() { std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024); }

bool WriteStandardOutput(const char* bytes, std::size_t count) {
    errno = 0;
    if (std::fwrite(bytes, 1, count, stdout) != count || std::ferror(stdout)) {
        NoteFailure();
        return false;
    }
    return true;
}

bool WriteStandardOutput(const std::string& text) { return WriteStandardOutput(text.data(), text.size()); }

bool FlushStandardOutput() { return Flushed(); }

bool FlushStandardOutput(std::string& error) {
    if (Flushed()) return true;
    error = FailureText();
    failureTold = true;
    return false;
}

int FinishStandardOutput(int code) {
    bool written = Flushed();
    errno = 0;
    closed = true;
    if (std::fclose(stdout) != 0 && written) {
        NoteFailure();
        written = false;
    }
    if (written) return code;
    if (!failureTold) Fail(kFailure, FailureText());
    failureTold = true;
    return code == kOk ? kFailure : code;
}

}  // namespace brennic::cli
