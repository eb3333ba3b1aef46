#pragma once
#include <QString>
#include <QStringList>

// The desktop's "open" action and starting other programs. Failures are reported through the
// return value, never thrown.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a web address or a file with the desktop's handler.
    virtual bool Open(const QString& target);
    // Starts a program without waiting for it.
    virtual bool Start(const QString& program, const QStringList& arguments = {});
    // The program's own folder + name: helper programs are installed beside it.
    static QString BesideProgram(const QString& name);
};
