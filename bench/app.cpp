// What users of the main window wait for: opening and listing a whole survey and painting one screen of rows
// (counter "x_open": how many openings of the survey file, read whole and parsed, one listing costs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/Main.h"
#include "base/ByteStream.h"
#include "sim/ScriptedHost.h"
#include "sim/SurveyGenerator.h"

namespace {
// Every reading under a name of its own, 12 characters of varied widths: the Name column's fit
// must not cost a layout per name.
void NameEveryReading(std::vector<uint8_t>& image) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint32_t seed = 12345;
    for (size_t at = kFileHeaderSize, i = 0; at + kMeasureSize <= image.size(); at += kMeasureSize, ++i) {
        char name[24] = {};
        std::snprintf(name, sizeof name, "%05zu", i);
        for (int k = 5; k < 12; ++k) {
            seed = seed * 1103515245u + 12345u;
            name[k] = kLetters[(seed >> 16) % (sizeof kLetters - 1)];
        }
        std::memcpy(image.data() + at + offsetof(TMeasure, Name), name, sizeof name);
    }
}

struct Fixture {
    Fixture() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        path = (dir.path() + "/large.zel").toStdString();
        auto image = SurveyFileImage(SurveySpec::Large());
        NameEveryReading(image);
        WriteWholeFile(path, image.data(), image.size());
        MainServices s;
        s.prompts = &host;
        frm = std::make_unique<TMainFrm>(s);
        frm->OpenDataFile(path, true);
        frm->DataSaved = true;
        // The reference of "x_open": opening the same file (read whole, then parsed), best of three.
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            TCorvex store;
            store.FileStream.LoadFromFile(path);
            store.LoadFromStream();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            openMs = i == 0 ? ms : std::min(openMs, ms);
        }
    }
    double openMs = 0;
    QTemporaryDir dir;
    std::string path;
    NullHost host;
    std::unique_ptr<TMainFrm> frm;
};

// Made on first use, after the application object, and ended in main before it: a main window
// that outlived the application would crash the exit, and leave its survey folder behind.
std::unique_ptr<Fixture> shared;

Fixture& Shared() {
    if (!shared) shared = std::make_unique<Fixture>();
    return *shared;
}

// The reference: reading the file and parsing it into a store.
void BM_LoadFile(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        TCorvex store;
        store.FileStream.LoadFromFile(f.path);
        store.LoadFromStream();
        benchmark::DoNotOptimize(store.Count());
    }
    state.counters["readings"] = 64000;
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_RebuildList(benchmark::State& state) {
    Fixture& f = Shared();
    const bool reread = state.range(0) != 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f.frm->RebuildList(reread);
        benchmark::DoNotOptimize(f.frm->DataItems.Count());
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // Must stay within 3 times the opening of the file.
    state.counters["x_open"] = totalMs / static_cast<double>(state.iterations()) / f.openMs;
}
BENCHMARK(BM_RebuildList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the survey in the window, as "Open..." does: read, parsed, listed, the columns fitted.
void BM_OpenInWindow(benchmark::State& state) {
    Fixture& f = Shared();
    double totalMs = 0;
    for (auto _ : state) {
        f.frm->DataSaved = true;
        const auto t0 = std::chrono::steady_clock::now();
        f.frm->OpenDataFile(f.path, true);
        benchmark::DoNotOptimize(f.frm->DataItems.Count());
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_open"] = totalMs / static_cast<double>(state.iterations()) / f.openMs;
}
BENCHMARK(BM_OpenInWindow)->Unit(benchmark::kMillisecond);

// One screen: 40 rows of the 23 default columns and the row number, as the view asks for them.
void BM_FormatScreen(benchmark::State& state) {
    Fixture& f = Shared();
    ReadingModel* model = f.frm->ListModel;
    int first = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = first; r < first + 40; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                benchmark::DoNotOptimize(model->data(model->index(r, c), Qt::DisplayRole));
        first = (first + 40) % 63000;
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["columns"] = model->columnCount();
    // The share of one 16 ms frame.
    state.counters["x_frame"] = totalMs / static_cast<double>(state.iterations()) / 16.0;
}
BENCHMARK(BM_FormatScreen)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
