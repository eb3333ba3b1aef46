#include "calibrate/forms/DravikRxFrm.h"

#include "base/Text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace calib {

TDravikRxFrm::TDravikRxFrm(QWidget* owner, bool download, const std::string& phoneNumber, int useUsb, int portNumber,
                           TDravikRx* record, Host& host)
    : QDialog(owner), PhoneNumber(phoneNumber), PortNumber(portNumber), UseUsb(useUsb), RxRecord(record), host_(host) {
    setObjectName("DravikRxFrm");
    setWindowTitle("DravikRx data download");
    auto* v = new QVBoxLayout(this);
    LabelXpro = new QLabel(this);
    LabelXpro->setObjectName("LabelXpro");
    LabelXpro->setFixedWidth(334);
    v->addWidget(LabelXpro);
    ProgressBarXPro = new QProgressBar(this);
    ProgressBarXPro->setObjectName("ProgressBarXPro");
    ProgressBarXPro->setFixedSize(337, 16);
    v->addWidget(ProgressBarXPro);
    auto* row = new QHBoxLayout;
    DownloadBtn = new QPushButton("Download", this);
    UploadBtn = new QPushButton("Upload", this);
    BitBtn1 = new QPushButton("Cancel", this);
    DownloadBtn->setObjectName("DownloadBtn");
    UploadBtn->setObjectName("UploadBtn");
    BitBtn1->setObjectName("BitBtn1");
    for (auto* b : {DownloadBtn, UploadBtn, BitBtn1}) row->addWidget(b);
    v->addLayout(row);
    DownloadBtn->setVisible(download);
    UploadBtn->setVisible(!download);
    connect(DownloadBtn, &QPushButton::clicked, this, &TDravikRxFrm::DownloadBtnClick);
    connect(UploadBtn, &QPushButton::clicked, this, &TDravikRxFrm::UploadBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TDravikRxFrm::BitBtn1Click);
    setProperty("HelpContext", kHelpContext);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (OnHelp) OnHelp(kHelpContext);
    });
}

TDravikRxFrm::~TDravikRxFrm() { FormClose(); }

void TDravikRxFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Opening the port can take a while: the operator sees the dialog laid out and drawn first.
    exposeWaits_ = 0;
    QTimer::singleShot(0, this, &TDravikRxFrm::OpenWhenDrawn);
}

void TDravikRxFrm::OpenWhenDrawn() {
    if (!isVisible()) return;  // closed before it was drawn
    // The window system maps the window, and it is drawn, after show(); waited for a little, never for good.
    constexpr int kExposeWaits = 50, kExposeWaitMs = 10;
    if (windowHandle() && !windowHandle()->isExposed() && ++exposeWaits_ < kExposeWaits) {
        QTimer::singleShot(kExposeWaitMs, this, &TDravikRxFrm::OpenWhenDrawn);
        return;
    }
    if (!FormShow()) done(QDialog::Rejected);
}

bool TDravikRxFrm::FormShow() {
    shown_ = true;
    closed_ = false;
    opened_ = OpenLinkPort(host_, UseUsb == 1, PortNumber);
    if (opened_) return true;
    if (LinkPort) LinkPort->Close();
    return false;
}

// The label carries the receiver's own 8-bit identification texts.
void TDravikRxFrm::SetLabel(const std::string& text) { LabelXpro->setText(QString::fromStdString(Cp1252ToUtf8(text))); }
void TDravikRxFrm::SetProgressMax(int max) { ProgressBarXPro->setRange(0, max); }
void TDravikRxFrm::SetProgress(int position) { ProgressBarXPro->setValue(position); }

void TDravikRxFrm::Transfer(bool download) {
    // The transfer lets window messages run: a second press must not start a transfer inside it.
    if (transferring_) return;
    // An OK-kind button: the result is OK before the handler runs, so the dialog closes after it.
    setResult(QDialog::Accepted);
    LabelXpro->clear();
    ProgressBarXPro->setValue(0);
    bool go = true;
    if (PhoneNumber.empty())
        go = host_.MessageBox(download ? "Select <System>/<Download calib.> and click <OK Button>"
                                       : "Select <Upload calib.> and click <OK Button>",
                              download ? "Download" : "Upload", MsgButtons::OkCancel, MsgIcon::Information) == IdOk;
    if (!go) outcome_ = RxTransferResult::Cancelled;
    if (go && RxRecord) {
        host_.ProcessMessages();
        transferring_ = true;
        // A second press could do nothing but wait: the button is off until the transfer ends.
        QPushButton* action = download ? DownloadBtn : UploadBtn;
        action->setEnabled(false);
        try {
            outcome_ = download ? RxRecord->DownloadCalibration(*this) : RxRecord->UploadCalibration(*this);
        } catch (const std::exception& e) {
            host_.MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
        }
        transferring_ = false;
        action->setEnabled(true);
        LabelXpro->clear();
    }
    done(result());
}

void TDravikRxFrm::DownloadBtnClick() { Transfer(true); }
void TDravikRxFrm::UploadBtnClick() { Transfer(false); }

void TDravikRxFrm::BitBtn1Click() {
    setResult(kResultAbort);
    if (transferring_) {
        cancelled_ = true;
        BitBtn1->setEnabled(false);  // the transfer is ending: a second Cancel has nothing left to stop
        // The transfer is inside a port operation: closing ends its wait; the object goes once the
        // transfer has returned, never under it.
        if (LinkPort) LinkPort->Close();
        releasePending_ = true;
        return;
    }
    outcome_ = RxTransferResult::Cancelled;
    FormClose();
    done(kResultAbort);
}

void TDravikRxFrm::reject() { BitBtn1Click(); }

void TDravikRxFrm::FormClose() {
    if (transferring_ || !shown_) return;
    if (closed_ && !releasePending_) return;
    closed_ = true;
    releasePending_ = false;
    ReleaseLinkPort();
}

void TDravikRxFrm::done(int result) {
    if (!transferring_) FormClose();
    QDialog::done(result);
}

}  // namespace calib
