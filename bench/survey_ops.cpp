// Each processing operation on a 64000-reading survey, against parsing that survey from its file
// image in memory, timed in the same run (counter "x_parse": how many parses one operation costs;
// the goal is at most 5). "x_parse" and "x_open" mean the same in every benchmark program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "base/LittleEndian.h"
#include "sim/SurveyGenerator.h"
#include "survey/Corvex.h"
#include "survey/Tools.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> ImageOf(const std::vector<TMeasure>& readings) {
    std::vector<uint8_t> image(kFileHeaderSize + readings.size() * kMeasureSize, 0);
    le::Put<uint32_t>(image.data(), kFileTag);
    image[4] = kSystemDravik10;
    std::memcpy(image.data() + kFileHeaderSize, readings.data(), readings.size() * kMeasureSize);
    return image;
}

// The survey as generated: lines in order, stations in order along each line.
const std::vector<uint8_t>& Ordered() {
    static const std::vector<uint8_t> image = SurveyFileImage(SurveySpec::Large());
    return image;
}

// The same stations stored in a random order (what a sort has to undo).
const std::vector<uint8_t>& Shuffled() {
    static const std::vector<uint8_t> image = [] {
        const std::vector<TMeasure> readings = GenerateReadings(SurveySpec::Large());
        std::vector<size_t> stations(readings.size() / 10);
        std::iota(stations.begin(), stations.end(), 0);
        std::shuffle(stations.begin(), stations.end(), std::mt19937(1));
        std::vector<TMeasure> out;
        out.reserve(readings.size());
        for (size_t s : stations) out.insert(out.end(), readings.begin() + s * 10, readings.begin() + s * 10 + 10);
        return ImageOf(out);
    }();
    return image;
}

// Every series taken twice at its station (what the averaging merges).
const std::vector<uint8_t>& Repeated() {
    static const std::vector<uint8_t> image = [] {
        SurveySpec spec = SurveySpec::Large();
        spec.Lines = 10;
        const std::vector<TMeasure> readings = GenerateReadings(spec);
        std::vector<TMeasure> out;
        out.reserve(readings.size() * 2);
        for (size_t s = 0; s < readings.size(); s += 10)
            for (int twice = 0; twice < 2; ++twice)
                out.insert(out.end(), readings.begin() + s, readings.begin() + s + 10);
        return ImageOf(out);
    }();
    return image;
}

struct Loaded {
    std::unique_ptr<TCorvex> store;
    VectorRowList rows;
};

// Runs op once per iteration on a freshly parsed survey; the parse itself is the reference.
void Measure(benchmark::State& state, const std::vector<uint8_t>& image, const std::function<void(Loaded&)>& op) {
    double opTotal = 0, loadTotal = 0;
    for (auto _ : state) {
        Loaded s;
        s.store = std::make_unique<TCorvex>();
        s.store->FileStream.Write(image.data(), static_cast<int64_t>(image.size()));
        const auto t0 = Clock::now();
        s.store->LoadFromStream();
        const auto t1 = Clock::now();
        s.rows.Resize(s.store->Count());
        const auto t2 = Clock::now();
        op(s);
        const auto t3 = Clock::now();
        benchmark::ClobberMemory();
        const double seconds = std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(seconds);
        opTotal += seconds;
        loadTotal += std::chrono::duration<double>(t1 - t0).count();
    }
    state.counters["x_parse"] = opTotal / loadTotal;
}

// The body may hold commas, hence the variadic form.
#define OPERATION(name, image, ...)                                                                  \
    void BM_##name(benchmark::State& state) { Measure(state, image(), [](Loaded & s) __VA_ARGS__); } \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

OPERATION(IncrementSpacing, Ordered, { s.store->IncrementSpacing(1, 2, 3, s.rows); })
OPERATION(MultiplySpacing, Ordered, { s.store->MultiplySpacing(1.5f, 2, 1, s.rows); })
OPERATION(RejectSpacing, Ordered, { s.store->RejectSpacing(100, 0, 0, 2000, 1000, 1000, s.rows); })
OPERATION(ReplaceSpacing, Ordered, { s.store->ReplaceSpacing(100, 200, 300, 1, 2, 3, s.rows); })
OPERATION(GetTopographyGrid, Ordered, {
    std::vector<TSpacing> nodes;
    benchmark::DoNotOptimize(s.store->GetTopographyGrid(nodes, s.rows));
})
OPERATION(SetTopographyGrid, Ordered, {
    std::vector<TSpacing> nodes;
    const int count = s.store->GetTopographyGrid(nodes, s.rows);
    for (auto& node : nodes) node.Z += 1;
    s.store->SetTopographyGrid(count, nodes, s.rows);
})
OPERATION(SortByXYSpacing, Ordered, { s.store->SortByXYSpacing(s.rows); })
OPERATION(SortByXYSpacingShuffled, Shuffled, { s.store->SortByXYSpacing(s.rows); })
OPERATION(GetMidPointAll, Ordered, {
    float sum = 0;
    for (int i = 0, n = s.store->Count(); i < n; ++i) sum += s.store->GetMidPoint(i);
    benchmark::DoNotOptimize(sum);
})
OPERATION(PseudoDepthAll, Ordered, {
    float sum = 0;
    for (int i = 0, n = s.store->Count(); i < n; ++i) sum += s.store->PseudoDepth(i);
    benchmark::DoNotOptimize(sum);
})
OPERATION(SelectFrequency, Ordered, { s.store->SelectFrequency(880, s.rows); })
OPERATION(UnselectFrequency, Ordered, { s.store->UnselectFrequency(880, s.rows); })
OPERATION(RejectSeparation, Ordered, { s.store->RejectSeparation(50, s.rows); })
OPERATION(SelectSeparation, Ordered, { s.store->SelectSeparation(50, s.rows); })
OPERATION(RejectOverload, Ordered, { s.store->RejectOverload(s.rows); })
OPERATION(FilterLimits, Ordered, {
    TFilterLimits limits;
    s.store->GetFilterLimits(limits, s.rows);
    s.store->ApplyFilterLimits(limits, s.rows);
})
OPERATION(ListSeparations, Ordered, {
    std::vector<float> separations;
    std::vector<int32_t> loops;
    benchmark::DoNotOptimize(s.store->ListSeparations(separations, loops, s.rows));
})
OPERATION(ChangeName, Ordered, { s.store->ChangeName("L9999N", s.rows); })
OPERATION(HasRxTilt, Ordered, { benchmark::DoNotOptimize(s.store->HasRxTilt(s.rows)); })
OPERATION(RxTiltCorrection, Ordered, { s.store->RxTiltCorrection(s.rows); })
OPERATION(PhaseCorrection, Ordered, { s.store->PhaseCorrection(s.rows, 12.5); })
OPERATION(AverageSameSpacing, Ordered, { s.store->AverageSameSpacing(s.rows); })
OPERATION(AverageSameSpacingRepeated, Repeated, { s.store->AverageSameSpacing(s.rows); })
OPERATION(HasSameSpacing, Ordered, { benchmark::DoNotOptimize(s.store->HasSameSpacing(s.rows)); })
OPERATION(TxRxDistanceCorrection, Ordered, { s.store->TxRxDistanceCorrection(s.rows, 1760, 0); })
OPERATION(AdjustXSpacingWithGps, Ordered, { s.store->AdjustXSpacingWithGps(0, s.rows); })

}  // namespace

BENCHMARK_MAIN();
