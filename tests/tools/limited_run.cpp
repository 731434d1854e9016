/*
 * Starts a program in a child process with its standard input, output and error on pipes, feeds
 * the input from a second thread, and reads output and error with poll until both close or a
 * deadline passes. The feeder thread writes only fedBytes of the result, which is read after the
 * join. Once the child is reaped, its peak resident set and exit status fill in the rest.
 */
#include "limited_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace brennic::test {
namespace {

using Clock = std::chrono::steady_clock;

// Writes everything the feeder makes until it ends or the program closes
// its input (EPIPE); then closes the pipe.
void Feed(int fd, const Feeder& feed, std::uint64_t& fed) {
    // A short write resumes from done, and fed counts only bytes the kernel took, so a program
    // that stops early shows how much it read.
    std::string chunk;
    while (feed && feed(chunk)) {
        std::size_t done = 0;
        while (done < chunk.size()) {
            const ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
            // An interrupted write is retried; any other failure, such as EPIPE once the child is
            // gone, ends feeding.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(fd);
                return;
            }
            done += static_cast<std::size_t>(n);
            fed += static_cast<std::uint64_t>(n);
        }
    }
    ::close(fd);
}

}  // namespace

// Takes the first line that starts with field; std::stol skips the whitespace and stops at the
// unit, so "VmRSS:   1234 kB" gives 1234. An unreadable file or an absent field gives -1.
long ProcessKilobytes(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

LimitedRunResult RunLimited(const std::string& program, const std::vector<std::string>& args,
                            const LimitedRunOptions& options) {
    // SIGPIPE would end this test program when the child stops reading.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps the other pipe ends out of the exec'd program; dup2 onto 0, 1 and 2 clears
    // the flag on those copies.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    // Opened without O_CREAT, so the path must already exist; if the open fails, output goes to
    // the pipe as with no path.
    const int outFile = options.outputPath.empty() ? -1 : ::open(options.outputPath.c_str(), O_WRONLY | O_CLOEXEC);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Set in the child before exec, so the limit binds the program and not this test process.
        if (!kSanitizedBuild) {
            const rlimit limit {options.addressSpaceBytes, options.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::dup2(in[0], 0);
        ::dup2(outFile >= 0 ? outFile : out[1], 1);
        ::dup2(err[1], 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent closes its copies of the child's ends, so the feeder's writes fail with EPIPE
    // once the child is gone and the reads see end of file.
    if (outFile >= 0) ::close(outFile);

    LimitedRunResult result;
    // fedBytes is written by the feeder thread and must not be read before the join.
    std::thread feeder(Feed, in[1], std::cref(options.feed), std::ref(result.fedBytes));
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    pollfd watch[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    char buffer[65536];
    bool timedOut = false;
    while (watch[0].fd >= 0 || watch[1].fd >= 0) {
        // The time left is recomputed on each pass, so poll never waits past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // A poll that times out or fails leads back to the deadline check.
        if (::poll(watch, 2, static_cast<int>(left)) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (watch[i].fd < 0 || watch[i].revents == 0) continue;
            const ssize_t n = ::read(watch[i].fd, buffer, sizeof buffer);
            // End of file or an error retires the descriptor; poll ignores negative fds, and the
            // loop ends when both are -1.
            if (n <= 0) {
                ::close(watch[i].fd);
                watch[i].fd = -1;
            } else if (i == 0) {
                result.outBytes += static_cast<std::uint64_t>(n);
                // Whole reads are appended while outStart is under 65536 bytes; later output is
                // only counted.
                if (result.outStart.size() < sizeof buffer) result.outStart.append(buffer, static_cast<std::size_t>(n));
            } else {
                result.err.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    for (const pollfd& fd : watch) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    // Joined after the child has ended, when a blocked write has already failed, so a program that
    // stopped reading cannot hang the join.
    feeder.join();
    result.peakResidentKilobytes = usage.ru_maxrss;
    // Only a normal exit before the deadline gives an exit code; a signal or the timeout gives -1.
    result.status = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace brennic::test
