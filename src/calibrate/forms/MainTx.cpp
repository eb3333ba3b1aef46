// The main window's transmitter side: the view the transmitter core writes into, and its commands.
#include "calibrate/forms/Main.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>

#include "base/Colour.h"
#include "base/NumberFormat.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/core/Portvirt.h"
#include "calibrate/core/TxCommands.h"
#include "calibrate/forms/CalibFiles.h"
#include "calibrate/forms/MainShared.h"
#include "calibrate/forms/ReportDocument.h"
#include "calibrate/forms/SerialNumber.h"

namespace calib {

::TPortVirt* TMainFrm::Port() { return LinkPort.get(); }
bool TMainFrm::StopRequested() { return StopRequest; }

void TMainFrm::AppendLog(const std::string& text, bool bold, uint32_t colour) {
    AppendReportLine(*RichEditEventsLog, {text, bold, colour, {}});
}

void TMainFrm::ShowTxReport(const std::vector<ReportLine>& lines) { ShowReport(*RichEditReportTx, lines); }

// The transmitter core names the controls it writes; a name no control carries means the two have
// drifted apart: the window ignores it and keeps it for the tests to see.
template <class W>
W* TMainFrm::Named(const std::string& name) {
    W* w = findChild<W*>(Q(name));
    if (!w) UnknownControls.push_back(name);
    return w;
}

void TMainFrm::SetLabel(const std::string& name, const std::string& text) {
    if (auto* l = Named<QLabel>(name)) l->setText(Q(text));
}
void TMainFrm::SetLabelColour(const std::string& name, uint32_t colour) {
    if (auto* l = Named<QLabel>(name)) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, FromBgr<QColor>(colour));
        l->setPalette(p);
    }
}
void TMainFrm::SetLabelEnabled(const std::string& name, bool enabled) {
    if (auto* l = Named<QLabel>(name)) l->setEnabled(enabled);
}
void TMainFrm::SetTabHighlighted(const std::string& tabName, bool highlighted) {
    QWidget* tab = Named<QWidget>(tabName);
    int index = tab ? PageControlDravikTx->indexOf(tab) : -1;
    if (index < 0) return;
    tab->setProperty("Highlighted", highlighted);
    PageControlDravikTx->tabBar()->setTabTextColor(index, highlighted ? QColor(Qt::red) : QColor());
}
bool TMainFrm::TabHighlighted(const QString& tabName) const {
    QWidget* tab = findChild<QWidget*>(tabName);
    return tab && tab->property("Highlighted").toBool();
}
void TMainFrm::SetControlEnabled(const std::string& name, bool enabled) {
    if (auto* w = Named<QWidget>(name)) w->setEnabled(enabled);
}
int TMainFrm::MultiEmFrequencyStep() { return BtnMultiEmChgFreq->property("Tag").toInt(); }

// ---- Transmitter commands ----

bool TMainFrm::AcquireAndOpenPort() { return OpenLinkPort(*this, Usb1->isChecked(), PortNum); }

void TMainFrm::DownloadDravikTxClick() {
    if (Busy()) return;
    if (MessageBox("Please connect Dravik TX.\n\nAfter pressing OK button, switch ON the unit.\n(if the unit is "
                   "already ON, switch it OFF and ON)",
                   "Connection Manager", MsgButtons::OkCancel, MsgIcon::Information) != IdOk)
        return;
    BusyScope busy(*this);
    BusyCursor cursor(*this);
    // A port that does not open changes nothing: the record and pages shown stay.
    if (!AcquireAndOpenPort()) return;
    auto restore = [&] {
        PageControlDravikTx->setVisible(false);
        ToolBar2->setVisible(false);
        ReportMemo->setVisible(true);
        Fichier1->setEnabled(true);
        DravikRxMnu->setEnabled(true);
    };
    PageControlDravikTx->setVisible(true);
    ToolBar2->setVisible(true);
    ReportMemo->setVisible(false);
    Fichier1->setEnabled(false);
    DravikRxMnu->setEnabled(false);
    SetStatus(0, "");
    TxRecord = std::make_unique<TDravikTx>();
    // Neither the transmitter before it nor a verdict on bytes not yet read: the pages wait for data.
    ClearTxPages(*this);
    // No calibration, test or serial change can run before the transmitter has answered: their
    // buttons come back with a download that succeeded.
    SetOfflineControls(false);
    // A STOP left over from an earlier command would cancel the wake-up after its first unanswered byte.
    StopRequest = false;
    BtnStopDownload->setVisible(true);
    // The download writes the report and refreshes the pages itself.
    const bool downloaded = RunTxDownload(*TxRecord, *this);
    BtnStopDownload->setVisible(false);
    if (downloaded) {
        SetOfflineControls(true);
        Fichier1->setEnabled(true);
    } else {
        TxRecord.reset();
        restore();
    }
}

