#include "platform/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/FileKind.h"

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

// Why neither the settings file nor its lock file may be touched; empty when both may. QSettings
// reads the file whole, and at a write takes the lock (QLockFile), which reads a lock it finds
// and waits for good on one it can neither create nor remove: a FIFO, a folder, a device.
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

// QSettings tells that a write failed, not why: the likely reasons are asked of the system.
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
    problem_ = UnusableReason(QFile::encodeName(fileName_).toStdString());
    if (problem_.empty())
        settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    else
        WarnUnused(fileName_, problem_);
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
    if (settings_) settings_->setValue(Key(name), value);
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
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    problem_ = WriteFailureReason(QFile::encodeName(fileName_).toStdString());
    return false;
}

QString Settings::FileName() const { return fileName_; }

std::string SettingsNotSavedText(const Settings& settings) {
    return "The settings could not be saved.\n" +
           FileFaultText(FileAct::Write, QFile::encodeName(settings.FileName()).toStdString(), settings.Problem());
}

int NormalisedPortNum(int portNum) { return portNum >= 1 && portNum <= 99 ? portNum : 1; }
