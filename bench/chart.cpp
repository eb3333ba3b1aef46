// What users of the pseudo-sections wait for: building a section of the 64000-reading survey
// (10 frequencies x 64000 points), re-initialising and first painting it at 1000 x 650 (and the
// same for the sample survey's 10 x 800 section and a small survey's 10 x 400 one, fewer cells
// than pixel columns, where the fixed cost shows), and a repaint from the cache.
// Printing a section to a PDF file, as Print does, at 300, 600 and 1200 dpi, of 8000, 30000 and
// 64000 readings (the noisy sections of one long line among them), and zoomed in on the 64000-,
// 3000- and 100-reading sections: the time with isolines, and as a ratio to the same print
// without them in the same run (processor time of the whole process); the page faults of each; the
// PDF's size; the process's peak memory (run one case alone, --benchmark_filter, for its own
// figure).
// `--look [sample|8000|30000|64000 [dpi [zoom]]]` prints how printed sections look against the window's own
// picture of them: the plot's blank, dark and crowded shares in each, and the share of the window's
// colours the page does not show; with LOOK_SAVE set to a folder, it keeps the pictures there.
// `--isoline-pieces FILE [large|sample|small]` writes the grid likewise and the pieces of the printed
// isolines per level, then the same for the in-phase section (FILE.inphase), for the script to set
// beside contourpy's lines.
// `--dump-grid FILE [large|sample|small]` writes a section's grid and levels for
// bench/contour_vs_contourpy.py, prints "ready", then for each line read from the standard input
// re-initialises and first paints the section once and prints the time it took in seconds, so
// that the script can take turns with the other contestants under the same machine load.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/RhoGraph.h"
#include "base/Allocation.h"
#include "chart/Pesgvcl.h"
#include "chart/engine/Isolines.h"
#include "link/Dravik.h"
#include "sim/SurveyGenerator.h"
#include "support/SectionLook.h"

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
    explicit Fixture(const SurveySpec& spec) {
        FillStore(store, spec);
        rows.Resize(store.Count());
        Build();
    }
    void Build(SectionField field = SectionField::Rho) {
        int smin = 0, smax = 50;
        section::Fill(chart, store, rows, field, smin, smax);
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

// A survey of lines x stations x 10 frequencies made with the generator's seed, its in-phase
// section (the one with the most isolines) made once for every case that asks.
Fixture& Section(int lines, int stations, int seed) {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<Fixture>> made;
    auto& f = made[{lines, stations, seed}];
    if (!f) {
        SurveySpec spec;
        spec.Lines = lines, spec.StationsPerLine = stations, spec.StationSpacing = 12.5f;
        spec.Seed = static_cast<uint32_t>(seed);
        f = std::make_unique<Fixture>(spec);
        f->Build(SectionField::HzIp);
    }
    return *f;
}

// Zooms the window's picture in on its middle, zoom times across, by rubber bands as the user
// drags them (whole height, so the rows stay).
void ZoomIn(Fixture& f, double zoom) {
    const HPE h = f.chart.GethObject();
    EngineSendMessage(h, 273, kEngineUndoZoomCommand, 0);
    f.ReinitAndPaint();
    auto lp = [](int x, int y) { return static_cast<intptr_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); };
    while (zoom > 1.0001) {
        const QRect plot = EnginePlotRect(h);
        const double k = std::min(zoom, plot.width() / 8.0);
        const int half = static_cast<int>(plot.width() / k / 2);
        const int cx = plot.center().x();
        EngineSendMessage(h, kMsgLButtonDown, kMkLButton, lp(cx - half, plot.top()));
        EngineSendMessage(h, kMsgMouseMove, kMkLButton, lp(cx + half, plot.bottom()));
        EngineSendMessage(h, kMsgLButtonUp, 0, lp(cx + half, plot.bottom()));
        zoom /= static_cast<double>(plot.width()) / (2 * half);
        EngineResetImage(h, 0, 0);
        QPainter p(&f.screen);
        EngineDraw(h, p, QRect(0, 0, kWidth, kHeight), 0);
    }
}