void TMainFrm::UploadDravikTxClick() {
    if (Busy()) return;
    uint16_t serial = 0;
    if (!AskSerialNumber(serial)) return;
    RequestedSerial = serial;
    Prompts::FileChoice choice;
    choice.filterIndex = 1;
    choice.defaultExt = "dtx";
    choice.folder = CalibrationFolder();
    choice.filter = "Dravik Tx calibration (*.dtx)|*.dtx";
    choice.fileName = Q(TxFilePattern(RequestedSerial));
    if (!prompts_->OpenFile(choice)) return;
    QFileInfo info(choice.fileName);
    if (info.suffix().toUpper() != "DTX") return;
    BusyScope busy(*this);
    // The file, then the port: a file that is refused or a port that does not open leaves the record,
    // the log and the title as they were.
    auto record = std::make_unique<TDravikTx>();
    try {
        BusyCursor cursor(*this);
        record->LoadFromFile(choice.fileName.toStdString(), *this);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (!AcquireAndOpenPort()) return;
    TxRecord = std::move(record);
    setWindowTitle("DRAVIK Tx");
    AppendLog("File Opened : " + info.fileName().toStdString(), false, kColourBlack);
    SetStatus(1, kOpeningText);
    SetStatus(1, choice.fileName);
    LastFileName = choice.fileName;
    try {
        if (MessageBox("Uploading data will erase all data in Dravik Tx", "Are you sure ?", MsgButtons::OkCancel,
                       MsgIcon::Warning) == IdOk)
            RunTxUpload(*TxRecord, *this);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
}

void TMainFrm::SpeedButtonEditSerialNumberClick() {
    if (Busy() || !TxRecord) return;
    auto* button = SpeedButtonEditSerialNumber;
    QList<QWidget*> tabs = {TabSheetTextLog, TabSheetLoop0Capas, TabSheetLoop1Capas,
                            TabSheetGains,   TabSheetCurrent,    TabSheetChannels};
    auto finish = [&] {
        SetStatus(1, "");
        ProcessMessages();
    };
    if (button->property("Tag").toInt() == 0) {
        button->setEnabled(false);
        for (QMenu* m : {Voir1, Fichier1, Communication1}) m->setEnabled(false);
        for (QWidget* t : tabs) PageControlDravikTx->setTabVisible(PageControlDravikTx->indexOf(t), false);
        MaskEditSN->setText(Q(FormatFloat("00000", TxRecord->Ident.SerialNumber)));
        MaskEditSN->setVisible(true);
        button->setText("Save");
        button->setProperty("Tag", 1);
        button->setEnabled(true);
        finish();
        return;
    }
    bool ok = false;
    qlonglong value = MaskEditSN->text().trimmed().toLongLong(&ok);
    if (!ok) {
        TxRecord->Display(*this);
        finish();
        return;
    }
    if (value < 0 || value > 65535) {
        MessageBox("Serial Number must be in the range [0-65535]", "Value out of bounds", MsgButtons::Ok,
                   MsgIcon::Warning);
        finish();
        return;
    }
    BusyScope busy(*this);
    ProgressBar1->setValue(0);
    if (AcquireAndOpenPort()) RunTxSerialChange(*TxRecord, *this, uint16_t(value));
    button->setProperty("Tag", 0);
    button->setText("Change");
    MaskEditSN->setVisible(false);
    for (QMenu* m : {Voir1, Fichier1, Communication1}) m->setEnabled(true);
    for (QWidget* t : tabs) {
        bool workshop = t == TabSheetGains || t == TabSheetCurrent || t == TabSheetChannels;
        PageControlDravikTx->setTabVisible(PageControlDravikTx->indexOf(t), !workshop || SuperUser);
    }
    TxRecord->Display(*this);
    finish();
}

struct TMainFrm::CalibSpec {
    TxCalibration which;
    QWidget* tab;
    QWidget* group;
    QPushButton* stop;  // null for the groups without one
    bool tagged;        // reads the Tag of the clicked button
};

void TMainFrm::RunCalibration(const CalibSpec& spec, QObject* sender) {
    if (Busy() || !TxRecord) return;
    BusyScope busy(*this);
    int tag = 0;
    if (spec.tagged) {
        StopRequest = false;
        tag = sender ? sender->property("Tag").toInt() : 0;
    }
    QList<QPushButton*> buttons;
    for (auto* b : spec.group->findChildren<QPushButton*>())
        if (b->objectName().contains("BtnCalibrate")) buttons << b;
    QList<int> hidden = LockTabs(spec.tab);
    for (auto* b : buttons) b->setEnabled(false);
    if (spec.stop && spec.tagged && tag == 0) spec.stop->setVisible(true);

    ProgressBar1->setValue(0);
    if (AcquireAndOpenPort())
        RunTxCalibration(*TxRecord, *this, spec.which, tag,
                         spec.which == TxCalibration::Current ? MaskEditShunt->text().toStdString() : "");

    RestoreTabs(hidden);
    for (auto* b : buttons) b->setEnabled(true);
    if (spec.stop) spec.stop->setVisible(false);
    TxRecord->Display(*this);
    SetStatus(1, "");
    ProcessMessages();
}

QList<int> TMainFrm::LockTabs(QWidget* keep) {
    for (QMenu* m : {Voir1, Fichier1, Communication1}) m->setEnabled(false);
    QList<int> hidden;
    for (int i = 0; i < PageControlDravikTx->count(); ++i)
        if (PageControlDravikTx->widget(i) != keep && PageControlDravikTx->isTabVisible(i)) {
            PageControlDravikTx->setTabVisible(i, false);
            hidden << i;
        }
    return hidden;
}

void TMainFrm::RestoreTabs(const QList<int>& hidden) {
    for (QMenu* m : {Voir1, Fichier1, Communication1}) m->setEnabled(true);
    for (int i = 0; i < PageControlDravikTx->count(); ++i) {
        QWidget* w = PageControlDravikTx->widget(i);
        bool workshop = w == TabSheetGains || w == TabSheetCurrent || w == TabSheetChannels || w == TabSheetTestMode;
        if (hidden.contains(i)) PageControlDravikTx->setTabVisible(i, !workshop || SuperUser);
    }
    if (!SuperUser)
        for (QWidget* w : {TabSheetGains, TabSheetCurrent, TabSheetChannels, TabSheetTestMode})
            PageControlDravikTx->setTabVisible(PageControlDravikTx->indexOf(w), false);
}

void TMainFrm::RunEmission(bool multi) {
    if (Busy() || !TxRecord) return;
    QWidget* other = findChild<QWidget*>(multi ? "GroupBox17" : "GroupBox16");
    QList<QWidget*> inputs = multi ? QList<QWidget*>{BtnStartMultiEm, MaskEditMultiLVL}
                                   : QList<QWidget*>{BtnStartAutoEm, MaskEditAutoLVL, MaskEditAutoTime};
    QPushButton* stop = multi ? BtnStopMultiEm : BtnStopAutoEm;
    other->setVisible(false);
    if (multi) BtnMultiEmChgFreq->setProperty("Tag", 0);
    for (QWidget* w : inputs) w->setEnabled(false);
    StopRequest = false;
    int level = 0, deadTime = 0;
    std::string refused = CheckEmissionLevel((multi ? MaskEditMultiLVL : MaskEditAutoLVL)->text().toStdString(), level);
    if (refused.empty() && !multi) refused = CheckDeadTime(MaskEditAutoTime->text().toStdString(), deadTime);
    if (!refused.empty()) {
        MessageBox(refused, "Value out of bounds", MsgButtons::Ok, MsgIcon::Warning);
        for (QWidget* w : inputs) w->setEnabled(true);
        other->setVisible(true);
        return;
    }
    BusyScope busy(*this);
    QList<int> hidden = LockTabs(TabSheetTestMode);
    // "Change Freq" stays off until the first reading: a byte sent earlier would fall between the
    // emission command and its echo, or between the level bytes.
    stop->setVisible(true);
    stop->setEnabled(true);
    try {
        if (AcquireAndOpenPort()) RunTxEmission(*TxRecord, *this, multi, level, deadTime);
    } catch (const std::exception&) {
        // anything but a link failure ends the emission without a message
    }
    RestoreTabs(hidden);
    TxRecord->Display(*this);
    for (QWidget* w : inputs) w->setEnabled(true);
    stop->setVisible(false);
    stop->setEnabled(false);
    if (multi) {
        BtnMultiEmChgFreq->setEnabled(false);
        BtnMultiEmChgFreq->setProperty("Tag", 0);
        BtnMultiEmChgFreq->setText(Q(TxChangeFreqCaption(0)));
    }
    SetStatus(1, "");
    ProcessMessages();
    other->setVisible(true);
}

void TMainFrm::BtnStartMultiEmClick() { RunEmission(true); }
void TMainFrm::BtnStartAutoEmClick() { RunEmission(false); }

void TMainFrm::BtnMultiEmChgFreqClick() {
    if (StopRequest) return;
    BtnStopMultiEm->setEnabled(false);
    BtnMultiEmChgFreq->setEnabled(false);
    int tag = (BtnMultiEmChgFreq->property("Tag").toInt() + 1) % 10;
    BtnMultiEmChgFreq->setProperty("Tag", tag);
    BtnMultiEmChgFreq->setText(Q(TxChangeFreqCaption(tag)));
    if (LinkPort && LinkPort->GetState() > 0) LinkPort->PutCom(CmdNextFrequency);
}

void TMainFrm::BtnCalibrateVinClick() {
    RunCalibration({TxCalibration::Vin, TabSheetChannels, GroupBox11, nullptr, false}, sender());
}
void TMainFrm::BtnCalibrateBridgeClick() {
    RunCalibration({TxCalibration::Bridge, TabSheetChannels, GroupBox11, nullptr, false}, sender());
}
void TMainFrm::BtnCalibrateGainsClick() {
    RunCalibration({TxCalibration::Gains, TabSheetGains, GroupBox5, BtnStopCalibrateAllGains, true}, sender());
}
void TMainFrm::BtnCalibrateCurrentClick() {
    RunCalibration({TxCalibration::Current, TabSheetCurrent, GroupBox9, BtnStopCalibrateAllCurrent, true}, sender());
}
void TMainFrm::BtnCalibrateCapa0Click() {
    RunCalibration({TxCalibration::Capa0, TabSheetLoop0Capas, GroupBox7, BtnStopCalibrateAllCapa0, true}, sender());
}
void TMainFrm::BtnCalibrateCapa1Click() {
    RunCalibration({TxCalibration::Capa1, TabSheetLoop1Capas, GroupBox14, BtnStopCalibrateAllCapa1, true}, sender());
}
void TMainFrm::BtnCalibrateIncCapa0Click() {
    RunCalibration({TxCalibration::Inclino0, TabSheetLoop0Capas, GroupBox7, nullptr, false}, sender());
}
void TMainFrm::BtnCalibrateIncCapa1Click() {
    RunCalibration({TxCalibration::Inclino1, TabSheetLoop1Capas, GroupBox14, nullptr, false}, sender());
}

void TMainFrm::BtnStopCalibClick() {
    StopRequest = true;
    for (QWidget* w : {static_cast<QWidget*>(BtnStopMultiEm), static_cast<QWidget*>(BtnStopAutoEm),
                       static_cast<QWidget*>(BtnMultiEmChgFreq)})
        w->setEnabled(false);
}

bool TMainFrm::AskSerialNumber(uint16_t& serial) {
    if (SerialNumberAsker) return SerialNumberAsker(serial);
    TSerialNumberFrm dialog(this, *prompts_);
    if (dialog.exec() != QDialog::Accepted) return false;
    serial = dialog.RequestedSerial;
    return true;
}

}  // namespace calib
