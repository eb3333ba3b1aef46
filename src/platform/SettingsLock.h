#pragma once
#include <chrono>
#include <string>

#include "base/FileDescriptor.h"

// The lock file that guards the writing of the settings file, taken as Qt's lock file is (its
// contents, its native locks, when a lock counts as left over), so that a program that writes the
// same settings through Qt and this one wait for each other. Unlike Qt's, it is tried for a bounded
// time only, and a name that stands for no file (a FIFO, a folder, a device, put there at any
// moment) is never opened in a way that could wait: a lock that cannot be had is said, not waited on.
class SettingsLock {
public:
    // Qt's: a lock file older than this whose holder cannot be asked is left over.
    static constexpr std::chrono::seconds kStaleAfter{30};

    // Tries to take the lock until `bound` has passed.
    SettingsLock(const std::string& path, std::chrono::milliseconds bound);
    // Gives the lock up: the file goes.
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool Held() const { return fd_.get() >= 0; }
    // Why the lock was not had, about the lock file ("it is held by another program."); empty when held.
    const std::string& Why() const { return why_; }

private:
    enum class Found { Gone, Held };
    bool Create();
    Found LookAtHolder();
    std::string path_;
    FileDescriptor fd_{-1};
    std::string why_;
};
