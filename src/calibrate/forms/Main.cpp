#include "calibrate/forms/Main.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/about.h"
#include "base/ByteStream.h"
#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/core/Portvirt.h"
#include "calibrate/core/TxCommands.h"
#include "calibrate/forms/CalibFiles.h"
#include "calibrate/forms/RtfWriter.h"
#include "calibrate/forms/SerialNumber.h"
#include "link/Portusb.h"
#include "platform/Help.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace calib {

TMainFrm* MainFrm = nullptr;

namespace {

constexpr char kSettingsGroup[] = "Initialisation/DravikCalibrate";
constexpr char kOpeningText[] = "Please wait, file openning can take a few minutes...";

QColor FromColourRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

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
    } catch (...) {
    }
    if (MainFrm == this) MainFrm = nullptr;
}

void TMainFrm::BuildWindow() {
    setWindowTitle("Calibration monitor");
    setMinimumSize(872, 594);
    resize(872, 594);

    Fichier1 = menuBar()->addMenu("File");
    Fichier1->setObjectName("Fichier1");
    Ouvrir1 = Fichier1->addAction("Open...", this, &TMainFrm::Ouvrir1Click);
    Ouvrir1->setShortcut(Qt::Key_F2);
    EnregistrerSous = Fichier1->addAction("Save...", this, &TMainFrm::EnregistrerSousClick);
    EnregistrerSous->setShortcut(Qt::Key_F4);
    Quitter1 = Fichier1->addAction("Quit", this, &TMainFrm::Quitter1Click);

    Communication1 = menuBar()->addMenu("Communication");
    Communication1->setObjectName("Communication1");
    DravikRxMnu = Communication1->addMenu("DravikRx Calibration");
    DownloadDravikRx = DravikRxMnu->addAction("Download", this, &TMainFrm::DownloadDravikRxClick);
    UploadDravikRx = DravikRxMnu->addAction("Upload", this, &TMainFrm::UploadDravikRxClick);
    DravikTxMnu = Communication1->addMenu("DravikTx Calibration");
    DownloadDravikTx = DravikTxMnu->addAction("Download", this, &TMainFrm::DownloadDravikTxClick);
    UploadDravikTx = DravikTxMnu->addAction("Upload", this, &TMainFrm::UploadDravikTxClick);
    PortMnu = Communication1->addMenu("Communication port");
    portGroup_ = new QActionGroup(this);
    auto addPort = [&](const char* text, int tag) {
        QAction* a = PortMnu->addAction(text);
        a->setCheckable(true);
        a->setData(tag);
        portGroup_->addAction(a);
        // The lock decides whether the mark may move, so the group does not move it by itself.
        connect(a, &QAction::triggered, this, [this, a] { ComCheck(a); });
        return a;
    };
    portGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    Com1 = addPort("COM 1", 1);
    Com2 = addPort("COM 2", 2);
    Com3 = addPort("COM 3", 3);
    Com4 = addPort("COM 4", 4);
    Usb1 = addPort("USB", 99);
    Bt1 = addPort("BT", 0);

    Voir1 = menuBar()->addMenu("Help");
    Voir1->setObjectName("Voir1");
    Rubriquedaide1 = Voir1->addAction("Help topics", this, &TMainFrm::Rubriquedaide1Click);
    Rubriquedaide1->setShortcut(Qt::Key_F1);
    Apropos1 = Voir1->addAction("About", this, &TMainFrm::Apropos1Click);

    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setObjectName("ToolBar1");
    SaveBtn = ToolBar1->addAction("Save", this, &TMainFrm::SaveBtnClick);
    PrintBtn = ToolBar1->addAction("Print", this, &TMainFrm::PrintBtnClick);
    FontBtn = ToolBar1->addAction("Font", this, &TMainFrm::FontBtnClick);
    SpeedButton1 = ToolBar1->addAction("");
    SpeedButton1->setVisible(false);

    ToolBar2 = new QToolBar("ToolBar2", this);
    ToolBar2->setObjectName("ToolBar2");
    addToolBarBreak();
    addToolBar(ToolBar2);
    for (const char* name : {"LabelBat3bis", "LabelBat2bis", "LabelBat1bis", "LabelBat4bis", "LabelBat5bis"}) {
        auto* label = new QLabel("-", ToolBar2);
        label->setObjectName(name);
        ToolBar2->addWidget(label);
    }
    ToolBar2->setVisible(false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    ReportMemo = new QTextEdit(central);
    ReportMemo->setObjectName("ReportMemo");
    ReportMemo->setReadOnly(true);
    layout->addWidget(ReportMemo);
    PageControlDravikTx = new QTabWidget(central);
    PageControlDravikTx->setObjectName("PageControlDravikTx");
    layout->addWidget(PageControlDravikTx);
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName("ProgressBar1");
    layout->addWidget(ProgressBar1);
    setCentralWidget(central);
    BuildTxPages();
    PageControlDravikTx->setVisible(false);

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel0->setFixedWidth(128);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setAlignment(Qt::AlignCenter);
    StatusPanel1->setMinimumWidth(340);
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setFixedSize(47, 15);
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1);
    BtnStopDownload = new QPushButton("STOP", this);
    BtnStopDownload->setObjectName("BtnStopDownload");
    BtnStopDownload->setVisible(false);
    connect(BtnStopDownload, &QPushButton::clicked, this, &TMainFrm::BtnStopCalibClick);
    statusBar()->addPermanentWidget(BtnStopDownload);
    statusBar()->addPermanentWidget(Image2);
}

