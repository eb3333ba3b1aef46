#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The folders where programs leave their lock files on serial devices ("LCK..ttyS0"), in the order
// the serial library looks through them.
std::vector<std::string> SystemLockFolders();

// kill(pid, 0) as the lock checks ask it: 0 when the process exists and may be signalled, else
// the errno (ESRCH: gone; EPERM: alive, another user's). Tests stand in for it.
using ProcessProbe = std::function<int(int pid)>;
ProcessProbe KernelProcessProbe();

// The process a lock file names: ten space-padded ASCII digits and a newline, as terminal programs
// write it, plain ASCII digits (a program's name may follow), or a 4-byte binary pid. 0 when the
// bytes name none.
int LockFilePid(const std::string& bytes);

// The serial-port control over QSerialPort. Line settings are kept while the port is closed and
// applied when it opens. Modem lines may be refused (a pty has none): that is not an error.
// The four line-error indicators are the kernel's counts since the port opened or the last
// ClearLineStatus; always 0 without counters.
// A port whose lock file, in one of lockFolders, names a live process other than ours, is no
// regular file or cannot be read, is in use: it is not opened and its lock file is left as it is.
// A lock naming a process that is gone is taken over. A port set as a link is locked under the
// name of the device the link leads to.
class SerialControlQt : public SerialControl {
public:
    explicit SerialControlQt(PortDeviceOverride devices = {}, TtyDriver tty = TtyDriver::Kernel(),
                             std::vector<std::string> lockFolders = SystemLockFolders(),
                             ProcessProbe probe = KernelProcessProbe());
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

private:
    // Why a device did not open, from the serial library's error and a look at the device and its
    // lock file (the library reports a lock held by another program as a permission error).
    OpenFailureInfo Diagnose(const std::string& device, const std::string& target, int serialPortError,
                             const std::string& errorText) const;
    // False, with the reason noted, when a lock of the port (`device`, as set, or `target`, the
    // device it leads to) is held by another live process or cannot be judged; locks of processes
    // that are gone are removed on the way.
    bool LockIsFree(const std::string& device, const std::string& target);
    bool LockIsFreeAt(const std::string& path, const std::string& device);

    bool IsOpen() const;
    void Apply(int index);
    int Available();
    int Handle() const;
    LineErrorCounts Counts() const;
    int LineError(int index);

    PortDeviceOverride devices_;
    TtyDriver tty_;
    std::vector<std::string> lockFolders_;
    ProcessProbe probe_;
    LineErrorCounts cleared_;
    OpenFailureInfo failure_;
    std::unique_ptr<QSerialPort> port_;
    int props_[kPropertyCount] = {};
};