// The processor time of this process, Qt's own threads included: on a busy machine the wall clock
// counts others' work too.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// This process's minor page faults so far.
long ProcessFaults() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// Prints the chart to a PDF file landscape at dpi, with or without isolines; seconds taken, on
// the wall clock and of processor time (cpu), and the page faults on the way.
double PrintPdf(Fixture& f, int dpi, bool lines, const QString& file, double& cpu, long& faults) {
    const HPE h = f.chart.GethObject();
    EngineSetInt(h, PropId::AllowContourLines, lines ? 1 : 0);
    EngineReinitialize(h);
    const auto t0 = std::chrono::steady_clock::now();
    const long f0 = ProcessFaults();
    const double c0 = ProcessSeconds();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    EnginePrintTo(h, printer, 1);
    cpu += ProcessSeconds() - c0;
    faults += ProcessFaults() - f0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// args: lines, stations per line (x 10 frequencies = readings), dpi, zoom, the generator's seed.
void BM_PrintSection(benchmark::State& state) {
    Fixture& f =
        Section(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(4)));
    const int dpi = static_cast<int>(state.range(2));
    ZoomIn(f, static_cast<double>(state.range(3)));
    QTemporaryDir dir;
    const QString file = dir.filePath("section.pdf");
    double bare = 0, cpu = 0, bareCpu = 0, warm = 0;
    long faults = 0, bareFaults = 0, warmFaults = 0;
    // One of each unmeasured: the first print of a process loads fonts and image writers.
    PrintPdf(f, dpi, true, file, warm, warmFaults);
    PrintPdf(f, dpi, false, dir.filePath("bare.pdf"), warm, warmFaults);
    for (auto _ : state) {
        state.SetIterationTime(PrintPdf(f, dpi, true, file, cpu, faults));
        bare += PrintPdf(f, dpi, false, dir.filePath("bare.pdf"), bareCpu, bareFaults);
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto n = static_cast<double>(state.iterations());
    state.counters["readings"] = static_cast<double>(f.store.Count());
    state.counters["bare_s"] = bare / n;
    state.counters["cpu_s"] = cpu / n;
    state.counters["bare_cpu_s"] = bareCpu / n;
    // What the isolines add, in processor time: at most half is the aim.
    state.counters["lines_over_bare"] = bareCpu > 0 ? cpu / bareCpu : 0;
    // A print whose page raster lands in fresh memory (as the allocator decides, not the print)
    // takes thousands of page faults, which can cost more than the isolines: a ratio of prints
    // with unlike faults measures the allocator.
    state.counters["faults"] = static_cast<double>(faults) / n;
    state.counters["bare_faults"] = static_cast<double>(bareFaults) / n;
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(use.ru_maxrss) / 1024;
    EngineSendMessage(f.chart.GethObject(), 273, kEngineUndoZoomCommand, 0);
}

// The noisy sections: 4 lines of 200 stations, and one long line of 3000 and of 6400 stations
// (seed 7), whose every station differs from the next by about a contour interval.
void PrintCases(benchmark::internal::Benchmark* b) {
    for (const int dpi : {300, 600, 1200})
        for (const auto& [lines, stations, seed] :
             {std::tuple{4, 200, 1}, std::tuple{1, 3000, 1}, std::tuple{1, 6400, 7}})
            b->Args({lines, stations, dpi, 1, seed});
    for (const int dpi : {300, 1200}) b->Args({1, 6400, dpi, 20, 7});
    b->Args({20, 320, 1200, 20, 1});
    b->Args({1, 300, 1200, 100, 1});
    b->Args({1, 10, 1200, 10000, 1});
}

BENCHMARK(BM_BuildSection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReinitAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReinitAndFirstPaintOf, Sample, Grid::Sample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReinitAndFirstPaintOf, Small, Grid::Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintSection)->Apply(PrintCases)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Grid file: i32 rows, i32 cols, f32 X, Y, Z (rows x cols each, -999999 for no data),
// i32 level count, f64 levels.
bool WriteGrid(const char* path, Fixture& f) {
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
    if (!out) return false;
    const int32_t head[2] = {rows, cols};
    const int32_t n = static_cast<int32_t>(levels.size());
    bool ok = std::fwrite(head, sizeof head, 1, out) == 1;
    ok = ok && std::fwrite(x.data(), 4, x.size(), out) == x.size();
    ok = ok && std::fwrite(y.data(), 4, y.size(), out) == y.size();
    ok = ok && std::fwrite(z.data(), 4, z.size(), out) == z.size();
    ok = ok && std::fwrite(&n, 4, 1, out) == 1;
    ok = ok && std::fwrite(levels.data(), 8, levels.size(), out) == levels.size();
    return std::fclose(out) == 0 && ok;
}

int DumpGrid(const char* path, Grid grid) {
    Fixture& f = Shared(grid);
    if (!WriteGrid(path, f)) return 1;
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

// Writes the grid of a section of field as --dump-grid does, then the printed isolines traced over
// its whole mesh (no picture, one width): a line "section", then per level "level pieces ends", the ends being those of
// lines that do not close on themselves.
int IsolinePieces(const char* path, Grid grid, SectionField field) {
    Fixture& f = Shared(grid);
    f.Build(field);
    if (!WriteGrid(path, f)) return 1;
    const int rows = f.chart.GetSubsets(), cols = f.chart.GetPoints();
    std::vector<float> x, y, z;
    for (int s = 0; s < rows; ++s)
        for (int p = 0; p < cols; ++p)
            x.push_back(f.chart.GetXData(s, p)), y.push_back(f.chart.GetYData(s, p)),
                z.push_back(f.chart.GetZData(s, p));
    ContourMesh m;
    m.Rows = rows, m.Cols = cols, m.X = x.data(), m.Y = y.data(), m.Z = z.data();
    ContourLevels lv;
    EngineContourLevels(f.chart.GethObject(), &lv.First, &lv.Step, &lv.Bands);
    IsolineOptions options;
    options.Tolerance = 0;
    std::map<int, std::pair<int, int>> pieces;
    for (const Isoline& l : TraceIsolines(m, lv, PixelMap{}, options)) {
        const bool closed = l.Points.front().X == l.Points.back().X && l.Points.front().Y == l.Points.back().Y;
        ++pieces[l.Level].first;
        pieces[l.Level].second += closed ? 0 : 2;
    }
    std::printf("section\n");
    for (int k = 1; k < lv.Bands; ++k) std::printf("%.17g %d %d\n", lv.Level(k), pieces[k].first, pieces[k].second);
    return 0;
}

// How a printed section looks against the window's own picture of it: the sample survey's, and
// sections of 8000, 30000 and 64000 readings (4 x 200, 1 x 3000 and 1 x 6400 stations 12.5 m
// apart, ten frequencies; the last with the generator's seed 7), in-phase, in the section window
// at its size, whole and zoomed 20 times, printed on A4 wide at 300 and 1200 dpi: the plot's
// blank, dark and crowded shares in the window and on the page, and the share of the window's
// colours the page does not show.
int Looks(int argc, char** argv) {
    struct Case {
        const char* name;
        int lines, stations;
        uint32_t seed;
    };
    std::vector<Case> cases = {{"sample", 0, 0, 0}, {"8000", 4, 200, 1}, {"30000", 1, 3000, 1}, {"64000", 1, 6400, 7}};
    std::vector<int> dpis = {300, 1200};
    std::vector<double> zooms = {1, 20};
    if (argc > 2) {
        std::vector<Case> chosen;
        for (const Case& c : cases)
            if (std::strcmp(c.name, argv[2]) == 0) chosen.push_back(c);
        cases = chosen;
    }
    if (argc > 3) dpis = {std::atoi(argv[3])};
    if (argc > 4) zooms = {std::atof(argv[4])};
    std::printf("%-6s %5s %4s | %6s %6s %6s | %6s %6s %6s | %6s %6s\n", "case", "dpi", "zoom", "w.blnk", "w.dark",
                "w.crwd", "p.blnk", "p.dark", "p.crwd", "ratio", "colour");
    for (const Case& c : cases) {
        TDravik store;
        if (c.lines == 0) {
            std::ifstream in(ZELMO_SOURCE_DIR "/samples/sample.zel", std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            store.FileStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
            store.LoadFromStream();
        } else {
            SurveySpec spec;
            spec.Lines = c.lines, spec.StationsPerLine = c.stations, spec.StationSpacing = 12.5f, spec.Seed = c.seed;
            FillStore(store, spec);
        }
        VectorRowList rows;
        rows.Resize(store.Count());
        TPEGraphFrm form;
        form.show();
        QApplication::processEvents();
        int smin = 0, smax = 50;
        section::Fill(*form.PESGraph1, store, rows, SectionField::HzIp, smin, smax);
        const HPE h = form.PESGraph1->GethObject();
        for (const double zoom : zooms) {
            EngineSendMessage(h, 273, kEngineUndoZoomCommand, 0);
            auto window = [&](bool lines) {
                EngineSetInt(h, PropId::AllowContourLines, lines ? 1 : 0);
                EngineReinitialize(h);
                EngineResetImage(h, 0, 0);
                return form.PESGraph1->grab().toImage().convertToFormat(QImage::Format_RGB32);
            };
            window(true);
            auto lp = [](int x, int y) { return static_cast<intptr_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); };
            if (zoom > 1) {
                const QRect plot = EnginePlotRect(h);
                const int half = static_cast<int>(plot.width() / zoom / 2), cx = plot.center().x();
                EngineSendMessage(h, kMsgLButtonDown, kMkLButton, lp(cx - half, plot.top()));
                EngineSendMessage(h, kMsgMouseMove, kMkLButton, lp(cx + half, plot.bottom()));
                EngineSendMessage(h, kMsgLButtonUp, 0, lp(cx + half, plot.bottom()));
            }
            const QImage shown = window(true), shownBare = window(false);
            const QRect plot = EnginePlotRect(h);
            const section_look::Look w = section_look::LookOf(shown, shownBare, plot, 96 / 25.4);
            for (const int dpi : dpis) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setPageSize(QPageSize(QPageSize::A4));
                printer.setPageOrientation(QPageLayout::Landscape);
                const QSize size = printer.pageLayout().paintRectPixels(dpi).size();
                auto page = [&](bool lines) {
                    EngineSetInt(h, PropId::AllowContourLines, lines ? 1 : 0);
                    EngineReinitialize(h);
                    QImage img(size, QImage::Format_RGB32);
                    img.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
                    img.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
                    img.fill(Qt::white);
                    QPainter p(&img);
                    EnginePrintPage(h, p, QRect(QPoint(0, 0), size));
                    return img;
                };
                const QImage paper = page(true), bare = page(false);
                const QRect printed = EnginePrintedPlotRect(h);
                const section_look::Look l = section_look::LookOf(paper, bare, printed, dpi / 25.4);
                const double mismatch = section_look::ColourMismatch(shownBare, plot, bare, printed);
                std::printf("%-6s %5d %4g | %6.3f %6.3f %6.3f | %6.3f %6.3f %6.3f | %6.2f %6.4f\n", c.name, dpi, zoom,
                            w.Blank, w.Dark, w.Crowded, l.Blank, l.Dark, l.Crowded, w.Dark > 0 ? l.Dark / w.Dark : 0,
                            mismatch);
                std::fflush(stdout);
                if (std::getenv("LOOK_SAVE")) {
                    const QString stem =
                        QString("%1/look_%2_%3_%4").arg(std::getenv("LOOK_SAVE")).arg(c.name).arg(dpi).arg(zoom);
                    paper.save(stem + "_page.png");
                    shown.save(stem + "_window.png");
                }
            }
        }
        EngineSetInt(h, PropId::AllowContourLines, 1);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    KeepLargeBuffers();  // as the programs do at start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool pieces = argc > 1 && std::strcmp(argv[1], "--isoline-pieces") == 0;
    if ((argc == 3 || argc == 4) && (pieces || std::strcmp(argv[1], "--dump-grid") == 0)) {
        const char* kind = argc == 4 ? argv[3] : "large";
        const Grid grid = std::strcmp(kind, "sample") == 0  ? Grid::Sample
                          : std::strcmp(kind, "small") == 0 ? Grid::Small
                                                            : Grid::Large;
        if (grid == Grid::Large && std::strcmp(kind, "large") != 0) {
            std::fprintf(stderr, "unknown grid %s: large, sample or small\n", kind);
            return 2;
        }
        if (!pieces) return DumpGrid(argv[2], grid);
        // The resistivity's section, and the in-phase one: a noisier field, with more lines.
        return IsolinePieces(argv[2], grid, SectionField::Rho) ||
               IsolinePieces((std::string(argv[2]) + ".inphase").c_str(), grid, SectionField::HzIp);
    }
    if (argc > 1 && std::strcmp(argv[1], "--look") == 0) return Looks(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