namespace {

QLabel* AddLabel(QGridLayout* grid, int row, int col, const QString& name, const QString& text = "-") {
    auto* label = new QLabel(text);
    if (!name.isEmpty()) label->setObjectName(name);
    grid->addWidget(label, row, col);
    return label;
}

QPushButton* AddButton(QWidget* parent, QLayout* layout, const QString& name, const QString& text, int tag = -1) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (tag >= 0) button->setProperty("Tag", tag);
    layout->addWidget(button);
    return button;
}

QLineEdit* AddEdit(QWidget* parent, QLayout* layout, const QString& name, const QString& mask) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (!mask.isEmpty()) edit->setInputMask(mask);
    layout->addWidget(edit);
    return edit;
}

}  // namespace

QWidget* TMainFrm::BuildCalibrationGroup(QWidget* page, const QString& boxName, const QString& allName,
                                         const QString& perFreq, const QString& stopName, bool inclinometers) {
    auto* box = new QGroupBox("Calibration procedure", page);
    box->setObjectName(boxName);
    auto* v = new QVBoxLayout(box);
    auto* all = AddButton(box, v, allName, "Calibrate all frequencies from 110 Hz to 56320 Hz", 0);
    (void)all;
    for (int k = 1; k <= 10; ++k)
        AddButton(box, v, QString(perFreq).arg(Q(TxFrequencyName(k))),
                  QString("Calibrate %1 Hz").arg(Q(TxFrequencyName(k))), k);
    if (inclinometers) {
        auto* inc = AddButton(box, v, "BtnCalibrateInc" + boxName.right(0), "Calibrate inclinometers");
        inc->setObjectName(stopName.endsWith("Capa0") ? "BtnCalibrateIncCapa0" : "BtnCalibrateIncCapa1");
    }
    auto* stop = AddButton(box, v, stopName, "STOP CALIBRATION (Effective after current frequency)");
    stop->setVisible(false);
    connect(stop, &QPushButton::clicked, this, &TMainFrm::BtnStopCalibClick);
    return box;
}

