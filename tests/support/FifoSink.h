#pragma once
// Holds a FIFO's read end open and drains whatever is written into it, for as long as it lives: a
// write-open of the FIFO returns at once and a writer never fills it, so that a print or a dialog
// that opens or writes the FIFO shows up as a failed expectation, never as a hang. Free of Qt and
// GoogleTest: every test program can use it.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FifoSink {
public:
    explicit FifoSink(const std::string& fifo) : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {
        drain_ = std::thread([this] {
            while (!stop_)
                if (!Drain()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }
    ~FifoSink() {
        stop_ = true;
        drain_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    FifoSink(const FifoSink&) = delete;
    FifoSink& operator=(const FifoSink&) = delete;

    bool Open() const { return fd_ >= 0; }
    // What was written into the FIFO so far, what it still holds too.
    long long Bytes() {
        while (Drain()) {}
        return bytes_;
    }

private:
    // Whether it read anything.
    bool Drain() {
        char buf[4096];
        const ssize_t n = fd_ >= 0 ? ::read(fd_, buf, sizeof buf) : -1;
        if (n > 0) bytes_ += n;
        return n > 0;
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> bytes_{0};
    std::thread drain_;
};
