#pragma once
#include <string>

// Another program of the machine holding a serial device through its lock file, as terminal
// programs do: a live process, the lock file it leaves, and a process that is gone.

// A live process of the test's own making (`cat`), ended and reaped when this goes. It is made
// only once it runs as itself: its name, as the system tells it, is then "cat". Given a user id,
// it runs as that user (which only root may ask).
class ForeignProcess {
public:
    explicit ForeignProcess(int uid = -1);
    ~ForeignProcess();
    ForeignProcess(const ForeignProcess&) = delete;
    ForeignProcess& operator=(const ForeignProcess&) = delete;
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    int input_ = -1;  // its standard input: it lives while this is open
};

// The user id of an ordinary user other than the test's ("nobody"); -1 when the test may not act
// as another user (it does not run as root).
int OtherUser();

// While it lives, the calling thread keeps only an ordinary user's rights over files and
// processes: root's overrides (read or write any file, remove from any sticky folder, signal any
// process) are set aside. A test of what another user's file or process refuses runs under it.
class WithoutOverrides {
public:
    WithoutOverrides();
    ~WithoutOverrides();
    WithoutOverrides(const WithoutOverrides&) = delete;
    WithoutOverrides& operator=(const WithoutOverrides&) = delete;

private:
    unsigned effective_[2] = {};
    bool changed_ = false;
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
