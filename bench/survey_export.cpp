// Each export writer on the 64000-reading survey, against opening that survey in the same run
// (counter "x_open": how many openings one export costs; the aim is at most 5). Opening is what the
// user waits for: reading the .zel file whole and parsing it; "x_parse" compares with the parse
// alone, which is little more than a memory copy.
// Modes for bench/gpx_vs_gpsbabel.sh, which races them against gpsbabel:
//   --write-gpx <path>         writes the GPX track of that survey to path and prints the seconds
//                              of the export alone: in memory, warm, best of five;
//   --write-zel <path>         writes the survey file itself;
//   --zel-to-gpx <zel> <gpx>   a whole conversion, as timed from outside: opens the survey file,
//                              exports every reading's position to GPX and saves it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "sim/SurveyGenerator.h"
#include "support/ScratchFolder.h"
#include "survey/Columns.h"
#include "survey/Corvex.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> image = SurveyFileImage(SurveySpec::Large());
    return image;
}

// A loaded survey and a row list of it, all kept but every 50th reading.
struct Loaded {
    TCorvex store;
    VectorRowList rows;
    Loaded() {
        store.FileStream.Write(Image().data(), static_cast<int64_t>(Image().size()));
        store.LoadFromStream();
        rows.Resize(store.Count());
        for (int i = 0; i < store.Count(); i += 50) rows.SetKept(i, false);
    }
};

Loaded& Survey() {
    static Loaded loaded;
    return loaded;
}

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The survey file, in a folder of this run's own that goes, file and all, when the program ends.
const std::string& SurveyFile() {
    static const ScratchFolder folder("zelmo-bench-export");
    static const std::string path = [] {
        const std::string p = folder.File("survey.zel");
        WriteWholeFile(p, Image().data(), Image().size());
        return p;
    }();
    return path;
}

// Opening the survey: the file read whole into a fresh store, then parsed.
double OpenOnce() {
    auto store = std::make_unique<TCorvex>();
    const std::string& path = SurveyFile();  // written once, outside the timing
    const auto t0 = Clock::now();
    store->FileStream.LoadFromFile(path);
    store->LoadFromStream();
    return Seconds(t0);
}

// Parsing alone, the image already in memory: close to a memory copy of 25 MB.
double ParseOnce() {
    auto store = std::make_unique<TCorvex>();
    store->FileStream.Write(Image().data(), static_cast<int64_t>(Image().size()));
    const auto t0 = Clock::now();
    store->LoadFromStream();
    return Seconds(t0);
}

double Median(double (*once)()) {
    std::vector<double> runs;
    for (int i = 0; i < 9; ++i) runs.push_back(once());
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double ParseSeconds() {
    static const double seconds = Median(ParseOnce);
    return seconds;
}

// The median of a few openings.
double OpenSeconds() {
    static const double seconds = Median(OpenOnce);
    return seconds;
}

template <typename Op>
void Measure(benchmark::State& state, Op op) {
    Loaded& s = Survey();
    const double open = OpenSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        op(s.store, s.rows);
        const double seconds = Seconds(t0);
        state.SetIterationTime(seconds);
        total += seconds;
        benchmark::DoNotOptimize(s.store.ExportStream.Data());
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["x_open"] = mean / open;
    state.counters["x_parse"] = mean / ParseSeconds();
    state.counters["bytes_out"] = static_cast<double>(s.store.ExportStream.Size());
}

void BM_OpenSurvey(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(OpenOnce());
}
void BM_LoadFromStream(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(ParseOnce());
}

void BM_ExportGeosoftXyz(benchmark::State& state) {
    Measure(state, [](TCorvex& c, const RowList& r) { c.ExportGeosoftXyz(r); });
}
void BM_ExportIxRes(benchmark::State& state) {
    Measure(state, [](TCorvex& c, const RowList& r) { c.ExportIxRes(r, 50.0f, 0, 0); });
}
void BM_ExportSpreadsheet(benchmark::State& state) {
    const TabColumn tab = DefaultTabColumn();
    std::vector<std::string> captions = {"#"};
    for (int id = 0; id < kColumnCount; ++id)
        if (tab[static_cast<size_t>(id)]) captions.push_back(ColumnCaption(id));
    Measure(state, [&](TCorvex& c, const RowList& r) { c.ExportSpreadsheet('\t', r, captions, tab); });
}
void BM_ExportKml(benchmark::State& state) {
    Measure(state, [](TCorvex& c, const RowList& r) { c.ExportKml(r, "/data/survey.kml"); });
}
void BM_ExportPcx5(benchmark::State& state) {
    Measure(state, [](TCorvex& c, const RowList& r) { c.ExportPcx5(r); });
}
void BM_ExportGpx(benchmark::State& state) {
    Measure(state, [](TCorvex& c, const RowList& r) { c.ExportGpx(r); });
}

BENCHMARK(BM_OpenSurvey)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromStream)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGeosoftXyz)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportIxRes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSpreadsheet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportKml)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPcx5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGpx)->UseManualTime()->Unit(benchmark::kMillisecond);

// The GPX of the whole survey (every reading kept), with the best of five export times.
int WriteGpx(const char* path) {
    Loaded& s = Survey();
    VectorRowList all(s.store.Count());
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        s.store.ExportGpx(all);
        best = std::min(best, Seconds(t0));
    }
    s.store.ExportStream.SaveToFile(path);
    std::printf("%.6f\n", best);
    return 0;
}

int WriteZel(const char* path) {
    WriteWholeFile(path, Image().data(), Image().size());
    return 0;
}

// What a user's conversion does, start to end: the survey file opened, every reading kept.
int ZelToGpx(const char* zel, const char* gpx) {
    try {
        TCorvex store;
        store.FileStream.LoadFromFile(zel);
        store.LoadFromStream();
        store.ExportGpx(VectorRowList(store.Count()));
        store.ExportStream.SaveToFile(gpx);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-gpx") == 0) return WriteGpx(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--write-zel") == 0) return WriteZel(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--zel-to-gpx") == 0) return ZelToGpx(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
