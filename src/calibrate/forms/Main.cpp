#include "calibrate/forms/Main.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

#include "app/about.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/core/Portvirt.h"
#include "calibrate/forms/ElidedLabel.h"
#include "calibrate/forms/MainShared.h"
#include "calibrate/forms/TwoLineTabs.h"
#include "link/Portusb.h"
#include "platform/Help.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace calib {

TMainFrm* MainFrm = nullptr;

namespace {

constexpr char kSettingsGroup[] = "Initialisation/DravikCalibrate";

QPixmap PortPixmap(int index) {
    static const char* texts[] = {"USB -", "USB", "COM1", "COM2", "COM3", "COM4", "BT"};
    QPixmap pixmap(47, 15);
    pixmap.fill(index == 0 ? QColor(200, 200, 200) : QColor(0, 128, 0));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, texts[index]);
    return pixmap;
}

}  // namespace

TMainFrm::TMainFrm(const QStringList& arguments, Prompts* prompts, Help* help, Shell* shell)
    : prompts_(prompts), help_(help), shell_(shell), arguments_(arguments) {
    MainFrm = this;
    SetProgramTitle("Dravik Calibration monitor");
    if (!prompts_) {
        ownPrompts_ = std::make_unique<QtPrompts>(this);
        prompts_ = ownPrompts_.get();
    }
    if (!help_) {
        ownHelp_ = std::make_unique<Help>();
        ownHelp_->OnMissing = [this](const QString& text) {
            prompts_->MessageBox(text.toStdString(), "", MsgButtons::Ok, MsgIcon::Information);
        };
        help_ = ownHelp_.get();
    }
    if (!shell_) {
        ownShell_ = std::make_unique<Shell>();
        shell_ = ownShell_.get();
    }
    ProgramFolder = QCoreApplication::applicationDirPath();
    UserDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    UsbDeviceCount = [] { return GetUsbDeviceCount(); };
    BuildWindow();

    try {
        Settings settings(kSettingsGroup);
        if (settings.KeyExists())
            if (auto value = settings.ReadInteger("PortNum")) PortNum = *value;
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
    // Case matters: "/kw" is a file name.
    SuperUser = !arguments_.isEmpty() && arguments_.first() == "/KW";
    ApplyUserMode();
    PageControlDravikTx->setCurrentIndex(0);

    // FormCreate
    QAction* item = PortNum >= 1 && PortNum <= 4 ? QList<QAction*>{Com1, Com2, Com3, Com4}[PortNum - 1]
                    : PortNum == 99              ? Usb1
                                                 : Bt1;
    item->setChecked(true);
    checkedPort_ = item;
    LinkPort.reset();
    PhoneNumber.clear();
    ShowPortImage();

    // No device-change message here: the USB icon follows the adapter by a look every two seconds,
    // only while USB is chosen and no transfer holds the device.
    auto* devices = new QTimer(this);
    connect(devices, &QTimer::timeout, this, [this] {
        if (PortNum == 99 && !(LinkPort && LinkPort->GetState() > 0)) ShowPortImage();
    });
    devices->start(2000);
}

TMainFrm::~TMainFrm() {
    // The port object works through this window: it never outlives it.
    try {
        DropLinkPorts();
    } catch (...) {}
    if (MainFrm == this) MainFrm = nullptr;
}

QWidget* TMainFrm::Control(const QString& name) const { return findChild<QWidget*>(name); }
QLabel* TMainFrm::Label(const QString& name) const { return findChild<QLabel*>(name); }
QString TMainFrm::StatusText(int panel) const { return panel == 0 ? StatusPanel0->text() : StatusPanel1->FullText(); }
void TMainFrm::SetStatus(int panel, const QString& text) {
    if (panel == 0)
        StatusPanel0->setText(text);
    else
        StatusPanel1->SetFullText(text);
}

void TMainFrm::ApplyUserMode() {
    for (QWidget* tab : {TabSheetGains, TabSheetCurrent, TabSheetChannels, TabSheetTestMode})
        PageControlDravikTx->setTabVisible(PageControlDravikTx->indexOf(tab), SuperUser);
    // The eight captions of super-user mode fit the window's width only on two lines.
    if (auto* tabs = dynamic_cast<TwoLineTabWidget*>(PageControlDravikTx)) tabs->Bar()->SetTwoLines(SuperUser);
    SpeedButtonEditSerialNumber->setVisible(SuperUser);
    SpeedButton1->setText(SuperUser ? "Mode :  Super User" : "Mode :     Normal    ");
}

void TMainFrm::FormShow() {
    if (!StartFile.empty())
        OpenCalibrationFile(StartFile, true);
    else if (!arguments_.isEmpty() && arguments_.first() != "/KW")
        OpenCalibrationFile(arguments_.first().toLocal8Bit().toStdString(), true);
}

bool TMainFrm::PortLocked() const { return IsLocked(LinkPort.get()); }

void TMainFrm::ComCheck(QAction* item) {
    int tag = item->data().toInt();
    // Qt has toggled the item already; the mark stays where it was until the choice is taken.
    for (QAction* a : portGroup_->actions()) a->setChecked(a == checkedPort_);
    if (PortLocked()) {
        if (ChoosePort(tag, PortNum) == PortChoice::RefuseLocked)
            prompts_->MessageBox(kPortLockedText, kPortLockedCaption, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    checkedPort_ = item;
    for (QAction* a : portGroup_->actions()) a->setChecked(a == item);
    if (tag != 0) {
        PortNum = tag;
        if (tag == 99) shell_->Start(Shell::BesideProgram("Norvick"));
    } else {
        PortNum = AskBluetoothPort(*prompts_, PortNum);
    }
    ShowPortImage();
}

void TMainFrm::ShowPortImage() {
    if (PortNum >= 1 && PortNum <= 4)
        PortImageIndex = PortNum + 1;
    else if (PortNum == 99)
        PortImageIndex = UsbDeviceCount() > 0 ? 1 : 0;
    else
        PortImageIndex = 6;
    Image2->setPixmap(PortPixmap(PortImageIndex));
}

void TMainFrm::ShowHelp(int context) { help_->Show(context); }
void TMainFrm::Quitter1Click() { close(); }
void TMainFrm::Rubriquedaide1Click() { ShowHelp(100); }
void TMainFrm::BitBtn1Click() {
    if (auto* b = qobject_cast<QWidget*>(sender())) ShowHelp(b->property("Tag").toInt());
}

void TMainFrm::Apropos1Click() {
    TAboutBoxFrm about(this);
    about.exec();
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    if (Busy()) {
        // The running command still uses the port and the records: close when it has ended.
        closePending_ = true;
        event->ignore();
        return;
    }
    FormCloseQuery();
    event->accept();
}

void TMainFrm::BusyEnded() {
    if (!closePending_) return;
    closePending_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

void TMainFrm::FormCloseQuery() {
    try {
        Settings settings(kSettingsGroup);
        settings.WriteInteger("PortNum", PortNum);
        if (!settings.Flush())
            prompts_->MessageBox(SettingsNotSavedText(settings), "DravikCalibrate", MsgButtons::Ok, MsgIcon::Error);
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
    try {
        CloseLinkPort();
        QApplication::processEvents();
        RxRecord.reset();
    } catch (...) {}
    help_->CloseAll();
}

// ---- Host ----

int TMainFrm::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    return prompts_->MessageBox(text, caption, buttons, icon);
}
bool TMainFrm::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return prompts_->InputQuery(caption, prompt, value);
}
void TMainFrm::ProcessMessages() { prompts_->ProcessMessages(); }
void TMainFrm::SetBusyCursor(bool busy) { prompts_->SetBusyCursor(busy); }
void TMainFrm::SetProgressRange(int min, int max) { ProgressBar1->setRange(min, max); }
void TMainFrm::SetProgressPosition(int pos) { ProgressBar1->setValue(pos); }
void TMainFrm::SetStatusText(const std::string& text) { StatusPanel1->SetFullText(Q(text)); }
Clock& TMainFrm::GetClock() { return prompts_->GetClock(); }

}  // namespace calib
