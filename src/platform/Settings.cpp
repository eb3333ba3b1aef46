#include "platform/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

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

}  // namespace

Settings::Settings(const QString& group) : fileName_(IniFileName()), group_(group) {
    const FileLook look = LookAtFile(QFile::encodeName(fileName_).toStdString());
    // Only its own file is read: none that QSettings would fall back on, which could block as well.
    if (look.kind == FileKind::Regular || look.kind == FileKind::Missing || look.kind == FileKind::DanglingLink)
        settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    else
        WarnUnused(fileName_, NotAFileReason(look));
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
    return settings_->status() == QSettings::NoError;
}

QString Settings::FileName() const { return fileName_; }

int NormalisedPortNum(int portNum) { return portNum >= 1 && portNum <= 99 ? portNum : 1; }
