#include "app/DravikFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/Text.h"
#include "link/Portusb.h"

TDravikFrm::TDravikFrm(QWidget* owner, Host& host, const std::string&, bool useUsb, int portNumber, TDravik* store,
                       PortFactory makePort, std::function<void(int)> showHelp)
    : QDialog(owner),
      host_(host),
      useUsb_(useUsb),
      portNumber_(portNumber),
      store_(store),
      makePort_(std::move(makePort)),
      showHelp_(std::move(showHelp)) {
    setWindowTitle("Dravik data download");
    auto* layout = new QVBoxLayout(this);
    GBconfiguration = new QGroupBox(" Configuration ", this);
    auto* config = new QVBoxLayout(GBconfiguration);
    GBstorage = new QGroupBox(" Data to download ", GBconfiguration);
    auto* grid = new QGridLayout(GBstorage);
    CSfirststore = new QSpinBox(GBstorage);
    CSfirststore->setRange(0, 21018);
    CSfirststore->setValue(0);
    CSlaststore = new QSpinBox(GBstorage);
    CSlaststore->setRange(1, 22500);
    CSlaststore->setValue(22499);
    Edit1 = new QLineEdit(GBstorage);
    Edit1->setMaxLength(11);
    grid->addWidget(new QLabel("First #:", GBstorage), 0, 0);
    grid->addWidget(CSfirststore, 0, 1);
    grid->addWidget(new QLabel("Last #:", GBstorage), 0, 2);
    grid->addWidget(CSlaststore, 0, 3);
    grid->addWidget(new QLabel("Specific filename :", GBstorage), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    auto* hint = new QHBoxLayout;
    hint->addWidget(new QLabel("Enter  ", GBstorage));
    auto* star = new QLabel("*", GBstorage);
    QFont bigBold = star->font();
    bigBold.setBold(true);
    bigBold.setPointSize(bigBold.pointSize() + 4);
    star->setFont(bigBold);
    hint->addWidget(star);
    hint->addWidget(new QLabel("for any filename", GBstorage));
    grid->addLayout(hint, 1, 2, 1, 2);
    config->addWidget(GBstorage);
    DeleteDataCB = new QCheckBox("Delete data after download :", GBconfiguration);
    DeleteDataCB->setLayoutDirection(Qt::RightToLeft);
    config->addWidget(DeleteDataCB);
    BaudRateRBtn = new QGroupBox(useUsb ? "Baud rate (USB Interface)" : "Baud rate (RS232 Interface)", GBconfiguration);
    auto* rates = new QHBoxLayout(BaudRateRBtn);
    QStringList items = {"9600", "38400", "115200"};
    if (useUsb) items << "High";
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, BaudRateRBtn);
        rates->addWidget(b);
        RateItems.push_back(b);
    }
    RateItems.back()->setChecked(true);
    config->addWidget(BaudRateRBtn);
    layout->addWidget(GBconfiguration);
    LabelXpro = new QLabel(this);
    // The status of a transfer wraps inside the dialog, on room kept for two lines, rather than
    // widening it or making it jump when the first text comes.
    LabelXpro->setWordWrap(true);
    LabelXpro->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelXpro->setMinimumHeight(2 * LabelXpro->fontMetrics().lineSpacing());
    LabelXpro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(LabelXpro);
    ProgressBarXPro = new QProgressBar(this);
    ProgressBarXPro->setValue(0);
    layout->addWidget(ProgressBarXPro);
    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton("Download", this);
    BitBtn1 = new QPushButton("Cancel", this);
    BitBtn3 = new QPushButton("Help", this);
    for (QPushButton* b : {OkBtn, BitBtn1, BitBtn3}) buttons->addWidget(b);
    layout->addLayout(buttons);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &TDravikFrm::OkBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TDravikFrm::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TDravikFrm::BitBtn3Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TDravikFrm::Edit1Change);
}

void TDravikFrm::SetProgressRange(int min, int max) { ProgressBarXPro->setRange(min, std::max(min, max)); }
void TDravikFrm::SetProgressPosition(int pos) { ProgressBarXPro->setValue(pos); }
int TDravikFrm::ProgressPosition() const { return ProgressBarXPro->value(); }
void TDravikFrm::SetStatus(const std::string& text) { LabelXpro->setText(QString::fromStdString(text)); }

int TDravikFrm::SelectedRate() const {
    const int fallback = useUsb_ ? 273000 : 9600;
    for (QRadioButton* b : RateItems) {
        if (!b->isChecked()) continue;
        bool ok = false;
        const int rate = b->text().toInt(&ok);
        return ok ? rate : fallback;
    }
    return fallback;
}

