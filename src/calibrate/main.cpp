#include <memory>
#include <string>

#include "app/about.h"
#include "calibrate/core/Portvirt.h"
#include "calibrate/forms/DravikRxFrm.h"
#include "calibrate/forms/Main.h"
#include "calibrate/forms/SerialNumber.h"
#include "platform/Application.h"
#include "platform/PortDevices.h"
#include "platform/SerialControlQt.h"

int main(int argc, char* argv[]) {
    GuardedApplication app(
        argc, argv,
        {"DravikCalibrate", "Dravik Calibration monitor", "1.0.0.0", "Dravik transmitter and receiver calibration"});

    // "PortDevice<N>" in the program's settings points a port number at another device.
    calib::SetSerialControlFactory([] {
        return std::unique_ptr<SerialControl>(
            std::make_unique<SerialControlQt>(SettingsPortDevices("Initialisation/DravikCalibrate")));
    });
    StartPlatform();

    QStringList arguments = QApplication::arguments().mid(1);
    calib::TMainFrm mainFrm(arguments);
    // The name as the file system's bytes: QApplication::arguments() would mangle one that is not
    // UTF-8. The application object has taken its own options out of argv already.
    if (argc > 1 && std::string(argv[1]) != "/KW") mainFrm.StartFile = argv[1];
    calib::TDravikRxFrm dravikRxFrm(&mainFrm, true, "", 0, 1, nullptr, mainFrm);
    TAboutBoxFrm aboutBoxFrm(&mainFrm);
    calib::TDravikTxFrm dravikTxFrm(&mainFrm);
    calib::QtPrompts serialPrompts(&mainFrm);
    calib::TSerialNumberFrm serialNumberFrm(&mainFrm, serialPrompts);
    mainFrm.show();
    mainFrm.FormShow();
    return app.exec();
}
