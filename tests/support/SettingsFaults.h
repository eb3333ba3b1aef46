#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/ForeignLock.h"
#include "support/PipeWatchdog.h"

// Settings that cannot be written at close, as both programs meet them: each case makes its fault
// under the settings folder `config` and gives the reason the close message must name. A case of a
// file the user may not touch closes as an ordinary user would (asUser): without root's overrides.
struct SettingsWriteFault {
    std::function<bool()> make;
    std::string why;
    bool asUser = false;
};

// However the lock file stands, the close takes about a second more at most.
inline constexpr auto kSettingsCloseBound = std::chrono::seconds(3);

inline std::vector<SettingsWriteFault> SettingsWriteFaults(const std::string& config, const std::string& lock) {
    const std::string folder = config + "/Veva Zuduvuruzev";
    const auto fresh = [=] {
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
        return std::filesystem::create_directories(folder);
    };
    const std::string ini = folder + "/Zelmo.ini";
    // As a program killed while it wrote the settings leaves it, an hour ago, beside settings the
    // user may write.
    const auto leftOver = [=] {
        std::ofstream(ini) << "[Initialisation]\n";
        std::ofstream(lock).flush();
        std::error_code failed;
        std::filesystem::last_write_time(lock, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1),
                                         failed);
        return !failed && ::chmod(ini.c_str(), 0666) == 0;
    };
    const std::string of = "its lock file \"" + lock + "\" ";
    std::vector<SettingsWriteFault> faults = {
        {[=] { return fresh() && ::mkfifo(lock.c_str(), 0600) == 0; }, of + "is a FIFO (named pipe), not a file."},
        {[=] {
             std::error_code ignored;
             std::filesystem::remove_all(config, ignored);
             return QFile(QString::fromStdString(config)).open(QIODevice::WriteOnly);
         },
         "Not a directory."},
        // Another program's, empty, made just before the close.
        {[=] { return fresh() && std::ofstream(lock).good(); }, of + "is held by another program."},
    };
    // Left over where the user may not remove it: another user's, in that user's sticky folder; or in
    // a folder the user may not write into. Made only where the test may act as another user (root).
    if (const int other = OtherUser(); other >= 0) {
        faults.push_back({[=] {
                              return fresh() && leftOver() && ::chown(lock.c_str(), other, other) == 0 &&
                                     ::chown(ini.c_str(), other, other) == 0 &&
                                     ::chown(folder.c_str(), other, other) == 0 && ::chmod(folder.c_str(), 01777) == 0;
                          },
                          of + "is left over and cannot be removed: Operation not permitted.", true});
        faults.push_back({[=] { return fresh() && leftOver() && ::chmod(folder.c_str(), 0555) == 0; },
                          of + "is left over and cannot be removed: Permission denied.", true});
    }
    return faults;
}

struct SettingsClose {
    bool waited;  // on the lock file, which had to be taken away
    std::chrono::steady_clock::duration took;
};

// Runs a close that meets the fault, as its user would.
template <class Close>
SettingsClose CloseMeeting(const SettingsWriteFault& fault, const std::string& lock, Close&& close) {
    const auto start = std::chrono::steady_clock::now();
    // The watchdog keeps root's overrides: it must be able to take the lock away.
    const bool waited = WaitedOnLock(lock, [&] {
        std::optional<WithoutOverrides> asUser;
        if (fault.asUser) asUser.emplace();
        close();
    });
    return {waited, std::chrono::steady_clock::now() - start};
}
