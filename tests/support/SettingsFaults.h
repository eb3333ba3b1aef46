#pragma once
#include <sys/stat.h>

#include <QFile>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Settings that cannot be written at close, as both programs meet them: each case makes its fault
// under the settings folder `config` and gives the reason the close message must name.
struct SettingsWriteFault {
    std::function<bool()> make;
    std::string why;
};

inline std::vector<SettingsWriteFault> SettingsWriteFaults(const std::string& config, const std::string& lock) {
    return {
        {[=] {
             return std::filesystem::create_directories(config + "/Veva Zuduvuruzev") &&
                    ::mkfifo(lock.c_str(), 0600) == 0;
         },
         "its lock file \"" + lock + "\" is a FIFO (named pipe), not a file."},
        {[=] {
             return std::filesystem::remove_all(config) > 0 &&
                    QFile(QString::fromStdString(config)).open(QIODevice::WriteOnly);
         },
         "Not a directory."},
    };
}
