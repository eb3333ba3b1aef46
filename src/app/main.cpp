#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <memory>
#include <sys/resource.h>

#include "app/Export.h"
#include "app/InsertGPS.h"
#include "app/Main.h"
#include "app/ViewIp.h"
#include "app/ViewLatLong.h"
#include "app/filter.h"
#include "app/selectFrequency.h"
#include "app/RhoGraph.h"
#include "base/NumberFormat.h"
#include "platform/FtdiLib.h"

namespace {
// A failure that reaches the event loop is shown, and the window stays usable.
class ZelmoApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(), QString::fromStdString(e.what()));
        } catch (...) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(), "Unexpected error");
        }
        return false;
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    ZelmoApplication app(argc, argv);
    QApplication::setApplicationName("Zelmo");
    QApplication::setApplicationDisplayName("Zelmo");
    QApplication::setOrganizationName("Veva Zuduvuruzev");
    QApplication::setApplicationVersion("2.3.2.0");
    app.setProperty("Comments", QStringList{"Dravik survey data download and processing"});

    InstallFtdiLib();  // USB adapters through libftdi1
    // Number texts follow the user's locale, as the original's did.
    const QLocale locale = QLocale::system();
    auto eightBit = [](const QString& s, char otherwise) {
        const char c = s.isEmpty() ? '\0' : s.at(0).toLatin1();
        return c ? c : otherwise;
    };
    SetUserDecimalSeparator(eightBit(locale.decimalPoint(), '.'));
    SetUserThousandSeparator(eightBit(locale.groupSeparator(), ' '));

    // Best effort: a refused priority changes nothing else.
    [[maybe_unused]] const int priority = setpriority(PRIO_PROCESS, 0, -5);

    TMainFrm mainFrm;
    TPEGraphFrm peGraphFrm(&mainFrm);
    mainFrm.SetSectionWindow(&peGraphFrm);
    TViewLatLongFrm viewLatLongFrm(&mainFrm);
    TViewIpFrm viewIpFrm(&mainFrm);
    mainFrm.SetViewWindows(&viewIpFrm, &viewLatLongFrm);
    TExportFrm exportFrm(&mainFrm);
    TInsertGPSFrm insertGpsFrm(&mainFrm);
    TSelectFrequencyFrm selectFrequencyFrm(&mainFrm);
    TFilterFrm filterFrm(&mainFrm);

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) mainFrm.SetStartFile(args[1].toStdString());
    mainFrm.show();
    return QApplication::exec();
}
