#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "link/SerialControl.h"
#include "platform/PortDevices.h"

class QSerialPort;

// The kernel's tty driver, asked what QSerialPort does not tell: the bytes still in its output
// queue, and the line-error counters of a real serial port. Tests stand in for it.
struct LineErrorCounts {
    int64_t frame = 0, parity = 0, overrun = 0, brk = 0;
};
struct TtyDriver {
    // Bytes written but not yet sent by the driver; 0 when it cannot tell.
    std::function<int(int fd)> outputQueue;
    // False when the device keeps no counters (a pty, many USB adapters).
    std::function<bool(int fd, LineErrorCounts& counts)> lineErrors;
    static TtyDriver Kernel();
};

// The serial-port control over QSerialPort. Line settings are kept while the port is closed and
// applied when it opens. Modem lines may be refused (a pty has none): that is not an error.
// The four line-error indicators are the kernel's counts since the port opened or the last
// ClearLineStatus; always 0 without counters.
class SerialControlQt : public SerialControl {
public:
    explicit SerialControlQt(PortDeviceOverride devices = {}, TtyDriver tty = TtyDriver::Kernel());
    ~SerialControlQt() override;

    int Open() override;
    void Close() override;
    int ReadByte() override;
    int ReadByteTimed(int timeoutMs) override;
    int ReadByteBufferTimed(uint8_t* buffer, int count, int timeoutMs) override;
    int WriteByte(int b) override;
    int WriteByteBuffer(const uint8_t* buffer, int count) override;
    void ClearLineStatus() override;
    void ClearTxBuffer() override;
    int GetProperty(int index) override;
    void SetProperty(int index, int value) override;
    OpenFailureInfo LastOpenFailure() const override { return failure_; }

    // Why a device did not open, from the serial library's error and a look at the device and its
    // lock file (the library reports a lock held by another program as a permission error).
    static OpenFailureInfo Diagnose(const std::string& device, int serialPortError, const std::string& errorText);

private:
    bool IsOpen() const;
    void Apply(int index);
    int Available();
    int Handle() const;
    LineErrorCounts Counts() const;
    int LineError(int index);

    PortDeviceOverride devices_;
    TtyDriver tty_;
    LineErrorCounts cleared_;
    OpenFailureInfo failure_;
    std::unique_ptr<QSerialPort> port_;
    int props_[kPropertyCount] = {};
};
