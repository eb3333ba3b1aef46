// Arbitrary receiver bytes fed to a download through the real serial port over an in-memory control.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "link/Dravik.h"
#include "link/Portcom.h"

namespace {
class FuzzClock : public Clock {
public:
    double Now() override { return 46204.0 + static_cast<double>(tick) / 86400000.0; }
    int64_t TickMs() override { return tick; }
    void SleepMs(int ms) override { tick += ms > 0 ? ms : 0; }
    int64_t tick = 0;
};

class FuzzHost : public Host {
public:
    int MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override { return IdOk; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    void ProcessMessages() override {}
    void SetBusyCursor(bool) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return clock; }
    FuzzClock clock;
};

// The receiver's bytes come from the input in order; when they run out, reads time out.
class FuzzControl : public SerialControl {
public:
    FuzzControl(const uint8_t* data, size_t size, FuzzClock& clock) : data_(data), size_(size), clock_(clock) {}
    int Open() override { return 1; }
    void Close() override {}
    int ReadByte() override { return live && at_ < size_ ? data_[at_++] : -1; }
    int ReadByteTimed(int ms) override {
        if (live && at_ < size_) return data_[at_++];
        clock_.SleepMs(ms);
        return -1;
    }
    int ReadByteBufferTimed(uint8_t* buf, int n, int ms) override {
        int got = 0;
        while (live && got < n && at_ < size_) buf[got++] = data_[at_++];
        if (got < n) clock_.SleepMs(ms);
        return got;
    }
    int WriteByte(int) override { return 0; }
    int WriteByteBuffer(const uint8_t*, int n) override { return n; }
    void ClearLineStatus() override {}
    void ClearTxBuffer() override {}
    int GetProperty(int index) override {
        if (index == RxCount) return live && at_ < size_ ? 1 : 0;
        return 0;
    }
    void SetProperty(int, int) override {}
    // Silent until the port has opened, so that opening does not drain the input.
    bool live = false;

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    FuzzClock& clock_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks the range and filter, the rest is what the receiver says.
    const int first = (data[0] & 0x80) ? 3 : 0;
    const int last = first + data[0] % 64;
    const std::string filter = (data[0] & 0x40) ? "LINE" : "";
    FuzzHost host;
    auto control = std::make_unique<FuzzControl>(data + 1, size - 1, host.clock);
    FuzzControl& wire = *control;
    TPortCOM port(host, std::move(control));
    if (port.Open(1, 115200, 0, "", false, "") != 1) __builtin_trap();
    wire.live = true;
    TDravik store(host);
    store.DownloadRecords(port, first, last, filter);
    if (store.Count() > kMaxMeasures) __builtin_trap();
    return 0;
}
