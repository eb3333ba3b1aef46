#include "app/Export.h"
#include "app/InsertGPS.h"
#include "app/Main.h"
#include "app/ViewIp.h"
#include "app/ViewLatLong.h"
#include "app/filter.h"
#include "app/selectFrequency.h"
#include "app/RhoGraph.h"
#include "platform/Application.h"

int main(int argc, char* argv[]) {
    GuardedApplication app(argc, argv, {"Zelmo", "Zelmo", "2.3.2.0", "Dravik survey data download and processing"});

    StartPlatform();

    TMainFrm mainFrm;
    TPEGraphFrm peGraphFrm(&mainFrm);
    mainFrm.SetSectionWindow(&peGraphFrm);
    TViewLatLongFrm viewLatLongFrm(&mainFrm);
    TViewIpFrm viewIpFrm(&mainFrm);
    mainFrm.SetViewWindows(&viewIpFrm, &viewLatLongFrm);
    TExportFrm exportFrm(&mainFrm);
    TInsertGPSFrm insertGpsFrm(&mainFrm);
    TSelectFrequencyFrm selectFrequencyFrm(&mainFrm);
    mainFrm.SetSelectFrequencyFrm(&selectFrequencyFrm);
    TFilterFrm filterFrm(&mainFrm);

    // The name as the file system's bytes: QApplication::arguments() would mangle one that is not
    // UTF-8. The application object has taken its own options out of argv already.
    if (argc > 1) mainFrm.SetStartFile(argv[1]);
    mainFrm.show();
    return QApplication::exec();
}
