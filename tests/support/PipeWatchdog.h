#pragma once
// Runs a read of a FIFO that nobody writes into. A reader that waited on it would wait for good: after
// a while a writer comes and goes, again and again, which ends both the open and the reads, so that
// the test fails instead of hanging; it comes as a reader too, which ends the open of a writer. Free
// of Qt and GoogleTest: every test program can use it.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// True when the read waited on the FIFO (the writer had to release it).
template <class Read>
bool WaitedOnPipe(const std::string& fifo, Read&& read) {
    std::atomic<bool> done{false}, released{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            released = true;
            // Both ends at once: an open for reading and one for writing are each released.
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    try {
        read();
    } catch (...) {
        done = true;
        watchdog.join();
        throw;
    }
    done = true;
    watchdog.join();
    return released;
}
