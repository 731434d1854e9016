/*
 * Starts the programs under test as child processes and collects what they write. RunProgram
 * passes input, output and error through temporary files, waits with a deadline, then reads and
 * removes them. Background keeps the child running: its standard output comes through a pipe that
 * ReadLine and Output drain into buffered_, and its standard error goes to a file that Error
 * rereads on each call. Both use Spawn to fork and exec and WaitFor for the bounded wait, and the
 * destructor kills and reaps a child that Wait has not collected.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace brennic::test {
namespace {

using Clock = std::chrono::steady_clock;

// mkstemp creates the empty file, and the name is returned with the descriptor closed; callers
// then open it without O_CREAT, so the file must already exist.
std::string TempPath(const char* tag) {
    std::string pattern = std::string("/tmp/brennic-") + tag + "-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return pattern;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// fork + exec with the given descriptors as standard input, output, error.
int Spawn(const std::string& program, const std::vector<std::string>& args, int in, int out, int err) {
    // The parent returns the child's pid, or -1 when fork fails; only the child goes on to rewire
    // descriptors 0, 1 and 2.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv returns only on failure; the child then leaves with 127 through _exit, so it never
    // runs on into the test.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Polls every 5 ms and gives the exit code. It gives -1 when the child died by a signal or
// outlived the deadline; in the second case the child is killed and reaped first.
int WaitFor(int pid, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                     int timeoutMs) {
    const std::string inPath = TempPath("in"), outPath = TempPath("out"), errPath = TempPath("err");
    // The temporary stream is closed at the end of this statement, so the input file is complete
    // before the child starts.
    std::ofstream(inPath, std::ios::binary) << input;
    const int in = ::open(inPath.c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
    const int pid = Spawn(program, args, in, out, err);
    ::close(in);
    ::close(out);
    ::close(err);
    RunResult result;
    result.status = WaitFor(pid, timeoutMs);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    for (const std::string& path : {inPath, outPath, errPath}) ::unlink(path.c_str());
    return result;
}

Background::Background(const std::string& program, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    errFile_ = TempPath("bg-err");
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errFile_.c_str(), O_WRONLY | O_TRUNC);
    pid_ = Spawn(program, args, in, pipeFds[1], err);
    ::close(in);
    ::close(err);
    ::close(pipeFds[1]);
    // With the write end closed here, the child is the only writer, so reading out_ sees end of
    // file once it exits.
    out_ = pipeFds[0];
}

Background::~Background() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (!errFile_.empty()) ::unlink(errFile_.c_str());
}

// Reads 512-byte chunks only while no full line is buffered, so lines that arrive together are
// handed out one per call. An empty result means a timeout, end of file or a read error, and also
// a blank line.
std::string Background::ReadLine(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || out_ < 0) return {};
        pollfd watch{out_, POLLIN, 0};
        // A poll timeout or error loops back; the next pass sees left at 0 and returns empty.
        if (::poll(&watch, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[512];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

bool Background::WaitForError(const std::string& text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        if (Error().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int Background::Wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const int status = WaitFor(pid_, timeoutMs);
    // WaitFor has reaped the child, killed or not, so the destructor must not signal this pid
    // again.
    pid_ = -1;
    return status;
}

// Blocks until end of file, then returns all of buffered_, including lines ReadLine never took.
std::string Background::Output() {
    if (out_ >= 0) {
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(out_, chunk, sizeof chunk)) > 0) buffered_.append(chunk, static_cast<std::size_t>(n));
    }
    return buffered_;
}

std::string Background::Error() const { return ReadFile(errFile_); }

void Background::Interrupt() {
    if (pid_ > 0) ::kill(pid_, SIGINT);
}

}  // namespace brennic::test
