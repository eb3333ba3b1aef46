#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimReceiver.h"

// A pseudo-terminal pair: the program opens the slave path as its serial port.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    int Master() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }
    // The line rate the program set on the slave, in bits per second.
    int LineRate() const;

private:
    int master_ = -1;
    int slave_ = -1;  // kept open so the pair survives the program closing and reopening it
    std::string slavePath_;
};

// Runs a simulated instrument in a thread on a pty master: every byte the program writes is fed
// to it, and its answers go back. With pacedBaud, the answers leave no faster than a line at that
// rate would carry them (10 bits a byte).
class PtyRunner {
public:
    using Feed = std::function<void(uint8_t, std::vector<uint8_t>&)>;
    explicit PtyRunner(int pacedBaud = 0) : pacedBaud_(pacedBaud) {}
    ~PtyRunner() { Stop(); }
    PtyRunner(const PtyRunner&) = delete;
    PtyRunner& operator=(const PtyRunner&) = delete;
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    int LineRate() const { return pty_.LineRate(); }
    // Stops the thread; the simulator's transcript may be read afterwards.
    void Stop();

protected:
    void Start(Feed feed);
    std::mutex mutex_;

private:
    void Run();
    bool WriteAll(const uint8_t* p, size_t n);

    Feed feed_;
    Pty pty_;
    int pacedBaud_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The runner for one kind of simulated instrument (anything with Feed(byte, out)); one that
// follows the line rate gets the pty's rate through its CurrentRate.
template <typename Sim>
class SimPtyOf : public PtyRunner {
public:
    explicit SimPtyOf(Sim& sim, int pacedBaud = 0) : PtyRunner(pacedBaud), sim_(sim) {
        if constexpr (requires { sim.CurrentRate; }) sim_.CurrentRate = [this] { return LineRate(); };
        Start([this](uint8_t b, std::vector<uint8_t>& out) { sim_.Feed(b, out); });
    }
    ~SimPtyOf() { Stop(); }
    // Runs f on the simulator while the thread holds off.
    template <typename F>
    void With(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f(sim_);
    }

private:
    Sim& sim_;
};

using SimPty = SimPtyOf<SimReceiver>;
