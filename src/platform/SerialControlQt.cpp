#include "platform/SerialControlQt.h"

#include <QSerialPort>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <linux/serial.h>
#include <sys/ioctl.h>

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

int SerialControlQt::Open() {
    Close();
    port_->setPortName(QString::fromStdString(PortDevicePath(props_[PortNumber], devices_)));
    if (!port_->open(QIODevice::ReadWrite)) return -1;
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