void TMainFrm::BuildTxPages() {
    auto addTab = [&](const char* name, const char* caption) {
        auto* w = new QWidget;
        w->setObjectName(name);
        PageControlDravikTx->addTab(w, caption);
        return w;
    };
    TabSheetTextLog = addTab("TabSheetTextLog", "Raw text report");
    RichEditReportTx = new QTextEdit(TabSheetTextLog);
    RichEditReportTx->setObjectName("RichEditReportTx");
    RichEditReportTx->setReadOnly(true);
    RichEditReportTx->setLineWrapMode(QTextEdit::NoWrap);
    {
        QFont font("Courier New", 10);
        font.setStyleHint(QFont::Monospace);
        RichEditReportTx->setFont(font);
    }
    (new QVBoxLayout(TabSheetTextLog))->addWidget(RichEditReportTx);

    TabSheetGeneralStatus = addTab("TabSheetGeneralStatus", "General status");
    {
        auto* v = new QVBoxLayout(TabSheetGeneralStatus);
        auto* status = new QGroupBox("DravikTx Status", TabSheetGeneralStatus);
        auto* g = new QGridLayout(status);
        int row = 0;
        for (auto [title, name] : {std::pair{"Serial number :", "LabelSerialNumber"},
                                   {"Hardware version :", "LabelHardVersion"}, {"Software version :", "LabelSoftVersion"},
                                   {"+12 V :", "LabelBat1"}, {"+18 V :", "LabelBat2"}, {"+24 V :", "LabelBat3"},
                                   {"+5 V :", "LabelBat4"}, {"-5 V :", "LabelBat5"}}) {
            AddLabel(g, row, 0, "", title);
            AddLabel(g, row, 1, name);
            ++row;
        }
        auto* snRow = new QHBoxLayout;
        SpeedButtonEditSerialNumber = AddButton(status, snRow, "SpeedButtonEditSerialNumber", "Change");
        SpeedButtonEditSerialNumber->setProperty("Tag", 0);
        MaskEditSN = AddEdit(status, snRow, "MaskEditSN", "99999;_");
        MaskEditSN->setVisible(false);
        g->addLayout(snRow, 0, 2);
        connect(SpeedButtonEditSerialNumber, &QPushButton::clicked, this, &TMainFrm::SpeedButtonEditSerialNumberClick);
        v->addWidget(status);

        auto* eeprom = new QGroupBox("EEPROM State", TabSheetGeneralStatus);
        auto* e = new QGridLayout(eeprom);
        AddLabel(e, 0, 0, "", "EEPROM :");
        AddLabel(e, 0, 1, "LabelEepromOk");
        AddLabel(e, 1, 0, "", "Gains calibration :");
        AddLabel(e, 1, 1, "LabelGainsOk");
        AddLabel(e, 2, 0, "", "Current sensor calibration :");
        AddLabel(e, 2, 1, "LabelCurrentOk");
        AddLabel(e, 3, 0, "", "Measure channels calibration :");
        AddLabel(e, 3, 1, "LabelMeasureOk");
        AddLabel(e, 4, 0, "LabelLoopXCapaTitle", "Loop X capacitors tuning :");
        AddLabel(e, 4, 1, "LabelLoopXCapaOk");
        AddLabel(e, 5, 0, "LabelLoopXInclTitle", "Loop X inclinometers :");
        AddLabel(e, 5, 1, "LabelLoopXInclOk");
        v->addWidget(eeprom);

        auto* log = new QGroupBox("Events log", TabSheetGeneralStatus);
        RichEditEventsLog = new QTextEdit(log);
        RichEditEventsLog->setObjectName("RichEditEventsLog");
        RichEditEventsLog->setReadOnly(true);
        (new QVBoxLayout(log))->addWidget(RichEditEventsLog);
        v->addWidget(log);
    }

    auto loopPage = [&](QWidget* page, int loop) {
        auto* h = new QHBoxLayout(page);
        auto* values = new QWidget(page);
        auto* g = new QGridLayout(values);
        QString bo = QString("Bo%1").arg(loop);
        for (int k = 1; k <= 10; ++k) {
            AddLabel(g, k, 0, "", Q(TxFrequencyTitle(k)) + " Hz");
            AddLabel(g, k, 1, "LabelCapa" + bo + "Tune" + Q(TxFrequencyName(k)));
            AddLabel(g, k, 2, "LabelCapa" + bo + "VPNom" + Q(TxFrequencyName(k)));
        }
        int row = 11;
        for (const char* part : {"XSlope", "XOffset", "YSlope", "YOffset"}) {
            AddLabel(g, row, 0, "", part);
            AddLabel(g, row++, 1, "LabelCapa" + bo + part);
        }
        h->addWidget(values);
        QString suffix = QString("Capa%1").arg(loop);
        auto* box = BuildCalibrationGroup(page, loop == 0 ? "GroupBox7" : "GroupBox14", "BtnCalibrateAll" + suffix,
                                          "BtnCalibrate%1" + suffix, "BtnStopCalibrateAll" + suffix, true);
        for (int i = 0; i < 2; ++i) {
            auto* help = AddButton(box, box->layout(), QString("BitBtn%1").arg(loop == 0 ? 1 + 2 * i : 2 + 2 * i), "Help",
                                   i == 0 ? 700 : 800);
            connect(help, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
        }
        h->addWidget(box);
        return box;
    };
    TabSheetLoop0Capas = addTab("TabSheetLoop0Capas", "Loop 0 capacitors tuning");
    GroupBox7 = static_cast<QGroupBox*>(loopPage(TabSheetLoop0Capas, 0));
    TabSheetLoop1Capas = addTab("TabSheetLoop1Capas", "Loop 1 capacitors tuning");
    GroupBox14 = static_cast<QGroupBox*>(loopPage(TabSheetLoop1Capas, 1));

    auto freqPage = [&](QWidget* page, const QString& labelStem, const char* boxName, const QString& all,
                        const QString& perFreq, const char* stop, const char* help, int helpTag) {
        auto* h = new QHBoxLayout(page);
        auto* values = new QWidget(page);
        auto* g = new QGridLayout(values);
        for (int k = 1; k <= 10; ++k) {
            AddLabel(g, k, 0, "", Q(TxFrequencyTitle(k)) + " Hz");
            AddLabel(g, k, 1, labelStem + Q(TxFrequencyName(k)));
        }
        h->addWidget(values);
        auto* box = static_cast<QGroupBox*>(BuildCalibrationGroup(page, boxName, all, perFreq, stop, false));
        box->layout()->addWidget(new QLabel("You NEED a Fluke 45 multimeter to calibrate these parameters", box));
        auto* helpBtn = AddButton(box, box->layout(), help, "Help", helpTag);
        connect(helpBtn, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
        h->addWidget(box);
        return box;
    };
    TabSheetGains = addTab("TabSheetGains", "Gains calibration");
    GroupBox5 = freqPage(TabSheetGains, "LabelGain", "GroupBox5", "BtnCalibrateAllGains", "BtnCalibrateGains%1Hz",
                         "BtnStopCalibrateAllGains", "BitBtn5", 900);
    TabSheetCurrent = addTab("TabSheetCurrent", "Current sensor calibration");
    GroupBox9 = freqPage(TabSheetCurrent, "LabelCurrent", "GroupBox9", "BtnCalibrateAllCurrent",
                         "BtnCalibrateCurrent%1Hz", "BtnStopCalibrateAllCurrent", "BitBtn6", 1000);
    {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("Calibration box's shunt value :"));
        MaskEditShunt = AddEdit(GroupBox9, row, "MaskEditShunt", "");
        MaskEditShunt->setText("100.0000");
        row->addWidget(new QLabel("mOhm"));
        static_cast<QVBoxLayout*>(GroupBox9->layout())->addLayout(row);
    }

    TabSheetChannels = addTab("TabSheetChannels", "Measure channels calibration");
    {
        auto* h = new QHBoxLayout(TabSheetChannels);
        auto* values = new QWidget(TabSheetChannels);
        auto* g = new QGridLayout(values);
        for (int i = 1; i <= 12; ++i) {
            AddLabel(g, i, 0, "", QString("Channel %1").arg(i));
            AddLabel(g, i, 1, QString("LabelChan%1Slope").arg(i));
            AddLabel(g, i, 2, QString("LabelChan%1Offset").arg(i));
        }
        h->addWidget(values);
        GroupBox11 = new QGroupBox("Calibration procedure", TabSheetChannels);
        GroupBox11->setObjectName("GroupBox11");
        auto* v = new QVBoxLayout(GroupBox11);
        BtnCalibrateVin = AddButton(GroupBox11, v, "BtnCalibrateVin", "Calibrate Vin, +24V, +18V, +12V");
        BtnCalibrateBridge = AddButton(GroupBox11, v, "BtnCalibrateBridge", "Calibrate Bridge Voltage");
        v->addWidget(new QLabel("You NEED a Fluke 45 multimeter to calibrate these parameters", GroupBox11));
        auto* help = AddButton(GroupBox11, v, "BitBtn7", "Help", 1100);
        connect(help, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
        h->addWidget(GroupBox11);
    }

    TabSheetTestMode = addTab("TabSheetTestMode", "Test mode");
    {
        auto* h = new QHBoxLayout(TabSheetTestMode);
        auto group = [&](const char* name, const char* caption, const char* kind) {
            auto* box = new QGroupBox(caption, TabSheetTestMode);
            box->setObjectName(name);
            auto* g = new QGridLayout(box);
            int row = 0;
            for (const char* part : {"Freq", "Current", "Moment", "Bat", "Temp", "EmCount"})
                AddLabel(g, row++, 0, QString("LabelTestMode%1%2").arg(kind, part));
            h->addWidget(box);
            return box;
        };
        auto* multi = group("GroupBox16", "Multi Emission", "Multi");
        auto* mv = static_cast<QGridLayout*>(multi->layout());
        auto* mrow = new QHBoxLayout;
        MaskEditMultiLVL = AddEdit(multi, mrow, "MaskEditMultiLVL", "");
        BtnStartMultiEm = AddButton(multi, mrow, "BtnStartMultiEm", "Start");
        BtnStopMultiEm = AddButton(multi, mrow, "BtnStopMultiEm", "Stop");
        BtnMultiEmChgFreq = AddButton(multi, mrow, "BtnMultiEmChgFreq", Q(TxChangeFreqCaption(0)), 0);
        auto* help8 = AddButton(multi, mrow, "BitBtn8", "Help", 1200);
        mv->addLayout(mrow, 6, 0);
        auto* automatic = group("GroupBox17", "Automatic Emission", "Auto");
        auto* av = static_cast<QGridLayout*>(automatic->layout());
        auto* arow = new QHBoxLayout;
        MaskEditAutoLVL = AddEdit(automatic, arow, "MaskEditAutoLVL", "");
        MaskEditAutoTime = AddEdit(automatic, arow, "MaskEditAutoTime", "");
        BtnStartAutoEm = AddButton(automatic, arow, "BtnStartAutoEm", "Start");
        BtnStopAutoEm = AddButton(automatic, arow, "BtnStopAutoEm", "Stop");
        auto* help9 = AddButton(automatic, arow, "BitBtn9", "Help", 1300);
        av->addLayout(arow, 6, 0);
        for (auto* b : {help8, help9}) connect(b, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
        for (auto* b : {BtnStopMultiEm, BtnStopAutoEm}) {
            connect(b, &QPushButton::clicked, this, &TMainFrm::BtnStopCalibClick);
            b->setVisible(false);
            b->setEnabled(false);
        }
        BtnMultiEmChgFreq->setEnabled(false);
        connect(BtnStartMultiEm, &QPushButton::clicked, this, &TMainFrm::BtnStartMultiEmClick);
        connect(BtnStartAutoEm, &QPushButton::clicked, this, &TMainFrm::BtnStartAutoEmClick);
        connect(BtnMultiEmChgFreq, &QPushButton::clicked, this, &TMainFrm::BtnMultiEmChgFreqClick);
    }

    BtnStopCalibrateAllCapa0 = findChild<QPushButton*>("BtnStopCalibrateAllCapa0");
    BtnStopCalibrateAllCapa1 = findChild<QPushButton*>("BtnStopCalibrateAllCapa1");
    BtnStopCalibrateAllGains = findChild<QPushButton*>("BtnStopCalibrateAllGains");
    BtnStopCalibrateAllCurrent = findChild<QPushButton*>("BtnStopCalibrateAllCurrent");
    BtnCalibrateIncCapa0 = findChild<QPushButton*>("BtnCalibrateIncCapa0");
    BtnCalibrateIncCapa1 = findChild<QPushButton*>("BtnCalibrateIncCapa1");
    auto wire = [&](QGroupBox* box, void (TMainFrm::*slot)()) {
        for (auto* b : box->findChildren<QPushButton*>())
            if (b->objectName().contains("BtnCalibrate") && !b->objectName().contains("Inc"))
                connect(b, &QPushButton::clicked, this, slot);
    };
    wire(GroupBox7, &TMainFrm::BtnCalibrateCapa0Click);
    wire(GroupBox14, &TMainFrm::BtnCalibrateCapa1Click);
    wire(GroupBox5, &TMainFrm::BtnCalibrateGainsClick);
    wire(GroupBox9, &TMainFrm::BtnCalibrateCurrentClick);
    connect(BtnCalibrateIncCapa0, &QPushButton::clicked, this, &TMainFrm::BtnCalibrateIncCapa0Click);
    connect(BtnCalibrateIncCapa1, &QPushButton::clicked, this, &TMainFrm::BtnCalibrateIncCapa1Click);
    connect(BtnCalibrateVin, &QPushButton::clicked, this, &TMainFrm::BtnCalibrateVinClick);
    connect(BtnCalibrateBridge, &QPushButton::clicked, this, &TMainFrm::BtnCalibrateBridgeClick);
}

QWidget* TMainFrm::Control(const QString& name) const { return findChild<QWidget*>(name); }
QLabel* TMainFrm::Label(const QString& name) const { return findChild<QLabel*>(name); }
QString TMainFrm::StatusText(int panel) const { return (panel == 0 ? StatusPanel0 : StatusPanel1)->text(); }
void TMainFrm::SetStatus(int panel, const QString& text) { (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(text); }

void TMainFrm::ApplyUserMode() {
    for (QWidget* tab : {TabSheetGains, TabSheetCurrent, TabSheetChannels, TabSheetTestMode})
        PageControlDravikTx->setTabVisible(PageControlDravikTx->indexOf(tab), SuperUser);
    SpeedButtonEditSerialNumber->setVisible(SuperUser);
    SpeedButton1->setText(SuperUser ? "Mode :  Super User" : "Mode :     Normal    ");
}

void TMainFrm::FormShow() {
    if (!arguments_.isEmpty() && arguments_.first() != "/KW") OpenCalibrationFile(arguments_.first(), true);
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
    FormCloseQuery();
    event->accept();
}

void TMainFrm::FormCloseQuery() {
    try {
        Settings settings(kSettingsGroup);
        settings.WriteInteger("PortNum", PortNum);
        settings.Flush();
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
    try {
        CloseLinkPort();
        QApplication::processEvents();
        RxRecord.reset();
    } catch (...) {
    }
    help_->CloseAll();
}

// ---- Host and transmitter view ----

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
void TMainFrm::SetStatusText(const std::string& text) { StatusPanel1->setText(Q(text)); }
Clock& TMainFrm::GetClock() { return prompts_->GetClock(); }
::TPortVirt* TMainFrm::Port() { return LinkPort.get(); }
bool TMainFrm::StopRequested() { return StopRequest; }

void TMainFrm::AppendLog(const std::string& text, bool bold, uint32_t colour) {
    QTextCursor cursor(RichEditEventsLog->document());
    cursor.movePosition(QTextCursor::End);
    if (!RichEditEventsLog->document()->isEmpty()) cursor.insertBlock();
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(FromColourRef(colour));
    cursor.insertText(Q(text), format);
}

void TMainFrm::ShowTxReport(const std::vector<TxReportLine>& lines) {
    RichEditReportTx->clear();
    QTextCursor cursor(RichEditReportTx->document());
    bool first = true;
    for (const auto& line : lines) {
        if (!first) cursor.insertBlock();
        first = false;
        if (line.TabStops)
            SetParagraphTabStops(cursor, {std::begin(kTxReportTabStops), std::end(kTxReportTabStops)},
                                 RichEditReportTx->logicalDpiX());
        QTextCharFormat format;
        format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
        format.setForeground(FromColourRef(line.Colour));
        cursor.insertText(Q(line.Text), format);
    }
}

void TMainFrm::SetLabel(const std::string& name, const std::string& text) {
    if (auto* l = Label(Q(name))) l->setText(Q(text));
}
void TMainFrm::SetLabelColour(const std::string& name, uint32_t colour) {
    if (auto* l = Label(Q(name))) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, FromColourRef(colour));
        l->setPalette(p);
    }
}
void TMainFrm::SetLabelEnabled(const std::string& name, bool enabled) {
    if (auto* l = Label(Q(name))) l->setEnabled(enabled);
}
void TMainFrm::SetTabHighlighted(const std::string& tabName, bool highlighted) {
    QWidget* tab = findChild<QWidget*>(Q(tabName));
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
    if (auto* w = Control(Q(name))) w->setEnabled(enabled);
}
int TMainFrm::MultiEmFrequencyStep() { return BtnMultiEmChgFreq->property("Tag").toInt(); }

// ---- Files and reports ----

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
            name = RxFileName(RxSerialNumber(*RxRecord), now);
            SaveRxRecord(*RxRecord, (CalibrationFolder() + Q(name)).toStdString());
        }
    } catch (const std::exception& e) {
        prompts_->MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    SetStatus(1, "Saved : " + Q(name));
    LastFileName = Q(name);
}

void TMainFrm::Ouvrir1Click() { OpenCalibrationFile(QString(), false); }

void TMainFrm::SetOfflineControls(bool enabled) {
    for (QGroupBox* box : {GroupBox7, GroupBox14, GroupBox5, GroupBox9})
        for (auto* b : box->findChildren<QPushButton*>())
            if (b->objectName().contains("BtnCalibrate")) b->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{MaskEditShunt, BtnCalibrateVin, BtnCalibrateBridge,
                                                      SpeedButtonEditSerialNumber, BtnStartMultiEm, MaskEditMultiLVL,
                                                      BtnStartAutoEm, MaskEditAutoLVL, MaskEditAutoTime})
        w->setEnabled(enabled);
}

