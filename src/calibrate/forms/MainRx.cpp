// The main window's receiver commands: the receiver dialog over the receiver record.
#include "calibrate/forms/Main.h"

#include <QAction>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include "calibrate/core/DravikRx.h"
#include "calibrate/forms/DravikRxFrm.h"
#include "calibrate/forms/MainShared.h"
#include "calibrate/forms/ReportDocument.h"

namespace calib {

void TMainFrm::DownloadDravikRxClick() {
    if (Busy()) return;
    BusyScope busy(*this);
    const bool memoShown = !ReportMemo->isHidden(), pagesShown = !PageControlDravikTx->isHidden(),
               toolsShown = !ToolBar2->isHidden();
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    auto previous = std::move(RxRecord);
    RxRecord = std::make_unique<TDravikRx>(*this);
    if (!RunRxDialog(true)) {
        // The port did not open (the dialog said why): the record, the report and the pages stay.
        RxRecord = std::move(previous);
        ReportMemo->setVisible(memoShown);
        PageControlDravikTx->setVisible(pagesShown);
        ToolBar2->setVisible(toolsShown);
        return;
    }
    // Saved whatever the transfer gave: a failed download still leaves a file to look at.
    EnregistrerSousClick();
    if (RxRecord) DisplayRxRecord();
}

void TMainFrm::UploadDravikRxClick() {
    if (Busy()) return;
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    if (!RxRecord) return;
    if (!dynamic_cast<TDravikRx*>(RxRecord.get())) {
        MessageBox("This receiver file holds no calibration tables to upload", "Upload", MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    BusyScope busy(*this);
    RunRxDialog(false);
}

bool TMainFrm::RunRxDialog(bool download) {
    auto* rx = dynamic_cast<TDravikRx*>(RxRecord.get());
    if (!rx) return true;  // a bare base record has no tables to send
    TDravikRxFrm dialog(this, download, "", Usb1->isChecked() ? 1 : 0, PortNum, rx, *this);
    dialog.OnHelp = [this](int context) { ShowHelp(context); };
    if (RxDialog)
        RxDialog(dialog);
    else
        dialog.exec();
    return !dialog.OpenFailed();
}

void TMainFrm::DisplayRxRecord() {
    if (!dynamic_cast<TDravikRx*>(RxRecord.get())) return;
    ReportBox box;
    RxRecord->Display(box);
    ShowReport(*ReportMemo, box.Lines);
}

}  // namespace calib
