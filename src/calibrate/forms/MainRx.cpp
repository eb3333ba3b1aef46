// The main window's receiver commands: the receiver dialog over the receiver record.
#include "calibrate/forms/Main.h"

#include <QAction>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include "calibrate/forms/MainShared.h"

namespace calib {

void TMainFrm::DownloadDravikRxClick() {
    if (Busy()) return;
    BusyScope busy(*this);
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    RxRecord = NewRxRecord(*this);
    RunRxDialog(this, true, Usb1->isChecked(), PortNum, *RxRecord, *this, RxDialog);
    // Saved whatever the transfer gave: a failed download still leaves a file to look at.
    EnregistrerSousClick();
    if (RxRecord) DisplayRxRecord(*RxRecord, *ReportMemo);
}

void TMainFrm::UploadDravikRxClick() {
    if (Busy()) return;
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    if (!RxRecord) return;
    if (!HasRxTables(*RxRecord)) {
        MessageBox("This receiver file holds no calibration tables to upload", "Upload", MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    BusyScope busy(*this);
    RunRxDialog(this, false, Usb1->isChecked(), PortNum, *RxRecord, *this, RxDialog);
}

}  // namespace calib
