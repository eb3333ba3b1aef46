#include "platform/Application.h"

#include <QLocale>
#include <QMessageBox>
#include <exception>
#include <sys/resource.h>

#include "base/Allocation.h"
#include "base/Host.h"
#include "base/NumberFormat.h"
#include "platform/FtdiLib.h"
#include "platform/Settings.h"

GuardedApplication::GuardedApplication(int& argc, char** argv, const ProgramIdentity& identity)
    : QApplication(argc, argv) {
    ApplyProgramIdentity(identity);
}

void ApplyProgramIdentity(const ProgramIdentity& identity) {
    QCoreApplication::setApplicationName(identity.name);
    QCoreApplication::setOrganizationName(Settings::kOrganisation);
    QCoreApplication::setApplicationVersion(identity.version);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty("Comments", QStringList{identity.comments});
    SetProgramTitle(identity.displayName);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        QMessageBox::critical(activeWindow(), QString::fromStdString(ProgramTitle()), QString::fromStdString(e.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), QString::fromStdString(ProgramTitle()), "Unexpected error");
    }
    return false;
}

void StartPlatform() {
    KeepLargeBuffers();
    // Each program keeps its settings in its own group of the one settings file.
    const bool calibration = QCoreApplication::applicationName() == "DravikCalibrate";
    InstallFtdiLib(UsbIdsFromSettings(calibration ? "Initialisation/DravikCalibrate" : Settings::kZelmoGroup));
    const QLocale locale = QLocale::system();
    auto eightBit = [](const QString& s, char otherwise) {
        const char c = s.isEmpty() ? '\0' : s.at(0).toLatin1();
        return c ? c : otherwise;
    };
    SetUserDecimalSeparator(eightBit(locale.decimalPoint(), '.'));
    SetUserThousandSeparator(eightBit(locale.groupSeparator(), ' '));
    [[maybe_unused]] const int priority = setpriority(PRIO_PROCESS, 0, -5);
}
