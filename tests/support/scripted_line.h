// A serial line in virtual time for tests and fuzzing: bytes arrive when the
// script says, silences last as long as the script says, and no call ever
// waits for real. Installed under the link, it drives the real read loop,
// deadlines, reception and node list without a device or a clock.
#ifndef BRENNIC_TESTS_SUPPORT_SCRIPTED_LINE_H
#define BRENNIC_TESTS_SUPPORT_SCRIPTED_LINE_H

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "link/line_io.h"

namespace brennic::test {

using Bytes = std::vector<std::uint8_t>;

class ScriptedLine final : public LineIo {
public:
    ScriptedLine();

    // Bytes that arrive one after the other, right after what came before.
    void Deliver(const Bytes& bytes);
    // The same bytes at a line's pace: each one a byte time after the last.
    void Deliver(const Bytes& bytes, std::chrono::microseconds byteTime);
    // A silence of the given length before whatever is delivered next.
    void Silence(std::chrono::milliseconds duration);
    // Called with every write of the library; may deliver answers.
    void OnWrite(std::function<void(const Bytes&)> handler) { onWrite_ = std::move(handler); }

    const Bytes& Written() const { return written_; }
    // Long runs need not keep every byte written.
    void KeepWritten(bool keep) { keepWritten_ = keep; }
    bool Drained() const { return arrivals_.empty(); }
    // Virtual time spent since the line was made.
    std::chrono::milliseconds Elapsed() const;

    ssize_t Read(int fd, void* bytes, std::size_t count) override;
    ssize_t Write(int fd, const void* bytes, std::size_t count) override;
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
    Clock::time_point Now() override { return now_; }
    void Sleep(std::chrono::milliseconds duration) override { now_ += duration; }

private:
    struct Arrival {
        Clock::time_point at;
        std::uint8_t byte;
    };
    Clock::time_point start_;
    Clock::time_point now_;
    Clock::time_point scriptTime_;  // when the next delivered byte arrives
    std::deque<Arrival> arrivals_;
    Bytes written_;
    bool keepWritten_ = true;
    std::function<void(const Bytes&)> onWrite_;
};

// Puts a scripted line under the library's link for the scope's lifetime,
// as an open port (echo expected as given).
class ScriptedLinkScope {
public:
    ScriptedLinkScope(ScriptedLine& line, bool echoExpected);
    ~ScriptedLinkScope();
    ScriptedLinkScope(const ScriptedLinkScope&) = delete;
    ScriptedLinkScope& operator=(const ScriptedLinkScope&) = delete;
};

}  // namespace brennic::test

#endif
