#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/ByteStream.h"
#include "base/FileKind.h"
#include "platform/SettingsLock.h"

namespace {

constexpr char kPathProbeExtension[] = "zelmo-settings-path";

bool ReadNothing(QIODevice&, QSettings::SettingsMap&) { return true; }
bool WriteNothing(QIODevice&, const QSettings::SettingsMap&) { return true; }

// The INI file's name, found without reading a file: QSettings reads its files as it is made, and
// a FIFO in the place of one would hold the program there for good. A format of our own, whose
// files are never there, is placed where the INI format is (QSettings::setPath included).
QString IniFileName() {
    static const QSettings::Format probe = QSettings::registerFormat(kPathProbeExtension, ReadNothing, WriteNothing);
    QString name = QSettings(probe, QSettings::UserScope, Settings::kOrganisation, Settings::kApplication).fileName();
    name.chop(static_cast<qsizetype>(sizeof kPathProbeExtension - 1));
    return name + "ini";
}

// A reason as a sentence of its own, ended by a stop.
std::string Stopped(const std::string& why) { return why.empty() || why.back() == '.' ? why : why + "."; }

// Said once, however often the settings are opened.
void WarnUnused(const QString& file, const std::string& why) {
    static QString warned;
    const QString said = file + QString::fromStdString(why);
    if (warned == said) return;
    warned = said;
    std::fprintf(stderr, "The settings file \"%s\" is not read: %s The defaults are used and no setting is saved.\n",
                 QFile::encodeName(file).constData(), why.c_str());
}

std::string TooLarge(long long size) { return TooLargeReason(size, "settings file"); }

// The lock file's fault told as the settings file's: "its lock file "<lock>" is a folder, ...".
std::string OfTheLock(const std::string& lock, const std::string& why) {
    const std::string named = "its lock file \"" + lock + "\"";
    return why.rfind("it ", 0) == 0 ? named + why.substr(2) : named + " cannot be used: " + why;
}

// Why neither the settings file nor its lock file may be touched; empty when both may. The file is
// read whole, and the lock is what every writer of the file takes first.
std::string UnusableReason(const std::string& file) {
    const FileLook look = LookAtFile(file);
    if (look.kind == FileKind::Regular && look.size > Settings::kMaxFileSize) return TooLarge(look.size);
    // A link to nothing is the place to write: the link's target is made.
    if (look.kind != FileKind::Regular && look.kind != FileKind::Missing && look.kind != FileKind::DanglingLink)
        return NotAFileReason(look);
    const std::string lock = file + ".lock";
    const FileLook lockLook = LookAtFile(lock);
    if (lockLook.kind == FileKind::Regular && lockLook.size > Settings::kMaxFileSize)
        return OfTheLock(lock, TooLarge(lockLook.size));
    if (lockLook.kind != FileKind::Regular && lockLook.kind != FileKind::Missing)
        return OfTheLock(lock, NotAFileReason(lockLook));
    return {};
}

// What the settings file holds now, read without ever waiting on it: nothing when there is none
// yet (a link to nothing included); why, when it cannot be read.
std::optional<std::vector<uint8_t>> ReadNow(const std::string& file, std::string& why) {
    const FileLook look = LookAtFile(file);
    if ((look.kind == FileKind::Missing || look.kind == FileKind::DanglingLink) && look.error == ENOENT)
        return std::vector<uint8_t>();
    try {
        bool more = false;
        std::vector<uint8_t> bytes = ReadFileHead(file, static_cast<size_t>(Settings::kMaxFileSize), &more);
        if (!more) return bytes;
        why = TooLarge(look.size);
    } catch (const FileFault& e) {
        why = Stopped(e.Why());
    }
    return std::nullopt;
}

// Why a write failed where the system gave no reason of its own: the likely reasons are asked of it.
std::string WriteFailureReason(const std::string& file) {
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return SystemReason(errno);
    // The nearest folder that exists must take the missing folders, the new file and the lock.
    std::string folder = FolderOf(file);
    while (::access(folder.c_str(), F_OK) != 0 && errno == ENOENT && folder != FolderOf(folder))
        folder = FolderOf(folder);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return SystemReason(ENOTDIR);
    if (::access(folder.c_str(), W_OK) != 0) return SystemReason(errno);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return SystemReason(ENOSPC);
    return "the system gave no reason.";
}

}  // namespace

Settings::Settings(const QString& group) : fileName_(IniFileName()), group_(group) {
    // Only its own file is read: none that QSettings would fall back on, which could block as well.
    const std::string file = QFile::encodeName(fileName_).toStdString();
    problem_ = UnusableReason(file);
    std::optional<std::vector<uint8_t>> bytes;
    if (problem_.empty()) bytes = ReadNow(file, problem_);
    if (bytes) {
        copies_ = std::make_unique<QTemporaryDir>();
        const QString copy = CopyOf(*bytes);
        if (!copy.isEmpty()) settings_ = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    }
    if (!settings_) WarnUnused(fileName_, problem_);
}

