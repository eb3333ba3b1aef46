#include "platform/Settings.h"

#include <QFileInfo>

Settings::Settings(const QString& group)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication)),
      group_(group) {}

bool Settings::KeyExists() const {
    if (!QFileInfo::exists(settings_->fileName())) return false;
    const QString prefix = group_ + "/";
    for (const QString& key : settings_->allKeys())
        if (key.startsWith(prefix)) return true;
    return false;
}

bool Settings::ValueExists(const QString& name) const { return settings_->contains(Key(name)); }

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

void Settings::WriteInteger(const QString& name, int value) { settings_->setValue(Key(name), value); }
void Settings::WriteString(const QString& name, const QString& value) { settings_->setValue(Key(name), value); }
void Settings::WriteBinary(const QString& name, const QByteArray& value) { settings_->setValue(Key(name), value); }

void Settings::WriteFileName(const QString& name, const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString text = QString::fromUtf8(raw);
    // A name that is not UTF-8 would come back with U+FFFD in place of its other bytes.
    if (text.toUtf8() == raw)
        settings_->setValue(Key(name), text);
    else
        settings_->setValue(Key(name), raw);
}

bool Settings::Flush() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString Settings::FileName() const { return settings_->fileName(); }

int NormalisedPortNum(int portNum) { return portNum >= 1 && portNum <= 99 ? portNum : 1; }
