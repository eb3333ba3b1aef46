#include "platform/SerialControlQt.h"

#include <QDir>
#include <QSerialPort>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileDescriptor.h"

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

ProcessProbe KernelProcessProbe() {
    return [](int pid) { return ::kill(pid, 0) == 0 ? 0 : errno; };
}

SerialControlQt::SerialControlQt(PortDeviceOverride devices, TtyDriver tty, std::vector<std::string> lockFolders,
                                 ProcessProbe probe)
    : devices_(std::move(devices)),
      tty_(std::move(tty)),
      lockFolders_(std::move(lockFolders)),
      probe_(probe ? std::move(probe) : KernelProcessProbe()),
      port_(std::make_unique<QSerialPort>()) {
    props_[PortNumber] = 1;
    props_[BaudRate] = 9600;
    props_[DataBits] = 8;
    props_[StopBits] = 1;
}

SerialControlQt::~SerialControlQt() = default;

bool SerialControlQt::IsOpen() const { return port_->isOpen(); }

namespace {
// A lock file's name for a device, as the serial library makes it: "LCK.." followed by the path
// below /dev with '/' as '_'.
std::string LockFileName(const std::string& device) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

// The first bytes of a small regular file: 0, else the errno of the failure (EINVAL for anything
// but a regular file). Never waits, whatever the name turns out to be: a lock folder is anyone's to
// write.
int ReadSmallFile(const std::string& path, std::string& bytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    char buf[128];
    ssize_t n;
    do n = ::read(fd.get(), buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    bytes.assign(buf, static_cast<size_t>(n));
    return 0;
}

std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
}

enum class Holder { Unknown, Alive, Gone };

Holder HolderOf(int pid, const ProcessProbe& probe) {
    if (pid <= 0) return Holder::Unknown;
    const int error = probe(pid);
    // Another user's live program answers EPERM: alive, though not ours to signal.
    if (error == 0 || error == EPERM) return Holder::Alive;
    return error == ESRCH ? Holder::Gone : Holder::Unknown;
}

// The program a lock names on its second line, as the serial library writes it; else the name the
// system gives the process.
std::string ProgramOf(const std::string& bytes, int pid) {
    if (const size_t nl = bytes.find('\n'); nl != std::string::npos) {
        const std::string second = Trimmed(bytes.substr(nl + 1, bytes.find('\n', nl + 1) - nl - 1));
        if (!second.empty() && std::all_of(second.begin(), second.end(), [](char c) { return c >= 0x20; }))
            return second;
    }
    std::string comm;
    if (ReadSmallFile("/proc/" + std::to_string(pid) + "/comm", comm) == 0)
        return Trimmed(comm.substr(0, comm.find('\n')));
    return {};
}

// "lock file <path>, process <pid> (<program>)" from what the lock file holds.
std::string DescribeLock(const std::string& path, const std::string& bytes) {
    std::string text = "lock file " + path;
    if (const int pid = LockFilePid(bytes); pid > 0) {
        text += ", process " + std::to_string(pid);
        if (const std::string program = ProgramOf(bytes, pid); !program.empty()) text += " (" + program + ")";
    }
    return text;
}

// What stands under a lock file's name.
struct LockLook {
    enum Kind { Absent, Held, NotAFile, BrokenLink, Unreadable } kind = Absent;
    std::string bytes;  // Held: what the file holds
    int error = 0;      // BrokenLink, Unreadable: why it cannot be read
};

LockLook LookAtLock(const std::string& path) {
    LockLook look;
    struct stat st {};
    // A folder we may not search shows no lock: the serial library cannot take one there either.
    if (::lstat(path.c_str(), &st) != 0) return look;
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        look.error = errno;
        look.kind = look.error == ENOENT || look.error == ENOTDIR || look.error == ELOOP ? LockLook::BrokenLink
                                                                                         : LockLook::Unreadable;
        return look;
    }
    // A pipe under a lock's name would hold the serial library's read of it for good.
    if (!S_ISREG(st.st_mode)) {
        look.kind = LockLook::NotAFile;
        return look;
    }
    look.error = ReadSmallFile(path, look.bytes);
    look.kind = look.error == 0 ? LockLook::Held : look.error == EINVAL ? LockLook::NotAFile : LockLook::Unreadable;
    return look;
}

// The lock file as it stands, for the message of a port it keeps closed.
std::string DescribeLook(const std::string& path, const LockLook& look) {
    switch (look.kind) {
    case LockLook::NotAFile: return "lock file " + path + ", which is not a regular file";
    case LockLook::BrokenLink: {
        std::string text = "lock file " + path + ", which is a broken link";
        std::error_code ec;
        if (const auto target = std::filesystem::read_symlink(path, ec); !ec) text += " to " + target.string();
        if (look.error != ENOENT) text += std::string(" (") + std::strerror(look.error) + ")";
        return text;
    }
    case LockLook::Unreadable:
        return "lock file " + path + ", which cannot be read (" + std::strerror(look.error) + ")";
    default: return DescribeLock(path, look.bytes);
    }
}

enum class Takeover { Done, Changed, Refused };

