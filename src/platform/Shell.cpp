#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool Shell::Open(const QString& target) {
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool Shell::Start(const QString& program, const QStringList& arguments) {
    if (!QFileInfo(program).isExecutable()) return false;
    return QProcess::startDetached(program, arguments);
}

QString Shell::BesideProgram(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}
