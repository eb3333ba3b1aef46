// The main window's files and reports: calibration files saved and opened, the report boxes printed and saved.
#include "calibrate/forms/Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include "base/DateTime.h"
#include "calibrate/core/CalibrationFile.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/forms/CalibFiles.h"
#include "calibrate/forms/MainShared.h"
#include "calibrate/forms/ReportDocument.h"

namespace calib {

QString TMainFrm::CalibrationFolder() {
    const QString beside = ProgramFolder + "/Calibration/";
    const QString user = UserDataFolder + "/Calibration/";
    const QString folder = FirstWritableFolder({beside, user});
    if (folder.isEmpty() || folder == beside) return beside;
    if (!toldCalibrationFolder_) {
        toldCalibrationFolder_ = true;
        prompts_->MessageBox("The program's folder cannot be written.\nCalibration results are saved in " +
                                 QDir::toNativeSeparators(folder).toStdString(),
                             "", MsgButtons::Ok, MsgIcon::Information);
    }
    return folder;
}

void TMainFrm::EnregistrerSousClick() {
    DateTimeParts now = DecodeDateTime(GetClock().Now());
    std::string name;
    try {
        if (!PageControlDravikTx->isHidden()) {
            if (!TxRecord) return;
            name = TxFileName(TxRecord->Ident.SerialNumber, now);
            TxRecord->SaveToFile((CalibrationFolder() + Q(name)).toStdString(), *this);
        } else {
            if (!RxRecord) return;
            name = RxFileName(RxRecord->SerialNumber, now);
            RxRecord->SaveToFile((CalibrationFolder() + Q(name)).toStdString());
        }
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    SetStatus(1, "Saved : " + Q(name));
    LastFileName = Q(name);
}

void TMainFrm::Ouvrir1Click() { OpenCalibrationFile(std::string(), false); }

void TMainFrm::SetOfflineControls(bool enabled) {
    for (QGroupBox* box : {GroupBox7, GroupBox14, GroupBox5, GroupBox9})
        for (auto* b : box->findChildren<QPushButton*>())
            if (b->objectName().contains("BtnCalibrate")) b->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{MaskEditShunt, BtnCalibrateVin, BtnCalibrateBridge,
                                                      SpeedButtonEditSerialNumber, BtnStartMultiEm, MaskEditMultiLVL,
                                                      BtnStartAutoEm, MaskEditAutoLVL, MaskEditAutoTime})
        w->setEnabled(enabled);
}

void TMainFrm::OpenCalibrationFile(const std::string& fileName, bool direct) {
    Prompts::FileChoice choice;
    if (!fileName.empty()) {
        QFileInfo info(QString::fromLocal8Bit(fileName));
        choice.folder = info.absolutePath();
        choice.fileName = info.fileName();
    } else {
        choice.folder = CalibrationFolder();
    }
    choice.filter = "Dravik Tx calibration (*.dtx)|*.dtx|Dravik Rx calibration (*.drx)|*.drx|All (*.*)|*.*";
    choice.filterIndex = 1;
    choice.defaultExt = "drx";
    // A file named on the command line is opened by its bytes, whatever their encoding; the name
    // shown is only for reading.
    std::string path = fileName;
    if (!direct) {
        if (!prompts_->OpenFile(choice)) return;
        path = choice.fileName.toLocal8Bit().toStdString();
    }
    const QString name = QString::fromLocal8Bit(path);
    // A file that cannot be taken (of another extension, missing, no regular file, of another size,
    // an unknown receiver type) is refused with a message naming it and the fault, and the window
    // stays as it was.
    try {
        switch (KindOfFile(path)) {
        case CalibFileKind::Tx: {
            auto record = std::make_unique<TDravikTx>();
            record->LoadFromFile(path, *this);
            PageControlDravikTx->setVisible(true);
            ToolBar2->setVisible(true);
            ReportMemo->setVisible(false);
            BusyCursor busy(*this);
            SetOfflineControls(false);
            UploadDravikTx->setEnabled(true);
            TxRecord = std::move(record);
            setWindowTitle("DRAVIK Tx");
            AppendLog("File Opened : " + QFileInfo(name).fileName().toStdString(), false, kColourBlack);
            SetStatus(1, kOpeningText);
            TxRecord->Display(*this);
            PageControlDravikTx->setCurrentIndex(1);
            // The panel takes the bar's room and shortens the name to it, now and at every resize,
            // whole in its tool tip while shortened; a width fixed now would keep the window from
            // being made smaller again.
            SetStatus(1, name);
            LastFileName = name;
            break;
        }
        case CalibFileKind::Rx: OpenRxFile(path); break;
        // Chosen under "All (*.*)" or named on the command line: said, as for any file not taken.
        case CalibFileKind::None:
            prompts_->MessageBox(OtherExtensionRefusal(path), "", MsgButtons::Ok, MsgIcon::Error);
            break;
        }
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
}

QTextEdit* TMainFrm::ChosenReport() const { return ReportMemo->isHidden() ? RichEditReportTx : ReportMemo; }

void TMainFrm::PrintReport(QPrinter& printer) {
    printer.setDocName(Q(DateTimeToStr(prompts_->GetClock().Now())));
    ChosenReport()->document()->print(&printer);
}

void TMainFrm::PrintBtnClick() {
    // The dialog would hold a running command's message pump until it closes.
    if (Busy()) return;
    BusyScope busy(*this);
    QPrinter printer;
    if (prompts_->ChoosePrinter(printer)) PrintReport(printer);
}

void TMainFrm::SaveBtnClick() {
    Prompts::FileChoice choice;
    choice.folder = QDir::currentPath();
    choice.filter = "Fichier RTF (*.RTF)|*.RTF|Fichier texte (*.TXT)|*.TXT|Tous les fichiers (*.*)|*.*";
    choice.defaultExt = "TXT";
    if (!prompts_->SaveFile(choice)) return;
    try {
        SaveReport(*ChosenReport()->document(), choice.fileName);
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
}

void TMainFrm::FontBtnClick() {
    QFont font = ReportMemo->currentFont();
    if (!prompts_->ChooseFont(font)) return;
    ReportMemo->setCurrentFont(font);
    RichEditReportTx->setCurrentFont(font);
}

void TMainFrm::OpenRxFile(const std::string& path) {
    const std::vector<uint8_t> image = ReadRxCalibrationFile(path);
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    BusyCursor busy(*this);
    const QString name = QString::fromLocal8Bit(path);
    RxRecord.reset();
    setWindowTitle(RxCaptionForType(RxTypeCode(image)));
    UploadDravikTx->setEnabled(false);
    SetStatus(1, kOpeningText);
    ProcessMessages();
    RxRecord = LoadRxRecord(image, *this);
    DisplayRxRecord();
    SetStatus(1, name);
    LastFileName = name;
    ProcessMessages();
}

}  // namespace calib
