#include "platform/SettingsLock.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/FileKind.h"

namespace {

constexpr auto kRetryAfter = std::chrono::milliseconds(25);

// The program a process runs, as Qt names it in a lock file: the last part of its executable's path.
std::string ProgramNameOf(long long pid) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%lld/exe", pid);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    if (n <= 0) return {};
    std::string path(target, static_cast<size_t>(n));
    static const std::string kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return path.substr(path.find_last_of('/') + 1);
}

std::string MachineName() { return QSysInfo::machineHostName().toStdString(); }

// Who a lock file names, in Qt's lines: process id, program, machine name, machine id, boot id.
struct Holder {
    long long pid = 0;
    std::string program, machine, machineId, bootId;
};

std::string Contents() {
    return std::to_string(::getpid()) + "\n" + ProgramNameOf(::getpid()) + "\n" + MachineName() + "\n" +
           QSysInfo::machineUniqueId().toStdString() + "\n" + QSysInfo::bootUniqueId().toStdString() + "\n";
}

Holder ReadHolder(int fd) {
    char text[4096];
    ssize_t n;
    do n = ::read(fd, text, sizeof text);
    while (n < 0 && errno == EINTR);
    std::string lines[5];
    for (ssize_t i = 0, line = 0; i < n && line < 5; ++i) {
        if (text[i] == '\n')
            ++line;
        else
            lines[line] += text[i];
    }
    Holder holder{0, lines[1], lines[2], lines[3], lines[4]};
    char* end = nullptr;
    const long long pid = std::strtoll(lines[0].c_str(), &end, 10);
    if (!lines[0].empty() && *end == '\0' && pid > 0 && pid <= INT_MAX) holder.pid = pid;
    return holder;
}

// Whether the holder a lock file names has surely ended: a process of this machine and of this boot
// that no longer runs, or whose id now belongs to another program.
bool HolderEnded(const Holder& holder) {
    if (holder.pid <= 0) return false;
    bool here = holder.machine.empty() || holder.machine == MachineName();
    const std::string machineId = QSysInfo::machineUniqueId().toStdString();
    if (!holder.machineId.empty() && !machineId.empty()) here = holder.machineId == machineId;
    if (!here) return false;
    const std::string bootId = QSysInfo::bootUniqueId().toStdString();
    if (!holder.bootId.empty() && !bootId.empty() && holder.bootId != bootId) return true;
    if (::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH) return true;
    const std::string running = ProgramNameOf(holder.pid);
    const std::string named = holder.program.substr(holder.program.find_last_of('/') + 1);
    return !running.empty() && !named.empty() && running != named;
}

// Held as Qt holds its lock files, so that no one takes the file away while it is ours.
void HoldNatively(int fd) {
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    (void)::fcntl(fd, F_SETLK, &whole);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SettingsLock::SettingsLock(const std::string& path, std::chrono::milliseconds bound) : path_(path) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (Create() || !why_.empty()) return;
        const Found found = LookAtHolder();
        if (!why_.empty()) return;
        if (std::chrono::steady_clock::now() >= deadline) {
            why_ = "it is held by another program.";
            return;
        }
        if (found == Found::Held) std::this_thread::sleep_for(kRetryAfter);
    }
}

SettingsLock::~SettingsLock() {
    if (Held() && SameFile(fd_.get(), path_)) ::unlink(path_.c_str());
}

bool SettingsLock::Create() {
    // Exclusive: a name that holds anything already, a FIFO or a link included, is not opened here.
    FileDescriptor fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        if (errno != EEXIST) why_ = "it cannot be made: " + SystemReason(errno) + ".";
        return false;
    }
    HoldNatively(fd.get());
    if (!WriteAll(fd.get(), Contents())) {
        why_ = "it cannot be written: " + SystemReason(errno) + ".";
        ::unlink(path_.c_str());
        return false;
    }
    (void)::fdatasync(fd.get());
    fd_ = std::move(fd);
    return true;
}

// Looks at the lock file someone else made, without ever waiting on it; a lock left over is removed
// (Gone). why_ tells when the lock can never be had this way: no file, or left over for good.
SettingsLock::Found SettingsLock::LookAtHolder() {
    const FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    const int openError = errno;
    struct stat st {};
    if (fd.get() >= 0 ? ::fstat(fd.get(), &st) != 0 : ::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) return Found::Gone;
        why_ = SystemReason(errno) + ".";
        return Found::Held;
    }
    if (!S_ISREG(st.st_mode)) {
        why_ = NotAFileReason(KindOfMode(st.st_mode));
        return Found::Held;
    }
    // One we may not read (another user's) is told by its age alone, as Qt tells it.
    const bool old = std::abs(static_cast<long long>(::time(nullptr) - st.st_mtime)) > kStaleAfter.count();
    if (!old && (fd.get() < 0 || !HolderEnded(ReadHolder(fd.get())))) return Found::Held;
    if (fd.get() < 0 && openError != EACCES) {
        why_ = SystemReason(openError) + ".";
        return Found::Held;
    }
    // Left over, unless its holder still locks it; removed only while it is the file looked at.
    if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return Found::Held;
    if (fd.get() >= 0 && !SameFile(fd.get(), path_)) return Found::Gone;
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return Found::Gone;
    why_ = "it is left over and cannot be removed: " + SystemReason(errno) + ".";
    return Found::Held;
}
