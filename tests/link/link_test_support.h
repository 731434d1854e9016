// Shared pieces of the link tests: a fixture around one bus peer, time
// measurement, and a reset of the library's process-wide link state.
#ifndef BRENNIC_TESTS_LINK_LINK_TEST_SUPPORT_H
#define BRENNIC_TESTS_LINK_LINK_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <memory>

#include "brennic.h"
#include "bus_peer.h"

namespace brennic::test {

// Wall time and CPU time of the calling thread (the library runs on the
// caller's thread, so a spinning wait shows here and not the peer's).
class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(ThreadCpuMs()) {}
    double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count();
    }
    double CpuMs() const { return ThreadCpuMs() - cpu_; }

private:
    static double ThreadCpuMs() {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// Closes any port and clears virtual mode and echo expected: opening a
// device that does not exist fails at once and leaves all three so.
inline void ResetLink() {
    BRENNIC_Close();
    BRENNIC_Open("/nonexistent/brennic-test-reset");
}

// Timing bounds are generous: the suite also runs under sanitizers on two
// loaded cores.
constexpr double kSlackMs = 200.0;
constexpr double kReadTimeoutMsD = 400.0;

class PeerTest : public ::testing::Test {
protected:
    void OpenPeer(peer::Echo echo = peer::Echo::kExact) {
        bus = std::make_unique<peer::BusPeer>(echo);
        ASSERT_TRUE(bus->Ready());
        ASSERT_EQ(1, BRENNIC_Open(bus->DevicePath().c_str()));
    }
    // Other suites may leave a port open or a switch set behind them.
    void SetUp() override { ResetLink(); }
    void TearDown() override { ResetLink(); }

    std::unique_ptr<peer::BusPeer> bus;
};

}  // namespace brennic::test

#endif
