// Runs a program under a memory limit with its input made on the fly by a
// feeding thread, so that gigabytes can stream through it without a file on
// disk and a program that holds its input fails instead of swapping.
#ifndef BRENNIC_TESTS_TOOLS_LIMITED_RUN_H
#define BRENNIC_TESTS_TOOLS_LIMITED_RUN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brennic::test {

// Fills chunk with the next piece of input; false when the input ends.
using Feeder = std::function<bool(std::string& chunk)>;

struct LimitedRunOptions {
    // Address space of the program; not applied in a sanitized build, whose
    // shadow memory alone takes terabytes of it (the peak resident set is
    // measured there instead).
    std::uint64_t addressSpaceBytes = 512ull << 20;
    Feeder feed;                 // none: empty standard input
    std::string outputPath;      // empty: read and counted; else opened for writing (/dev/full)
    int timeoutMs = 60000;
};

struct LimitedRunResult {
    int status = -1;              // exit code; -1 when killed by a signal or the timeout
    std::string err;
    std::uint64_t outBytes = 0;   // when read
    std::string outStart;         // its first 64 KiB
    std::uint64_t fedBytes = 0;   // taken by the program before it ended
    long peakResidentKilobytes = 0;
};

LimitedRunResult RunLimited(const std::string& program, const std::vector<std::string>& args,
                            const LimitedRunOptions& options);

// A memory figure of a running process from /proc/PID/status, in
// kilobytes ("VmRSS:" now, "VmHWM:" its peak); -1 when there is none.
long ProcessKilobytes(int pid, const std::string& field);

// Whether this build runs under AddressSanitizer, where address-space
// limits cannot be used.
constexpr bool kSanitizedBuild =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace brennic::test

#endif
