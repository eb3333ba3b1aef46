// What users of the pseudo-sections wait for: building a section of the 64000-reading survey
// (10 frequencies x 64000 points), re-initialising and first painting it at 1000 x 650 (and the
// same for the sample survey's 10 x 800 section and a small survey's 10 x 400 one, fewer cells
// than pixel columns, where the fixed cost shows), and a repaint from the cache.
// `--dump-grid FILE [large|sample|small]` writes a section's grid and levels for
// bench/contour_vs_contourpy.py, prints "ready", then for each line read from the standard input
// re-initialises and first paints the section once and prints the time it took in seconds, so
// that the script can take turns with the other contestants under the same machine load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/RhoGraph.h"
#include "chart/Pesgvcl.h"
#include "link/Dravik.h"
#include "sim/SurveyGenerator.h"

namespace {

constexpr int kWidth = 1000, kHeight = 650;

// The 64000-reading survey, the sample survey of the source tree, or the generator's small one.
enum class Grid { Large, Sample, Small };

struct Fixture {
    explicit Fixture(Grid grid) {
        if (grid == Grid::Sample) {
            std::ifstream in(ZELMO_SOURCE_DIR "/samples/sample.zel", std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            store.FileStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
            store.LoadFromStream();
        } else {
            FillStore(store, grid == Grid::Large ? SurveySpec::Large() : SurveySpec());
        }
        rows.Resize(store.Count());
        Build();
    }
    void Build() {
        int smin = 0, smax = 50;
        section::Fill(chart, store, rows, SectionField::Rho, smin, smax);
        EngineMoveWindow(chart.GethObject(), kWidth, kHeight);
    }
    // Re-initialise and compose the window image, as the first paint after a build does.
    void ReinitAndPaint() {
        const HPE h = chart.GethObject();
        EngineReinitialize(h);
        EngineResetImage(h, 0, 0);
        QPainter p(&screen);
        EngineDraw(h, p, QRect(0, 0, kWidth, kHeight), 0);
        EnginePlayImage(h, p, EngineGetImage(h));
    }
    TDravik store;
    VectorRowList rows;
    PESGraph chart;
    QImage screen{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

// Each made when first asked for.
Fixture& Shared(Grid grid = Grid::Large) {
    if (grid == Grid::Sample) {
        static Fixture sample(Grid::Sample);
        return sample;
    }
    if (grid == Grid::Small) {
        static Fixture small(Grid::Small);
        return small;
    }
    static Fixture large(Grid::Large);
    return large;
}

void BM_BuildSection(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) f.Build();
    state.counters["cells"] = static_cast<double>(f.chart.GetSubsets()) * f.chart.GetPoints();
}

void BM_ReinitAndFirstPaint(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) f.ReinitAndPaint();
}

void BM_ReinitAndFirstPaintOf(benchmark::State& state, Grid grid) {
    Fixture& f = Shared(grid);
    for (auto _ : state) f.ReinitAndPaint();
    state.counters["cells"] = static_cast<double>(f.chart.GetSubsets()) * f.chart.GetPoints();
}

void BM_CachedRepaint(benchmark::State& state) {
    Fixture& f = Shared();
    const HPE h = f.chart.GethObject();
    f.ReinitAndPaint();
    EngineRebuildCache(h);
    for (auto _ : state) {
        if (EngineGetInt(h, kIdImageDirty) != 0) EngineRebuildCache(h);
        QPainter p(&f.screen);
        p.drawImage(QPoint(0, 0), *EngineCacheImage(h));
    }
}

BENCHMARK(BM_BuildSection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReinitAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReinitAndFirstPaintOf, Sample, Grid::Sample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReinitAndFirstPaintOf, Small, Grid::Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedRepaint)->Unit(benchmark::kMicrosecond);

// Grid file: i32 rows, i32 cols, f32 X, Y, Z (rows x cols each, -999999 for no data),
// i32 level count, f64 levels.
int DumpGrid(const char* path, Grid grid) {
    Fixture& f = Shared(grid);
    f.ReinitAndPaint();
    const int rows = f.chart.GetSubsets(), cols = f.chart.GetPoints();
    std::vector<float> x, y, z;
    for (int s = 0; s < rows; ++s)
        for (int p = 0; p < cols; ++p) x.push_back(f.chart.GetXData(s, p));
    for (int s = 0; s < rows; ++s)
        for (int p = 0; p < cols; ++p) y.push_back(f.chart.GetYData(s, p));
    for (int s = 0; s < rows; ++s)
        for (int p = 0; p < cols; ++p) z.push_back(f.chart.GetZData(s, p));
    double first = 0, step = 0;
    int bands = 0;
    EngineContourLevels(f.chart.GethObject(), &first, &step, &bands);
    std::vector<double> levels;
    for (int k = 0; k <= bands; ++k) levels.push_back(first + k * step);
    FILE* out = std::fopen(path, "wb");
    if (!out) return 1;
    const int32_t head[2] = {rows, cols};
    const int32_t n = static_cast<int32_t>(levels.size());
    bool ok = std::fwrite(head, sizeof head, 1, out) == 1;
    ok = ok && std::fwrite(x.data(), 4, x.size(), out) == x.size();
    ok = ok && std::fwrite(y.data(), 4, y.size(), out) == y.size();
    ok = ok && std::fwrite(z.data(), 4, z.size(), out) == z.size();
    ok = ok && std::fwrite(&n, 4, 1, out) == 1;
    ok = ok && std::fwrite(levels.data(), 8, levels.size(), out) == levels.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const auto t0 = std::chrono::steady_clock::now();
        f.ReinitAndPaint();
        std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--dump-grid") == 0) {
        const char* kind = argc == 4 ? argv[3] : "large";
        if (std::strcmp(kind, "large") == 0) return DumpGrid(argv[2], Grid::Large);
        if (std::strcmp(kind, "sample") == 0) return DumpGrid(argv[2], Grid::Sample);
        if (std::strcmp(kind, "small") == 0) return DumpGrid(argv[2], Grid::Small);
        std::fprintf(stderr, "unknown grid %s: large, sample or small\n", kind);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
