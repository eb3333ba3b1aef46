#include "sim/ForeignLock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <linux/capability.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
int Spawn(const char* program, const char* argument) {
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    return ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

ssize_t Retried(ssize_t (*io)(int, void*, size_t), int fd, void* buf, size_t n) {
    ssize_t r;
    do r = io(fd, buf, n);
    while (r < 0 && errno == EINTR);
    return r;
}
}  // namespace

ForeignProcess::ForeignProcess(int uid) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    const std::string cat = "/usr/bin/cat";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe in the child of a threaded process until the exec.
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
        char* argv[] = {const_cast<char*>("cat"), nullptr};
        ::execve(cat.c_str(), argv, environ);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    if (pid > 0) {
        // The byte comes back only from cat itself: the child has become it, name and all (the
        // system names a process after its program a little after its exec has begun).
        char byte = 'x';
        char echo = 0;
        if (Retried([](int fd, void* b, size_t n) { return ::write(fd, b, n); }, input_, &byte, 1) == 1 &&
            Retried(::read, out[0], &echo, 1) == 1 && echo == byte)
            pid_ = pid;
        else {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ::close(out[0]);
}

ForeignProcess::~ForeignProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) ::close(input_);
}

int OtherUser() {
    if (::geteuid() != 0) return -1;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? static_cast<int>(nobody->pw_uid) : 65534;
}

namespace {
bool Capabilities(bool set, unsigned (&effective)[2], unsigned (&permitted)[2], unsigned (&inheritable)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: the calling thread
    __user_cap_data_struct data[2]{};
    if (set)
        for (int i = 0; i < 2; ++i) data[i] = {effective[i], permitted[i], inheritable[i]};
    if (::syscall(set ? SYS_capset : SYS_capget, &header, data) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        effective[i] = data[i].effective;
        permitted[i] = data[i].permitted;
        inheritable[i] = data[i].inheritable;
    }
    return true;
}
}  // namespace

// Capabilities belong to a thread: the raw call changes this thread's only, and only its
// effective set, so they come back.
WithoutOverrides::WithoutOverrides() {
    unsigned permitted[2], inheritable[2];
    if (!Capabilities(false, effective_, permitted, inheritable)) return;
    unsigned lowered[2] = {effective_[0], effective_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_KILL})
        lowered[cap / 32] &= ~(1u << (cap % 32));
    changed_ = Capabilities(true, lowered, permitted, inheritable);
}

WithoutOverrides::~WithoutOverrides() {
    if (!changed_) return;
    unsigned effective[2], permitted[2], inheritable[2];
    if (Capabilities(false, effective, permitted, inheritable)) Capabilities(true, effective_, permitted, inheritable);
}

int GonePid() {
    const int pid = Spawn("true", nullptr);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return pid;
}

std::string LockFileName(const std::string& device) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

std::string WriteLockFile(const std::string& folder, const std::string& device, int pid, LockFormat format) {
    const std::string path = folder + "/" + LockFileName(device);
    std::string bytes;
    switch (format) {
    case LockFormat::Padded: {
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", pid);
        bytes = text;
        break;
    }
    case LockFormat::Plain: bytes = std::to_string(pid) + "\n"; break;
    case LockFormat::Binary: {
        const int32_t word = pid;
        bytes.assign(reinterpret_cast<const char*>(&word), 4);
        break;
    }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
