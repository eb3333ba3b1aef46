#pragma once
#include <string>

// Another program of the machine holding a serial device through its lock file, as terminal
// programs do: a live process, the lock file it leaves, and a process that is gone.

// A live process of the test's own making (`sleep`), ended and reaped when this goes. Its name, as
// the system tells it, is "sleep".
class ForeignProcess {
public:
    ForeignProcess();
    ~ForeignProcess();
    ForeignProcess(const ForeignProcess&) = delete;
    ForeignProcess& operator=(const ForeignProcess&) = delete;
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
};

// The pid of a process that has ended and been reaped: it names nobody (unless the system hands
// it out again, which a test run does not wait for).
int GonePid();

// How lock files name their holder.
enum class LockFormat {
    Padded,  // ten space-padded ASCII digits and a newline, as terminal programs write it
    Plain,   // ASCII digits and a newline
    Binary,  // the pid as 4 bytes, in the machine's order
};

// The lock file name of a device: "LCK.." and the path below /dev with '/' as '_'.
std::string LockFileName(const std::string& device);
// Writes the lock file of `device` in `folder` naming `pid`; returns its path.
std::string WriteLockFile(const std::string& folder, const std::string& device, int pid, LockFormat format);
// The bytes of a file, empty when it cannot be read.
std::string FileBytes(const std::string& path);
