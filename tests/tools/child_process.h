// Runs the real command-line programs from the tests.
#ifndef BRENNIC_TESTS_TOOLS_CHILD_PROCESS_H
#define BRENNIC_TESTS_TOOLS_CHILD_PROCESS_H

#include <string>
#include <vector>

namespace brennic::test {

struct RunResult {
    int status = -1;  // exit code, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs program with args, input on its standard input; waits at most
// timeoutMs, then kills it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input = {}, int timeoutMs = 20000);

// A program left running in the background: its standard output is read
// line by line, its standard error goes to a file.
class Background {
public:
    Background(const std::string& program, const std::vector<std::string>& args);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // The next line of standard output, or empty after timeoutMs.
    std::string ReadLine(int timeoutMs);
    // Waits until standard error holds text, at most timeoutMs.
    bool WaitForError(const std::string& text, int timeoutMs);
    // Waits for the program to end by itself; -1 when it did not in time
    // (it is then killed).
    int Wait(int timeoutMs);
    std::string Output();  // what is left on standard output after it ended
    std::string Error() const;
    void Interrupt();
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    int out_ = -1;
    std::string errFile_;
    std::string buffered_;
};

}  // namespace brennic::test

#endif
