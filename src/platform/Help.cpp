#include "platform/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString Help::Folder() const {
    if (!folder_.isEmpty()) return folder_;
    return QDir(QCoreApplication::applicationDirPath()).filePath("help");
}

QString Help::PageFor(int context) const {
    const QDir dir(Folder());
    const QString page = dir.filePath(context < 0 ? QStringLiteral("index.html") : QString::number(context) + ".html");
    if (QFileInfo::exists(page)) return page;
    // A context without its own page opens the start page, as a help file would.
    const QString start = dir.filePath("index.html");
    return QFileInfo::exists(start) ? start : QString();
}

bool Help::Show(int context) {
    const QString page = PageFor(context);
    if (page.isEmpty()) {
        if (OnMissing) OnMissing("The help is not installed (" + QDir::toNativeSeparators(Folder()) + ").");
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
