// Arbitrary bytes as the settings file, read as the program reads it at start-up.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstddef>
#include <cstdint>
#include <string>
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

// Values that decode to "@Variant(...)" or "@DateTime(...)" are handed by Qt's INI reader to
// QDataStream, which takes a container's count from the bytes and reserves room for it at once:
// four bytes ask for 128 GB, which AddressSanitizer's allocator refuses and libFuzzer reports as
// running out of memory, within minutes of every run. That is Qt's loader, not our reader
// (without the sanitizer the same line reads as an empty list), so such values are kept out:
// every '@' becomes '#' but the one of "@ByteArray(" (the binary values we write and read), and the
// backslash of every numeric escape ("\x40", "\100") becomes '/', so that no escape can make an
// '@' either. The rest of the escapes, quotes, lists and the binary values are still fuzzed.
std::string WithoutQtStreamValues(const uint8_t* data, size_t size) {
    static constexpr std::string_view kByteArray = "@ByteArray(";
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '\\' && (next == 'x' || (next >= '0' && next <= '7'))) text[i] = '/';
        if (text[i] == '@' && std::string_view(text).substr(i, kByteArray.size()) != kByteArray) text[i] = '#';
    }
    return text;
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
        const std::string text = WithoutQtStreamValues(data, size);
        out.write(text.data(), static_cast<qint64>(text.size()));
    }
    ReadAsAtStartUp(Settings::kZelmoGroup);
    ReadAsAtStartUp("Initialisation/DravikCalibrate");
    QDir(folder).removeRecursively();
    return 0;
}