void TMainFrm::OpenCalibrationFile(const QString& fileName, bool direct) {
    Prompts::FileChoice choice;
    if (!fileName.isEmpty()) {
        QFileInfo info(fileName);
        choice.folder = info.absolutePath();
        choice.fileName = info.fileName();
    } else {
        choice.folder = CalibrationFolder();
    }
    choice.filter = "Dravik Tx calibration (*.dtx)|*.dtx|Dravik Rx calibration (*.drx)|*.drx|All (*.*)|*.*";
    choice.filterIndex = 1;
    choice.defaultExt = "drx";
    if (direct)
        choice.fileName = fileName;
    else if (!prompts_->OpenFile(choice))
        return;
    QString name = choice.fileName;
    if (!QFileInfo(name).isFile()) return;
    try {
        switch (KindOfFile(name.toStdString())) {
            case CalibFileKind::Tx: {
                PageControlDravikTx->setVisible(true);
                ToolBar2->setVisible(true);
                ReportMemo->setVisible(false);
                BusyCursor busy(*this);
                SetOfflineControls(false);
                UploadDravikTx->setEnabled(true);
                auto record = std::make_unique<TDravikTx>();
                record->LoadFromFile(name.toStdString(), *this);
                TxRecord = std::move(record);
                setWindowTitle("DRAVIK Tx");
                AppendLog("File Opened : " + QFileInfo(name).fileName().toStdString(), false, kColourBlack);
                SetStatus(1, kOpeningText);
                TxRecord->Display(*this);
                PageControlDravikTx->setCurrentIndex(1);
                {
                    // The panel takes the bar's width but the port icon's; the name is shortened to fit.
                    int width = statusBar()->width() - 134;
                    if (width > 4) StatusPanel1->setMinimumWidth(width);
                    SetStatus(1, width > 4 ? StatusPanel1->fontMetrics().elidedText(name, Qt::ElideMiddle, width - 4)
                                           : name);
                }
                StatusPanel1->setToolTip(name);
                LastFileName = name;
                break;
            }
            case CalibFileKind::Rx:
                OpenRxFile(name);
                break;
            case CalibFileKind::None: break;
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
    QPrinter printer;
    if (prompts_->PrintSetup(printer)) PrintReport(printer);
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

// ---- Transmitter commands ----

bool TMainFrm::AcquireAndOpenPort() { return OpenLinkPort(*this, Usb1->isChecked(), PortNum); }

void TMainFrm::DownloadDravikTxClick() {
    if (busy_) return;
    if (MessageBox("Please connect Dravik TX.\n\nAfter pressing OK button, switch ON the unit.\n(if the unit is "
                   "already ON, switch it OFF and ON)",
                   "Connection Manager", MsgButtons::OkCancel, MsgIcon::Information) != IdOk)
        return;
    busy_ = true;
    BusyCursor cursor(*this);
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
    if (!AcquireAndOpenPort()) {
        restore();
        busy_ = false;
        return;
    }
    // The pages show the record being made, not the transmitter before it.
    TxRecord->Display(*this);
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
    busy_ = false;
}

void TMainFrm::UploadDravikTxClick() {
    if (busy_) return;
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
    if (!info.isFile() || info.suffix().toUpper() != "DTX") return;
    busy_ = true;
    try {
        {
            BusyCursor cursor(*this);
            auto record = std::make_unique<TDravikTx>();
            record->LoadFromFile(choice.fileName.toStdString(), *this);
            TxRecord = std::move(record);
            setWindowTitle("DRAVIK Tx");
            AppendLog("File Opened : " + info.fileName().toStdString(), false, kColourBlack);
            SetStatus(1, kOpeningText);
            SetStatus(1, choice.fileName);
            LastFileName = choice.fileName;
        }
        if (AcquireAndOpenPort() && MessageBox("Uploading data will erase all data in Dravik Tx", "Are you sure ?",
                                               MsgButtons::OkCancel, MsgIcon::Warning) == IdOk)
            RunTxUpload(*TxRecord, *this);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
    }
    busy_ = false;
}

void TMainFrm::SpeedButtonEditSerialNumberClick() {
    if (busy_ || !TxRecord) return;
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
    busy_ = true;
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
    busy_ = false;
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
    if (busy_ || !TxRecord) return;
    busy_ = true;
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
    busy_ = false;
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
    if (busy_ || !TxRecord) return;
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
    busy_ = true;
    QList<int> hidden = LockTabs(TabSheetTestMode);
    if (multi) BtnMultiEmChgFreq->setEnabled(true);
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
    busy_ = false;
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

void TMainFrm::OpenRxFile(const QString& name) {
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    BusyCursor busy(*this);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) throw Exception("Cannot open file \"" + name.toStdString() + "\"");
    QByteArray image = file.readAll();
    RxRecord.reset();
    const char* caption = RxCaptionForType(RxFileType(image));
    if (!*caption) return;
    setWindowTitle(caption);
    UploadDravikTx->setEnabled(false);
    SetStatus(1, kOpeningText);
    ProcessMessages();
    RxRecord = LoadRxRecord(image, *this);
    DisplayRxRecord(*RxRecord, *ReportMemo);
    SetStatus(1, name);
    LastFileName = name;
    ProcessMessages();
}

void TMainFrm::DownloadDravikRxClick() {
    if (busy_) return;
    busy_ = true;
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    RxRecord = NewRxRecord(*this);
    RunRxDialog(this, true, Usb1->isChecked(), PortNum, *RxRecord, *this, RxDialog);
    // Saved whatever the transfer gave: a failed download still leaves a file to look at.
    EnregistrerSousClick();
    if (RxRecord) DisplayRxRecord(*RxRecord, *ReportMemo);
    busy_ = false;
}

void TMainFrm::UploadDravikRxClick() {
    if (busy_) return;
    ReportMemo->setVisible(true);
    PageControlDravikTx->setVisible(false);
    ToolBar2->setVisible(false);
    if (!RxRecord) return;
    if (!HasRxTables(*RxRecord)) {
        MessageBox("This receiver file holds no calibration tables to upload", "Upload", MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    busy_ = true;
    RunRxDialog(this, false, Usb1->isChecked(), PortNum, *RxRecord, *this, RxDialog);
    busy_ = false;
}

bool TMainFrm::AskSerialNumber(uint16_t& serial) {
    if (SerialNumberAsker) return SerialNumberAsker(serial);
    TSerialNumberFrm dialog(this, *prompts_);
    if (dialog.exec() != QDialog::Accepted) return false;
    serial = dialog.RequestedSerial;
    return true;
}

}  // namespace calib
