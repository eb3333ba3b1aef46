// Loading, saving and splitting a 64000-reading survey, each against a memory copy of the same
// bytes timed in the same run (counter "x_memcpy": how many memory copies one operation costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "sim/SurveyGenerator.h"
#include "support/ScratchFolder.h"
#include "survey/Corvex.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> image = SurveyFileImage(SurveySpec::Large());
    return image;
}

double MemcpySeconds(size_t bytes) {
    static std::vector<uint8_t> dst(Image().size());
    const auto t0 = Clock::now();
    std::memcpy(dst.data(), Image().data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs op once per iteration with manual timing and reports its cost in memory copies of `bytes`.
template <typename Setup, typename Op>
void Measure(benchmark::State& state, size_t bytes, Setup setup, Op op) {
    double opTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        setup();
        const auto t0 = Clock::now();
        op();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        opTotal += seconds;
        copyTotal += MemcpySeconds(bytes);
    }
    state.counters["x_memcpy"] = opTotal / copyTotal;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadFromStream(benchmark::State& state) {
    std::unique_ptr<TCorvex> store;
    Measure(
        state, Image().size(),
        [&] {
            store = std::make_unique<TCorvex>();
            store->FileStream.Write(Image().data(), static_cast<int64_t>(Image().size()));
        },
        [&] { store->LoadFromStream(); });
}

void BM_SaveToStream(benchmark::State& state) {
    const bool validOnly = state.range(0) != 0;
    TCorvex store;
    store.FileStream.Write(Image().data(), static_cast<int64_t>(Image().size()));
    store.LoadFromStream();
    for (int i = 0; i < store.Count(); i += 3) store.SetKept(i, false);
    const size_t bytes =
        validOnly ? 1029 + static_cast<size_t>(store.Count() - (store.Count() + 2) / 3) * 400 : Image().size();
    Measure(
        state, bytes, [] {}, [&] { store.SaveToStream(TCorvex::kSaveAll, validOnly, 0, 0); });
}

void BM_SplitOnName(benchmark::State& state) {
    TCorvex store;
    store.FileStream.Write(Image().data(), static_cast<int64_t>(Image().size()));
    store.LoadFromStream();
    const ScratchFolder dir("zelmo-bench-split");
    Measure(
        state, Image().size(), [] {}, [&] { store.SplitOnName(dir.Path().string() + "/"); });
}

}  // namespace

BENCHMARK(BM_LoadFromStream)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToStream)->Arg(0)->Arg(1)->ArgName("validOnly")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOnName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
