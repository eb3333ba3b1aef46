#include <QApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "base/Host.h"
#include "platform/Application.h"
#include "support/QtApplication.h"

namespace {

// The title a window system shows for a window titled `title`: Qt's platform windows (X11's among
// them) append the application display name, when one is set, to every title that does not already
// end with it. A display name that is set no longer follows the application name.
QString ShownTitle(const QString& title) {
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + "-probe");
    const bool displayNameSet = QGuiApplication::applicationDisplayName() != name + "-probe";
    QCoreApplication::setApplicationName(name);
    const QString display = QGuiApplication::applicationDisplayName();
    return displayNameSet && !title.endsWith(display) ? title + QString::fromUtf8(" \u2014 ") + display : title;
}

TEST(Application, EachProgramNamesItselfOnceInItsWindowTitles) {
    EnsureQtApplication("test_platform");
    const QString name = QCoreApplication::applicationName(), organisation = QCoreApplication::organizationName(),
                  version = QCoreApplication::applicationVersion();
    const std::string title = ProgramTitle();
    struct Case {
        ProgramIdentity identity;
        QString mainTitle;
    } cases[] = {{{"Zelmo", "Zelmo", "2.3.2.0", "survey"}, "Zelmo Software"},
                 {{"DravikCalibrate", "Dravik Calibration monitor", "1.0.0.0", "calibration"}, "Calibration monitor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity.name);
        ApplyProgramIdentity(c.identity);
        EXPECT_EQ(ShownTitle(c.mainTitle).toStdString(), c.mainTitle.toStdString());
        // Boxes and dialogs titled with the program's title show it once too.
        EXPECT_EQ(ProgramTitle(), c.identity.displayName);
        EXPECT_EQ(ShownTitle(QString::fromStdString(ProgramTitle())).toStdString(), c.identity.displayName);
        EXPECT_EQ(QCoreApplication::applicationName().toStdString(), c.identity.name);
        EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), c.identity.version);
    }
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationVersion(version);
    SetProgramTitle(title);
}

}  // namespace
