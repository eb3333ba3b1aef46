#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The program's settings: an INI file per user, organisation "Veva Zuduvuruzev", one group per
// program ("Initialisation/Dravik" for Zelmo). Readers normalise what they get, since the file
// may have been edited by hand. The file and the lock file that guards its writing are looked at
// first: when either stands for no file (a folder, a FIFO, a device) or is larger than a settings
// file ever is, neither is opened; then, or when the file cannot be read, the settings read as
// absent, nothing is written, and one line on stderr says so.
//
// Qt's INI reader and writer never meet the file itself: they work on a copy in a private
// temporary folder. The file is read here without ever waiting on it, and written through the
// save of every file (a temporary renamed over it) under its lock file, which is tried for a
// second at most (SettingsLock): nothing a name may become, nor a lock held for good, holds a close.
class Settings {
public:
    static constexpr const char* kOrganisation = "Veva Zuduvuruzev";
    static constexpr const char* kApplication = "Zelmo";
    static constexpr const char* kZelmoGroup = "Initialisation/Dravik";
    // A real settings file holds a few kB; reading a larger one whole would cost seconds and memory.
    static constexpr long long kMaxFileSize = 1 << 20;

    explicit Settings(const QString& group = kZelmoGroup);

    // The key exists when the file does and holds the group.
    bool KeyExists() const;
    bool ValueExists(const QString& name) const;
    // The integer, or nothing when absent or not a whole number.
    std::optional<int> ReadInteger(const QString& name) const;
    std::optional<QString> ReadString(const QString& name) const;
    std::optional<QByteArray> ReadBinary(const QString& name) const;
    // A file name as the file system's bytes, which need not be UTF-8: written as a string when they
    // are UTF-8 (as ever), as binary otherwise; read from either.
    std::optional<std::string> ReadFileName(const QString& name) const;

    void WriteInteger(const QString& name, int value);
    void WriteString(const QString& name, const QString& value);
    void WriteBinary(const QString& name, const QByteArray& value);
    void WriteFileName(const QString& name, const std::string& bytes);
    // How long a write waits for the lock file at most.
    static constexpr std::chrono::milliseconds kLockWait{1000};

    // Writes to disk now, over what the file holds by then; false when the file cannot be written,
    // and Problem() says why.
    bool Flush();
    QString FileName() const;
    // Why the settings are not used, or why the last Flush failed, after "Cannot write "<file>": ";
    // empty when nothing went wrong.
    const std::string& Problem() const { return problem_; }

private:
    QString Key(const QString& name) const { return group_ + "/" + name; }
    void Write(const QString& name, const QVariant& value);
    // A copy of the bytes in the private folder, for Qt to read and write; empty when it cannot be made.
    QString CopyOf(const std::vector<uint8_t>& bytes);
    // The bytes with this object's values written over them, as Qt writes them.
    std::optional<QByteArray> Merged(const std::vector<uint8_t>& bytes);
    QString fileName_;
    std::unique_ptr<QTemporaryDir> copies_;  // outlives the settings read from it
    std::unique_ptr<QSettings> settings_;    // none when the file is not used
    QList<QPair<QString, QVariant>> written_;
    int copiesMade_ = 0;
    QString group_;
    std::string problem_;
};

// The message of both programs when the settings could not be written at close.
std::string SettingsNotSavedText(const Settings& settings);

// A port number the program can use: 1 to 99; anything else becomes COM 1.
int NormalisedPortNum(int portNum);
