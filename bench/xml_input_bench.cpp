// Reading XML input takes time linear in its size, whatever the shape: one
// huge attribute, one huge text run, many short lines, many attributes.
// Google Benchmark fits each family to N and reports the complexity.
#include <benchmark/benchmark.h>

#include <string>

#include "codec/xml_support.h"

namespace {

std::string HugeAttribute(std::size_t size) { return "<message msg=\"40\" x=\"" + std::string(size, 'a') + "\"/>"; }
std::string HugeText(std::size_t size) { return "<message msg=\"40\">" + std::string(size, 'a') + "</message>"; }
std::string ManyLines(std::size_t size) {
    std::string text = "<message>";
    while (text.size() < size) text += "x\n";
    return text + "</message>";
}
std::string ManyAttributes(std::size_t size) {
    std::string text = "<message";
    for (std::size_t i = 0; text.size() < size; ++i) text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/>";
}

template <std::string (*Make)(std::size_t)>
void ParseMessageText(benchmark::State& state) {
    const std::string text = Make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(brennic::ParseXmlBytes(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

constexpr std::int64_t kFrom = 1 << 20;
constexpr std::int64_t kTo = 8 << 20;

BENCHMARK_TEMPLATE(ParseMessageText, HugeAttribute)->RangeMultiplier(2)->Range(kFrom, kTo)->Complexity();
BENCHMARK_TEMPLATE(ParseMessageText, HugeText)->RangeMultiplier(2)->Range(kFrom, kTo)->Complexity();
BENCHMARK_TEMPLATE(ParseMessageText, ManyLines)->RangeMultiplier(2)->Range(kFrom, kTo)->Complexity();
BENCHMARK_TEMPLATE(ParseMessageText, ManyAttributes)->RangeMultiplier(2)->Range(kFrom, kTo)->Complexity();

}  // namespace

BENCHMARK_MAIN();