QString Settings::CopyOf(const std::vector<uint8_t>& bytes) {
    // Each copy has a name of its own: Qt keeps what it has read by name, and would not see a
    // rewrite of the same size within the same millisecond.
    const QString copy = copies_->isValid() ? copies_->filePath(QString::number(++copiesMade_) + ".ini") : QString();
    QFile out(copy);
    if (!copy.isEmpty() && out.open(QIODevice::WriteOnly) &&
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
            static_cast<qint64>(bytes.size()) &&
        out.flush())
        return copy;
    problem_ = "no copy of it can be made in the temporary folder \"" +
               QFile::encodeName(copies_->isValid() ? copies_->path() : QDir::tempPath()).toStdString() +
               "\": " + Stopped((copies_->isValid() ? out.errorString() : copies_->errorString()).toStdString());
    return {};
}

std::optional<QByteArray> Settings::Merged(const std::vector<uint8_t>& bytes) {
    const QString copy = CopyOf(bytes);
    if (copy.isEmpty()) return std::nullopt;
    {
        QSettings merged(copy, QSettings::IniFormat);
        for (const auto& [key, value] : written_) merged.setValue(key, value);
        merged.sync();
        // A line Qt's reader could not make sense of is a format error: the file is written all the same.
        if (merged.status() == QSettings::AccessError) {
            problem_ = "its copy \"" + QFile::encodeName(copy).toStdString() +
                       "\" cannot be written: " + WriteFailureReason(QFile::encodeName(copy).toStdString());
            return std::nullopt;
        }
    }
    QFile in(copy);
    if (in.open(QIODevice::ReadOnly)) return in.readAll();
    problem_ = "its copy \"" + QFile::encodeName(copy).toStdString() +
               "\" cannot be read: " + Stopped(in.errorString().toStdString());
    return std::nullopt;
}

bool Settings::KeyExists() const {
    if (!settings_ || !QFileInfo::exists(fileName_)) return false;
    const QString prefix = group_ + "/";
    for (const QString& key : settings_->allKeys())
        if (key.startsWith(prefix)) return true;
    return false;
}

bool Settings::ValueExists(const QString& name) const { return settings_ && settings_->contains(Key(name)); }

std::optional<int> Settings::ReadInteger(const QString& name) const {
    if (!ValueExists(name)) return std::nullopt;
    bool ok = false;
    const int value = settings_->value(Key(name)).toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<QString> Settings::ReadString(const QString& name) const {
    if (!ValueExists(name)) return std::nullopt;
    return settings_->value(Key(name)).toString();
}

std::optional<QByteArray> Settings::ReadBinary(const QString& name) const {
    if (!ValueExists(name)) return std::nullopt;
    const QVariant v = settings_->value(Key(name));
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

std::optional<std::string> Settings::ReadFileName(const QString& name) const {
    if (!ValueExists(name)) return std::nullopt;
    const QVariant v = settings_->value(Key(name));
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().toStdString();
    return v.toString().toStdString();
}

void Settings::WriteInteger(const QString& name, int value) { Write(name, value); }
void Settings::WriteString(const QString& name, const QString& value) { Write(name, value); }
void Settings::WriteBinary(const QString& name, const QByteArray& value) { Write(name, value); }

void Settings::Write(const QString& name, const QVariant& value) {
    if (!settings_) return;
    settings_->setValue(Key(name), value);
    written_.append({Key(name), value});
}

void Settings::WriteFileName(const QString& name, const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString text = QString::fromUtf8(raw);
    // A name that is not UTF-8 would come back with U+FFFD in place of its other bytes.
    if (text.toUtf8() == raw)
        Write(name, text);
    else
        Write(name, raw);
}

bool Settings::Flush() {
    if (!settings_) return false;
    const std::string file = QFile::encodeName(fileName_).toStdString();
    // Whatever the names have become since they were read.
    problem_ = UnusableReason(file);
    if (!problem_.empty()) return false;
    std::error_code failed;
    std::filesystem::create_directories(FolderOf(file), failed);
    if (failed) {
        problem_ = WriteFailureReason(file);
        return false;
    }
    // Other writers may have changed the file since it was read: theirs are kept, under the lock.
    const SettingsLock lock(file + ".lock", kLockWait);
    if (!lock.Held()) {
        problem_ = OfTheLock(file + ".lock", lock.Why());
        return false;
    }
    const std::optional<std::vector<uint8_t>> now = ReadNow(file, problem_);
    const std::optional<QByteArray> merged = now ? Merged(*now) : std::nullopt;
    if (!merged) return false;
    try {
        WriteWholeFile(file, merged->constData(), static_cast<size_t>(merged->size()));
    } catch (const FileFault& e) {
        problem_ = Stopped(e.Why());
        return false;
    } catch (const std::exception&) {
        problem_ = WriteFailureReason(file);
        return false;
    }
    problem_.clear();
    return true;
}

QString Settings::FileName() const { return fileName_; }

std::string SettingsNotSavedText(const Settings& settings) {
    return "The settings could not be saved.\n" +
           FileFaultText(FileAct::Write, QFile::encodeName(settings.FileName()).toStdString(), settings.Problem());
}

int NormalisedPortNum(int portNum) { return portNum >= 1 && portNum <= 99 ? portNum : 1; }
