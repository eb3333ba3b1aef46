#include "platform/SerialControlQt.h"

#include <QSerialPort>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

QSerialPort::Parity ToParity(int p) {
    switch (p) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}
}  // namespace

TtyDriver TtyDriver::Kernel() {
    TtyDriver tty;
    tty.outputQueue = [](int fd) {
        int queued = 0;
        return ::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
    };
    tty.lineErrors = [](int fd, LineErrorCounts& counts) {
        serial_icounter_struct ic{};
        if (::ioctl(fd, TIOCGICOUNT, &ic) != 0) return false;
        counts.frame = ic.frame;
        counts.parity = ic.parity;
        counts.overrun = static_cast<int64_t>(ic.overrun) + ic.buf_overrun;
        counts.brk = ic.brk;
        return true;
    };
    return tty;
}

SerialControlQt::SerialControlQt(PortDeviceOverride devices, TtyDriver tty)
    : devices_(std::move(devices)), tty_(std::move(tty)), port_(std::make_unique<QSerialPort>()) {
    props_[PortNumber] = 1;
    props_[BaudRate] = 9600;
    props_[DataBits] = 8;
    props_[StopBits] = 1;
}

SerialControlQt::~SerialControlQt() = default;

bool SerialControlQt::IsOpen() const { return port_->isOpen(); }

namespace {
// The lock file another program holds on a device, as the serial library names them: "LCK.."
// followed by the path below /dev with '/' as '_', in the first lock folder there is. Empty when
// there is none.
std::string LockFileOf(const std::string& device) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* folder :
         {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp", "/run/lock"}) {
        const std::string path = std::string(folder) + "/LCK.." + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) return path;
    }
    return {};
}

// "lock file <path>, process <pid> (<program>)" from what the lock file holds.
std::string DescribeLock(const std::string& path) {
    std::ifstream in(path);
    std::string pid, program;
    std::getline(in, pid);
    std::getline(in, program);
    auto trim = [](std::string& s) {
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
    };
    trim(pid);
    trim(program);
    std::string text = "lock file " + path;
    if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) {
        text += ", process " + pid;
        if (!program.empty()) text += " (" + program + ")";
    }
    return text;
}
}  // namespace

OpenFailureInfo SerialControlQt::Diagnose(const std::string& device, int serialPortError,
                                          const std::string& errorText) {
    OpenFailureInfo f{OpenFailure::Other, device, false, errorText};
    switch (serialPortError) {
    case QSerialPort::DeviceNotFoundError: f.Reason = OpenFailure::NoDevice; break;
    case QSerialPort::OpenError: f.Reason = OpenFailure::InUse; break;
    case QSerialPort::PermissionError: {
        if (const std::string lock = LockFileOf(device); !lock.empty()) {
            f.Reason = OpenFailure::InUse;
            f.Detail = DescribeLock(lock);
        } else if (::access(device.c_str(), R_OK | W_OK) != 0) {
            const int err = errno;
            f.Reason = OpenFailureFromErrno(err);
            f.Detail = std::strerror(err);
        } else {
            // Readable and writable, yet refused: another program opened it for itself alone.
            f.Reason = OpenFailure::InUse;
        }
        break;
    }
    default: {
        struct stat st {};
        if (::stat(device.c_str(), &st) != 0) f.Reason = OpenFailureFromErrno(errno);
        break;
    }
    }
    return f;
}

int SerialControlQt::Open() {
    Close();
    failure_ = {};
    const std::string device = PortDevicePath(props_[PortNumber], devices_);
    port_->setPortName(QString::fromStdString(device));
    if (!port_->open(QIODevice::ReadWrite)) {
        failure_ = Diagnose(device, port_->error(), port_->errorString().toStdString());
        port_->clearError();
        return -1;
    }
    for (int index : {BaudRate, Parity, DataBits, StopBits, RtsCts, Dtr, Rts}) Apply(index);
    cleared_ = Counts();
    return 1;
}

int SerialControlQt::Handle() const { return IsOpen() ? static_cast<int>(port_->handle()) : -1; }

LineErrorCounts SerialControlQt::Counts() const {
    LineErrorCounts counts;
    const int fd = Handle();
    if (fd < 0 || !tty_.lineErrors || !tty_.lineErrors(fd, counts)) return {};
    return counts;
}

int SerialControlQt::LineError(int index) {
    const LineErrorCounts now = Counts();
    int64_t n = 0;
    switch (index) {
    case BreakError: n = now.brk - cleared_.brk; break;
    case FramingError: n = now.frame - cleared_.frame; break;
    case OverrunError: n = now.overrun - cleared_.overrun; break;
    case ParityError: n = now.parity - cleared_.parity; break;
    default: break;
    }
    // Counters wrap or restart with the device: only a rise counts.
    return n > 0 ? static_cast<int>(std::min<int64_t>(n, INT32_MAX)) : 0;
}

