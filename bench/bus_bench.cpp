// Bus exchanges through the paced bus simulator, against their bound: the
// wire time of every byte at 4800 baud 8O1 plus the library's fixed waits
// (15 ms after each good frame, 400 ms of silence that ends a collection).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "brennic.h"
#include "bus_peer.h"
#include "simulated_bus.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kByteMs = brennic::sim::kByteTime4800.count() / 1000.0;
constexpr double kSettleMs = 15.0;
constexpr double kSilenceMs = 400.0;

// The median run against the bound; the worst run for the record.
void Report(benchmark::State& state, double boundMs, std::vector<double> runsMs) {
    std::sort(runsMs.begin(), runsMs.end());
    const double median = runsMs[runsMs.size() / 2];
    state.counters["bound_ms"] = boundMs;
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = runsMs.back();
    state.counters["median_over_bound_pct"] = (median / boundMs - 1.0) * 100.0;
}

// Discovery of n nodes: the request's echo, n announcements, then per node
// the query's echo and a 16-byte version reply.
void BM_DiscoveryThroughPacedSimulator(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    brennic::peer::BusPeer bus;
    bus.SetByteTime(brennic::sim::kByteTime4800);
    for (int i = 0; i < nodes; ++i) {
        bus.AddNode({0x100000u + static_cast<std::uint32_t>(i), 2, true, 12345, 'A', 5});
    }
    if (!bus.Ready() || BRENNIC_Open(bus.DevicePath().c_str()) != 1) {
        state.SkipWithError("cannot open the simulated bus");
        return;
    }
    const double wireBytes = 11.0 + 11.0 * nodes + (11.0 + 16.0) * nodes;
    const double boundMs = kSilenceMs + wireBytes * kByteMs + kSettleMs * (1 + 3.0 * nodes);
    std::vector<double> runsMs;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(BRENNIC_GetXmlNodeList());
        runsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.SetIterationTime(runsMs.back() / 1000.0);
    }
    BRENNIC_Close();
    Report(state, boundMs, runsMs);
}
BENCHMARK(BM_DiscoveryThroughPacedSimulator)->Arg(1)->Arg(10)->Arg(50)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One message with echo and an 11-byte reply.
void BM_SendWithEchoAndReply(benchmark::State& state) {
    brennic::peer::BusPeer bus;
    bus.SetByteTime(brennic::sim::kByteTime4800);
    bus.Answer(0x42, {brennic::peer::WireFrame(0x61, 2, 0x1A2B3C, 0xFFFFFE)});
    if (!bus.Ready() || BRENNIC_Open(bus.DevicePath().c_str()) != 1) {
        state.SkipWithError("cannot open the simulated bus");
        return;
    }
    const double boundMs = (11.0 + 11.0) * kByteMs + 2 * kSettleMs;
    std::vector<double> runsMs;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(BRENNIC_SendFrameXml(R"(<message msg="42" ack="1" destinationaddress="1A2B3C"/>)"));
        runsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.SetIterationTime(runsMs.back() / 1000.0);
    }
    BRENNIC_Close();
    Report(state, boundMs, runsMs);
}
BENCHMARK(BM_SendWithEchoAndReply)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
