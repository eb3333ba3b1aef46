#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <memory>
#include <sys/resource.h>

#include "app/about.h"
#include "base/NumberFormat.h"
#include "calibrate/core/Portvirt.h"
#include "calibrate/forms/RxBridge.h"
#include "calibrate/forms/Main.h"
#include "calibrate/forms/SerialNumber.h"
#include "platform/FtdiLib.h"
#include "platform/SerialControlQt.h"
#include "platform/Settings.h"

namespace {
// A failure that reaches the event loop is shown, and the window stays usable.
class CalibrateApplication : public QApplication {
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
    CalibrateApplication app(argc, argv);
    QApplication::setApplicationName("DravikCalibrate");
    QApplication::setApplicationDisplayName("Dravik Calibration monitor");
    QApplication::setOrganizationName("Veva Zuduvuruzev");
    QApplication::setApplicationVersion("1.0.0.0");
    app.setProperty("Comments", QStringList{"Dravik transmitter and receiver calibration"});

    InstallFtdiLib();
    // "PortDevice<N>" in the program's settings points a port number at another device.
    calib::SetSerialControlFactory([] {
        PortDeviceOverride devices = [](int port) {
            return Settings("Initialisation/DravikCalibrate")
                .ReadString("PortDevice" + QString::number(port))
                .value_or(QString())
                .toStdString();
        };
        return std::unique_ptr<SerialControl>(std::make_unique<SerialControlQt>(devices));
    });
    const QLocale locale = QLocale::system();
    auto eightBit = [](const QString& s, char otherwise) {
        const char c = s.isEmpty() ? '\0' : s.at(0).toLatin1();
        return c ? c : otherwise;
    };
    SetUserDecimalSeparator(eightBit(locale.decimalPoint(), '.'));
    SetUserThousandSeparator(eightBit(locale.groupSeparator(), ' '));
    // Best effort: a refused priority changes nothing else. Floating-point traps are never enabled
    // on this platform, so there is nothing to mask.
    [[maybe_unused]] const int priority = setpriority(PRIO_PROCESS, 0, -5);

    QStringList arguments = QApplication::arguments().mid(1);
    calib::TMainFrm mainFrm(arguments);
    auto dravikRxFrm = calib::MakeStartupRxForm(&mainFrm, mainFrm);
    TAboutBoxFrm aboutBoxFrm(&mainFrm);
    calib::TDravikTxFrm dravikTxFrm(&mainFrm);
    calib::QtPrompts serialPrompts(&mainFrm);
    calib::TSerialNumberFrm serialNumberFrm(&mainFrm, serialPrompts);
    mainFrm.show();
    mainFrm.FormShow();
    return app.exec();
}
