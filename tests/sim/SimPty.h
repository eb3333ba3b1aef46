#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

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

// Runs a SimReceiver in a thread on a pty master. With pacedBaud, the answers leave no faster than
// a line at that rate would carry them (10 bits a byte).
class SimPty {
public:
    explicit SimPty(SimReceiver& sim, int pacedBaud = 0);
    ~SimPty();
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    // Stops the thread; the simulator's transcript may be read afterwards.
    void Stop();
    // Runs f on the simulator while the thread holds off.
    template <typename F>
    void With(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f(sim_);
    }

private:
    void Run();
    bool WriteAll(const uint8_t* p, size_t n);

    SimReceiver& sim_;
    Pty pty_;
    int pacedBaud_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
