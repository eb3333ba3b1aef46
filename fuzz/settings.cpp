// Arbitrary bytes as the settings file, read as the program reads it at start-up.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unistd.h>

#include "Conversations.h"
#include "platform/Settings.h"
#include "survey/Columns.h"

namespace {

// Each input gets a folder of its own: Qt keeps the files it has read in a cache that a file
// rewritten within the same millisecond, at the same size, would not leave.
QString NextFolder() {
    // The folders' parent goes when the process ends.
    struct Root {
        QString path;
        ~Root() { QDir(path).removeRecursively(); }
    };
    static const QString base = QDir("/dev/shm").exists() ? QString("/dev/shm") : QDir::tempPath();
    static const Root root{base + "/zelmo_fuzz_settings_" + QString::number(::getpid())};
    static uint64_t n = 0;
    return root.path + "/" + QString::number(n++);
}

void ReadAsAtStartUp(const QString& group) {
    Settings settings(group);
    if (!settings.KeyExists()) return;
    for (const char* name : {"TabSeparateur", "PortNum", "Top", "Left", "Width", "Height", "PortNumModem"}) {
        if (auto v = settings.ReadInteger(name)) {
            const int port = NormalisedPortNum(*v);
            fuzz::Require(port >= 1 && port <= 99);
        }
    }
    (void)settings.ReadString("LastFile");
    if (auto bytes = settings.ReadBinary("TabColumn")) {
        const TabColumn flags =
            TabColumnFromBytes(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
        for (int32_t f : flags) fuzz::Require(f == 0 || f == 1);
        // What is read is what would be written back.
        fuzz::Require(TabColumnFromBytes(TabColumnToBytes(flags)) == flags);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QString folder = NextFolder();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QDir().mkpath(folder + "/" + Settings::kOrganisation);
    {
        const QString file = Settings(Settings::kZelmoGroup).FileName();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) __builtin_trap();
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    ReadAsAtStartUp(Settings::kZelmoGroup);
    ReadAsAtStartUp("Initialisation/DravikCalibrate");
    QDir(folder).removeRecursively();
    return 0;
}
