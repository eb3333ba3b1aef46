#include "sim/SimPty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {
int RateOf(speed_t s) {
    switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}
}  // namespace

Pty::Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slavePath_ = ptsname(master_);
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("no pty slave");
    // Raw from the start: no echo of the receiver's bytes back to it before the program opens.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

int Pty::LineRate() const {
    termios t{};
    // On the master this reads the slave's settings.
    if (tcgetattr(master_, &t) != 0) return 0;
    return RateOf(cfgetospeed(&t));
}

void PtyRunner::Start(Feed feed) {
    feed_ = std::move(feed);
    thread_ = std::thread([this] { Run(); });
}

void PtyRunner::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool PtyRunner::WriteAll(const uint8_t* p, size_t n) {
    while (n > 0 && !stop_) {
        const ssize_t w = write(pty_.Master(), p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        pollfd pfd{pty_.Master(), POLLOUT, 0};
        poll(&pfd, 1, 10);
    }
    return n == 0;
}

void PtyRunner::Run() {
    using SteadyClock = std::chrono::steady_clock;
    const auto byteTime =
        pacedBaud_ > 0 ? std::chrono::nanoseconds(10'000'000'000LL / pacedBaud_) : std::chrono::nanoseconds(0);
    auto lineFree = SteadyClock::now();
    std::vector<uint8_t> in(4096), out;
    while (!stop_) {
        pollfd pfd{pty_.Master(), POLLIN, 0};
        if (poll(&pfd, 1, 10) <= 0) continue;
        const ssize_t n = read(pty_.Master(), in.data(), in.size());
        if (n <= 0) {
            // EIO while nobody holds the slave: wait for the program to open it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        out.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (ssize_t i = 0; i < n; ++i) feed_(in[static_cast<size_t>(i)], out);
        }
        if (pacedBaud_ <= 0) {
            WriteAll(out.data(), out.size());
            continue;
        }
        // The program's bytes took their wire time too.
        lineFree = std::max(lineFree, SteadyClock::now()) + byteTime * n;
        constexpr size_t kChunk = 32;
        for (size_t at = 0; at < out.size() && !stop_; at += kChunk) {
            const size_t len = std::min(kChunk, out.size() - at);
            std::this_thread::sleep_until(lineFree);
            WriteAll(out.data() + at, len);
            lineFree += byteTime * static_cast<long>(len);
        }
    }
}
