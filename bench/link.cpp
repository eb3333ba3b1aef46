// What the user waits for on the link: a download over a serial line (a pty with the simulated
// receiver behind the real serial port), and the processor left free while the instrument is silent.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <chrono>

#include "base/Exception.h"
#include "link/Dravik.h"
#include "link/Portcom.h"
#include "platform/SerialControlQt.h"
#include "sim/ScriptedHost.h"
#include "sim/SimPty.h"
#include "sim/SimReceiver.h"

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct PtyLink {
    PtyLink(int readings, int pacedBaud) {
        sim.Records = SimReceiver::MakeRecords(readings);
        pty = std::make_unique<SimPty>(sim, pacedBaud);
        const std::string path = pty->SlavePath();
        port = std::make_unique<TPortCOM>(host, std::make_unique<SerialControlQt>([path](int) { return path; }));
        host.Answer(IdOk);
        port->Open(1, 115200, 0, "", false, "");
    }
    ScriptedHost host{SystemClock::Instance()};
    SimReceiver sim;
    std::unique_ptr<SimPty> pty;
    std::unique_ptr<TPortCOM> port;
};

// 22500 readings, the simulator as fast as the pty carries them.
void BM_DownloadUnpaced(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PtyLink link(n, 0);
        TDravik store(link.host);
        state.ResumeTiming();
        const double c0 = ThreadCpuSeconds(), w0 = WallSeconds();
        const auto outcome = store.DownloadRecords(*link.port, 0, n - 1, "");
        cpu += ThreadCpuSeconds() - c0;
        wall += WallSeconds() - w0;
        if (outcome != DownloadOutcome::Complete || store.Count() != n) state.SkipWithError("download incomplete");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["readings_per_s"] = n * runs / wall;
    state.counters["cpu_us_per_reading"] = cpu / (n * runs) * 1e6;
}
BENCHMARK(BM_DownloadUnpaced)->Arg(22500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The simulator paced at 115200 baud: the download against the wire time of its bytes (both ways,
// since the protocol alternates). The goal is a ratio of at most 1.03.
void BM_DownloadPaced115200(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PtyLink link(n, 115200);
        TDravik store(link.host);
        state.ResumeTiming();
        const double w0 = WallSeconds();
        const auto outcome = store.DownloadRecords(*link.port, 0, n - 1, "");
        const double wall = WallSeconds() - w0;
        link.pty->Stop();
        // The wake-up's own pause is protocol, not wire.
        const double bytes = static_cast<double>(link.sim.BytesSent + static_cast<int64_t>(link.sim.Received.size()));
        const double wire = bytes * 10.0 / 115200.0 + 0.1;
        ratio = wall / wire;
        if (outcome != DownloadOutcome::Complete || store.Count() != n) state.SkipWithError("download incomplete");
    }
    state.counters["time_over_wire_time"] = ratio;
}
BENCHMARK(BM_DownloadPaced115200)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A silent instrument for 10 s: GetCom waits, letting messages run, then the window closes the port.
// The wait sleeps in the port until a byte comes; the goal is under 0.5 % of one core.
void BM_SilentWaitCpu(benchmark::State& state) {
    double share = 0;
    for (auto _ : state) {
        PtyLink link(0, 0);
        link.sim.Silent = true;
        const double c0 = ThreadCpuSeconds(), w0 = WallSeconds();
        link.host.onProcessMessages = [&] {
            if (WallSeconds() - w0 >= 10.0 && link.port->GetState() > 0) link.port->SetState(0);
        };
        try {
            link.port->GetCom();
        } catch (const Exception&) {}
        share = (ThreadCpuSeconds() - c0) / (WallSeconds() - w0);
    }
    state.counters["cpu_share_of_one_core"] = share;
}
BENCHMARK(BM_SilentWaitCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The instrument gone (the pty's far end closed): the last write is refused until its time-out.
// It backs off instead of retrying every millisecond; the goal is under 0.5 % of one core.
void BM_WriteAfterDisconnectCpu(benchmark::State& state) {
    double share = 0, seconds = 0;
    for (auto _ : state) {
        PtyLink link(0, 0);
        link.pty.reset();
        const double c0 = ThreadCpuSeconds(), w0 = WallSeconds();
        try {
            link.port->PutCom(0x40);
        } catch (const Exception&) {}
        seconds = WallSeconds() - w0;
        share = (ThreadCpuSeconds() - c0) / seconds;
    }
    state.counters["cpu_share_of_one_core"] = share;
    state.counters["seconds_to_give_up"] = seconds;
}
BENCHMARK(BM_WriteAfterDisconnectCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