void TDravikFrm::EnsurePort() {
    // The port follows the kind chosen now, not the kind of the first download.
    const bool isUsb = LinkPort && dynamic_cast<TPortUSB*>(LinkPort.get()) != nullptr;
    if (LinkPort && isUsb == useUsb_ && LinkPort->GetTypeName() == (useUsb_ ? "USB" : "RS232")) return;
    if (LinkPort && LinkPort->GetState() > 0) LinkPort->Close();
    LinkPort.reset();
    LinkPort = makePort_(host_, useUsb_);
}

void TDravikFrm::OkBtnClick() {
    if (running_) return;
    // While the command runs only Cancel (and Help) can do anything.
    struct Controls {
        TDravikFrm* d;
        explicit Controls(TDravikFrm* dialog) : d(dialog) { Enable(false); }
        ~Controls() { Enable(true); }
        void Enable(bool on) const {
            d->OkBtn->setEnabled(on);
            d->GBconfiguration->setEnabled(on);
        }
    } controls(this);
    try {
        Download();
    } catch (const std::exception& e) {
        // A port failure the transfer did not handle: say so, and leave the port closed.
        running_ = false;
        if (LinkPort) LinkPort->Close();
        host_.MessageBox(e.what(), "Download", MsgButtons::Ok, MsgIcon::Error);
        if (cancelled_)
            QDialog::reject();
        else
            accept();
    }
}

void TDravikFrm::Download() {
    running_ = true;
    cancelled_ = false;
    EnsurePort();
    if (!LinkPort || LinkPort->Open(portNumber_, SelectedRate(), 0, "", false, "") != portNumber_) {
        running_ = false;
        // Why the port did not open, naming it; the user's Cancel of the connect prompt needs no word.
        if (LinkPort) LinkPort->ShowOpenFailure(portNumber_);
        if (!cancelled_) accept();
        return;
    }
    portOpened_ = true;
    LabelXpro->clear();
    ProgressBarXPro->setValue(0);
    if (CSlaststore->value() < CSfirststore->value()) CSlaststore->setValue(CSfirststore->value());
    const int first = CSfirststore->value(), last = std::max(CSlaststore->value(), first);
    if (last - first >= 24000) host_.MessageBox("Maximun Data is 24000", "Download", MsgButtons::Ok, MsgIcon::Warning);
    if (host_.MessageBox("Select <Data download> and click <OK Button>", "Download", MsgButtons::OkCancel,
                         MsgIcon::Information) != IdOk) {
        running_ = false;
        accept();
        return;
    }
    host_.ProcessMessages();
    outcome_ = store_->DownloadRecords(*LinkPort, first, last, Utf8ToCp1252(Edit1->text().toStdString()), this);
    downloaded_ = true;
    if (DeleteDataCB->isChecked()) Erase(first, last);
    if (LinkPort) LinkPort->Close();
    running_ = false;
    if (cancelled_)
        QDialog::reject();
    else
        accept();
}

// Only a receiver that has sent its end mark waits for the erase byte; any other would take it for
// an acknowledgement and erase nothing, so the user is told instead.
void TDravikFrm::Erase(int first, int last) {
    // A cancelled download has said so; nothing is erased, as the user expects.
    if (outcome_ == DownloadOutcome::Cancelled) return;
    const std::string refusal = EraseRefusal(outcome_);
    if (!refusal.empty() || !LinkPort || LinkPort->GetState() <= 0) {
        host_.MessageBox(refusal.empty() ? EraseRefusal(DownloadOutcome::Failed) : refusal, "Download", MsgButtons::Ok,
                         MsgIcon::Warning);
        return;
    }
    LabelXpro->setText("Delete Data...");
    try {
        EraseRecords(*LinkPort, first, last, this);
    } catch (const std::exception& e) {
        host_.MessageBox(e.what(), "Download", MsgButtons::Ok, MsgIcon::Error);
    }
}

void TDravikFrm::BitBtn1Click() {
    cancelled_ = true;
    if (LinkPort) LinkPort->Close();
    // A transfer that is running ends at its next read; the dialog closes when it has returned.
    if (!running_) QDialog::reject();
}

void TDravikFrm::reject() { BitBtn1Click(); }

void TDravikFrm::closeEvent(QCloseEvent* event) {
    if (running_) {
        BitBtn1Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TDravikFrm::BitBtn3Click() {
    if (showHelp_) showHelp_(1800);
}

void TDravikFrm::Edit1Change(const QString& text) {
    DeleteDataCB->setEnabled(text.isEmpty());
    if (!text.isEmpty()) DeleteDataCB->setChecked(false);
}
