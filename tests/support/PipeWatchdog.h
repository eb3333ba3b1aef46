#pragma once
// Runs work that might wait for good on a file someone else holds (a FIFO nobody writes into, a
// lock file nobody gives up). Should it still run after a while, the hold is taken away again and
// again until it ends, so that the test fails instead of hanging. Free of Qt and GoogleTest: every
// test program can use it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// True when `release` had to be called: the work waited.
template <class Release, class Work>
bool ReleasedWhenStuck(Release&& release, Work&& work) {
    std::atomic<bool> done{false}, released{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            released = true;
            release();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    try {
        work();
    } catch (...) {
        done = true;
        watchdog.join();
        throw;
    }
    done = true;
    watchdog.join();
    return released;
}

// A writer comes and goes, which ends both the open and the reads of a reader; it comes as a reader
// too, which ends the open of a writer.
inline void OpenBothEnds(const std::string& fifo) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
}

// True when the read waited on the FIFO.
template <class Read>
bool WaitedOnPipe(const std::string& fifo, Read&& read) {
    return ReleasedWhenStuck([&] { OpenBothEnds(fifo); }, read);
}

// True when the work waited on the lock file: a FIFO in its place is opened, a file removed, as if
// its holder gave it up.
template <class Work>
bool WaitedOnLock(const std::string& lock, Work&& work) {
    return ReleasedWhenStuck(
        [&] {
            struct stat st {};
            if (::lstat(lock.c_str(), &st) != 0) return;
            if (S_ISFIFO(st.st_mode))
                OpenBothEnds(lock);
            else
                ::unlink(lock.c_str());
        },
        work);
}