// A stale lock is moved aside and read again before it goes: another program may have replaced it
// with its own since it was read, and then gets it back under its name. `error` says why a lock
// that cannot be moved stays.
Takeover TakeOverStale(const std::string& path, const ProcessProbe& probe, int& error) {
    const std::string aside = path + ".stale-" + std::to_string(::getpid());
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        error = errno;
        return error == ENOENT ? Takeover::Changed : Takeover::Refused;
    }
    std::string bytes;
    if (ReadSmallFile(aside, bytes) == 0 && HolderOf(LockFilePid(bytes), probe) == Holder::Gone) {
        ::unlink(aside.c_str());
        return Takeover::Done;
    }
    // Never over a lock made under the name meanwhile; a folder without hard links gets it renamed.
    if (::link(aside.c_str(), path.c_str()) == 0 || errno == EEXIST)
        ::unlink(aside.c_str());
    else
        ::rename(aside.c_str(), path.c_str());
    return Takeover::Changed;
}

// The device a port's name leads to. A link (/dev/serial/by-id/...) is locked under its device's
// name, as other programs lock the device.
std::string DeviceBehind(const std::string& name) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : name;
}

// The lock names that hold a port: its device's, and the name it was given when that differs.
std::vector<std::string> LockNames(const std::string& device, const std::string& target) {
    std::vector<std::string> names = {LockFileName(target)};
    if (const std::string own = LockFileName(device); own != names.front()) names.push_back(own);
    return names;
}
}  // namespace

std::vector<std::string> SystemLockFolders() {
    std::vector<std::string> folders = {"/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
                                        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};
    const std::string temp = QDir::tempPath().toStdString();
    if (std::find(folders.begin(), folders.end(), temp) == folders.end()) folders.push_back(temp);
    return folders;
}

int LockFilePid(const std::string& bytes) {
    // A pid is at most 2^22 on Linux: a binary one has a NUL in its high byte, which no text has.
    constexpr int64_t kPidLimit = 1 << 22;
    if (bytes.size() == 4 && bytes.find_first_not_of("0123456789 \t\r\n") != std::string::npos) {
        int32_t pid = 0;
        std::memcpy(&pid, bytes.data(), 4);
        return pid > 0 && pid <= kPidLimit ? pid : 0;
    }
    // Digits after blanks, ended by a blank or the end: some programs add their name and user.
    const size_t start = bytes.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    size_t end = start;
    while (end < bytes.size() && end - start <= 10 && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end == start || end - start > 10) return 0;
    if (end < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[end]))) return 0;
    const int64_t pid = std::stoll(bytes.substr(start, end - start));
    return pid > 0 && pid <= kPidLimit ? static_cast<int>(pid) : 0;
}

bool SerialControlQt::LockIsFree(const std::string& device, const std::string& target) {
    for (const std::string& name : LockNames(device, target))
        for (const std::string& folder : lockFolders_)
            if (!LockIsFreeAt(folder + "/" + name, device)) return false;
    return true;
}

bool SerialControlQt::LockIsFreeAt(const std::string& path, const std::string& device) {
    auto refuse = [&](std::string detail) {
        failure_ = {OpenFailure::InUse, device, false, std::move(detail)};
        return false;
    };
    LockLook look;
    // Each round follows a change another program made to the lock meanwhile.
    for (int round = 0; round < 3; ++round) {
        look = LookAtLock(path);
        if (look.kind == LockLook::Absent) return true;
        if (look.kind != LockLook::Held) return refuse(DescribeLook(path, look));
        const int pid = LockFilePid(look.bytes);
        // Our own locks, and those that name no process, are the serial library's to judge.
        if (pid == ::getpid()) return true;
        switch (HolderOf(pid, probe_)) {
        case Holder::Alive: return refuse(DescribeLook(path, look));
        case Holder::Unknown: return true;
        case Holder::Gone: break;
        }
        int error = 0;
        switch (TakeOverStale(path, probe_, error)) {
        case Takeover::Done: return true;
        case Takeover::Changed: continue;
        case Takeover::Refused:
            return refuse("lock file " + path + ", left by process " + std::to_string(pid) +
                          ", which has ended; the lock cannot be removed (" + std::strerror(error) + ")");
        }
    }
    return refuse(DescribeLook(path, look));
}

OpenFailureInfo SerialControlQt::Diagnose(const std::string& device, const std::string& target, int serialPortError,
                                          const std::string& errorText) const {
    OpenFailureInfo f{OpenFailure::Other, device, false, errorText};
    switch (serialPortError) {
    case QSerialPort::DeviceNotFoundError: f.Reason = OpenFailure::NoDevice; break;
    case QSerialPort::OpenError: f.Reason = OpenFailure::InUse; break;
    case QSerialPort::PermissionError: {
        // The first lock of the port found, if any.
        const auto [lock, look] = [&]() -> std::pair<std::string, LockLook> {
            for (const std::string& name : LockNames(device, target))
                for (const std::string& folder : lockFolders_)
                    if (LockLook l = LookAtLock(folder + "/" + name); l.kind != LockLook::Absent)
                        return {folder + "/" + name, std::move(l)};
            return {};
        }();
        if (!lock.empty()) {
            f.Reason = OpenFailure::InUse;
            f.Detail = DescribeLook(lock, look);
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
    // The library locks the name it opens: the device's own, whatever link the port was set as.
    const std::string target = DeviceBehind(device);
    // Checked before the serial library sees the port: it would rewrite a lock it cannot read with
    // our pid, while its holder still runs.
    if (!LockIsFree(device, target)) return -1;
    port_->setPortName(QString::fromStdString(target));
    if (!port_->open(QIODevice::ReadWrite)) {
        failure_ = Diagnose(device, target, port_->error(), port_->errorString().toStdString());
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
