#include "sim/ForeignLock.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {
int Spawn(const char* program, const char* argument) {
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    return ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}
}  // namespace

ForeignProcess::ForeignProcess() : pid_(Spawn("sleep", "600")) {}

ForeignProcess::~ForeignProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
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