void SerialControlQt::Close() {
    if (port_->isOpen()) port_->close();
}

// Settings a device refuses (modem lines on a pty, a rate a driver lacks) are left as they are.
void SerialControlQt::Apply(int index) {
    if (!IsOpen()) return;
    const int v = props_[index];
    switch (index) {
    case BaudRate: port_->setBaudRate(v); break;
    case Parity: port_->setParity(ToParity(v)); break;
    case DataBits: port_->setDataBits(v == 7 ? QSerialPort::Data7 : QSerialPort::Data8); break;
    case StopBits: port_->setStopBits(v == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop); break;
    case XonXoff:
    case DtrDsr:
    case RtsCts:
        port_->setFlowControl(props_[RtsCts]    ? QSerialPort::HardwareControl
                              : props_[XonXoff] ? QSerialPort::SoftwareControl
                                                : QSerialPort::NoFlowControl);
        break;
    case Dtr: port_->setDataTerminalReady(v != 0); break;
    case Rts:
        if (!props_[RtsCts]) port_->setRequestToSend(v != 0);
        break;
    default: break;
    }
    port_->clearError();
}

int SerialControlQt::Available() {
    if (!IsOpen()) return 0;
    if (port_->bytesAvailable() == 0) port_->waitForReadyRead(0);
    return static_cast<int>(port_->bytesAvailable());
}

int SerialControlQt::ReadByte() {
    if (Available() == 0) return -1;
    char c;
    return port_->getChar(&c) ? static_cast<uint8_t>(c) : -1;
}

int SerialControlQt::ReadByteTimed(int timeoutMs) {
    uint8_t b;
    return ReadByteBufferTimed(&b, 1, timeoutMs) == 1 ? b : -1;
}

int SerialControlQt::ReadByteBufferTimed(uint8_t* buffer, int count, int timeoutMs) {
    if (!IsOpen()) return 0;
    const auto deadline = SteadyClock::now() + Ms(timeoutMs);
    int got = 0;
    while (got < count) {
        const qint64 n = port_->read(reinterpret_cast<char*>(buffer) + got, count - got);
        if (n < 0) break;
        got += static_cast<int>(n);
        if (got == count) break;
        const auto left = std::chrono::duration_cast<Ms>(deadline - SteadyClock::now()).count();
        if (left <= 0) break;
        if (!port_->waitForReadyRead(static_cast<int>(left)) && port_->bytesAvailable() == 0) {
            // A broken device reports at once: do not spin until the deadline.
            if (port_->error() != QSerialPort::NoError && port_->error() != QSerialPort::TimeoutError) break;
        }
    }
    return got;
}

int SerialControlQt::WriteByte(int b) {
    if (!IsOpen()) return -1;
    if (!port_->putChar(static_cast<char>(b))) return -1;
    port_->flush();
    return 0;
}

int SerialControlQt::WriteByteBuffer(const uint8_t* buffer, int count) {
    if (!IsOpen()) return -1;
    const qint64 n = port_->write(reinterpret_cast<const char*>(buffer), count);
    port_->flush();
    return static_cast<int>(n);
}

void SerialControlQt::ClearLineStatus() {
    port_->clearError();
    cleared_ = Counts();
}

void SerialControlQt::ClearTxBuffer() {
    if (IsOpen()) port_->clear(QSerialPort::Output);
}

int SerialControlQt::GetProperty(int index) {
    switch (index) {
    case DsrState: return IsOpen() && (port_->pinoutSignals() & QSerialPort::DataSetReadySignal) ? 1 : 0;
    case BreakError:
    case FramingError:
    case OverrunError:
    case ParityError: return LineError(index);
    case RxCount: return Available();
    case TxCount: {
        if (!IsOpen()) return 0;
        if (port_->bytesToWrite() > 0) port_->waitForBytesWritten(1);
        // A byte has left only when the driver's queue is empty too.
        const int queued = tty_.outputQueue ? tty_.outputQueue(Handle()) : 0;
        return static_cast<int>(port_->bytesToWrite()) + queued;
    }
    default: return index >= 0 && index < kPropertyCount ? props_[index] : 0;
    }
}

void SerialControlQt::SetProperty(int index, int value) {
    if (index < 0 || index >= kPropertyCount) return;
    props_[index] = value;
    Apply(index);
}
