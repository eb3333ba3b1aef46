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
    // The download fills a record of its own: only a complete one replaces the shown record and is
    // saved. A receiver calibration file that looks saved could later be uploaded into a receiver.
    auto downloaded = std::make_unique<TDravikRx>(*this);
    const RxTransferResult outcome = RunRxDialog(*downloaded, true);
    if (outcome != RxTransferResult::Done) {
        // The record, the report and the pages stay as they were.
        ReportMemo->setVisible(memoShown);
        PageControlDravikTx->setVisible(pagesShown);
        ToolBar2->setVisible(toolsShown);
        SetStatus(1, outcome == RxTransferResult::Cancelled ? "Receiver download cancelled, nothing saved"
                                                            : "Receiver download failed, nothing saved");
        return;
    }
    RxRecord = std::move(downloaded);
    EnregistrerSousClick();
    DisplayRxRecord();
}

void TMainFrm::UploadDravikRxClick() {
    if (Busy()) return;
    // What cannot be uploaded is said before anything changes: the view shown stays.
    if (!RxRecord) {
        MessageBox(
            "There is no receiver calibration to upload: open a receiver calibration file (.drx) or "
            "download one from the receiver first.",
            "Upload", MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    auto* rx = dynamic_cast<TDravikRx*>(RxRecord.get());
    if (!rx) {
        MessageBox("This receiver file holds no calibration tables to upload", "Upload", MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    BusyScope busy(*this);
    RunRxDialog(*rx, false);
}

RxTransferResult TMainFrm::RunRxDialog(TDravikRx& record, bool download) {
    TDravikRxFrm dialog(this, download, "", Usb1->isChecked() ? 1 : 0, PortNum, &record, *this);
    dialog.OnHelp = [this](int context) { ShowHelp(context); };
    if (RxDialog)
        RxDialog(dialog);
    else
        dialog.exec();
    return dialog.Outcome();
}

void TMainFrm::DisplayRxRecord() {
    if (!dynamic_cast<TDravikRx*>(RxRecord.get())) return;
    ReportBox box;
    RxRecord->Display(box);
    ShowReport(*ReportMemo, box.Lines);
}

}  // namespace calib
