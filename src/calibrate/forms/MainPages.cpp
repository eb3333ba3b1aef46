// The main window's construction: menus, tool bars, status bar and the transmitter pages.
#include "calibrate/forms/Main.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "calibrate/core/TxCommands.h"
#include "calibrate/forms/ElidedLabel.h"
#include "calibrate/forms/MainShared.h"
#include "calibrate/forms/SerialNumber.h"
#include "calibrate/forms/TwoLineTabs.h"

namespace calib {

void TMainFrm::BuildWindow() {
    setWindowTitle("Calibration monitor");
    setMinimumSize(872, 594);
    resize(872, 594);
    // Centred like Zelmo's main window; this program keeps no position of its own.
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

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
        // On a tool bar a label draws in the button text colour; its own colour shows the supply state.
        label->setForegroundRole(QPalette::WindowText);
        ToolBar2->addWidget(label);
    }
    ToolBar2->setVisible(false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    ReportMemo = new QTextEdit(central);
    ReportMemo->setObjectName("ReportMemo");
    ReportMemo->setReadOnly(true);
    layout->addWidget(ReportMemo);
    PageControlDravikTx = new TwoLineTabWidget(central);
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
    StatusPanel1 = new ElidedLabel(this);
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

// An emission level: up to three digits.
constexpr char kLevelMask[] = "000;_";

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
    // Fourteen rows under the two-line tabs of super-user mode: packed a little closer, so that each
    // button keeps its whole height at the window's minimum size.
    v->setSpacing(3);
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
        // The two state boxes side by side at their own height; the events log takes what is left and
        // is the first to give up room.
        auto* v = new QVBoxLayout(TabSheetGeneralStatus);
        auto* boxes = new QHBoxLayout;
        v->addLayout(boxes);
        auto* status = new QGroupBox("DravikTx Status", TabSheetGeneralStatus);
        auto* g = new QGridLayout(status);
        int row = 0;
        for (auto [title, name] : {std::pair{"Serial number :", "LabelSerialNumber"},
                                   {"Hardware version :", "LabelHardVersion"},
                                   {"Software version :", "LabelSoftVersion"},
                                   {"+12 V :", "LabelBat1"},
                                   {"+18 V :", "LabelBat2"},
                                   {"+24 V :", "LabelBat3"},
                                   {"+5 V :", "LabelBat4"},
                                   {"-5 V :", "LabelBat5"}}) {
            AddLabel(g, row, 0, "", title);
            AddLabel(g, row, 1, name);
            ++row;
        }
        auto* snRow = new QHBoxLayout;
        SpeedButtonEditSerialNumber = AddButton(status, snRow, "SpeedButtonEditSerialNumber", "Change");
        SpeedButtonEditSerialNumber->setProperty("Tag", 0);
        MaskEditSN = AddEdit(status, snRow, "MaskEditSN", kSerialMask);
        MaskEditSN->setVisible(false);
        MaskEditSN->setFixedWidth(MaskEditSN->fontMetrics().horizontalAdvance("000000") + 16);
        snRow->addStretch();
        g->addLayout(snRow, 0, 2);
        g->setColumnStretch(2, 1);
        connect(SpeedButtonEditSerialNumber, &QPushButton::clicked, this, &TMainFrm::SpeedButtonEditSerialNumberClick);
        boxes->addWidget(status, 0, Qt::AlignTop);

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
        e->setColumnStretch(1, 1);
        boxes->addWidget(eeprom, 0, Qt::AlignTop);

        auto* log = new QGroupBox("Events log", TabSheetGeneralStatus);
        RichEditEventsLog = new QTextEdit(log);
        RichEditEventsLog->setObjectName("RichEditEventsLog");
        RichEditEventsLog->setReadOnly(true);
        RichEditEventsLog->setMinimumHeight(RichEditEventsLog->fontMetrics().lineSpacing() * 3);
        (new QVBoxLayout(log))->addWidget(RichEditEventsLog);
        v->addWidget(log, 1);
    }

    auto loopPage = [&](QWidget* page, int loop) {
        auto* h = new QHBoxLayout(page);
        auto* values = new QWidget(page);
        auto* g = new QGridLayout(values);
        QString bo = QString("Bo%1").arg(loop);
        AddLabel(g, 0, 1, "", "Tune");
        AddLabel(g, 0, 2, "", "VP nom");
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
        // Both help buttons on one row, so that the thirteen buttons above keep their height.
        auto* helpRow = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto* help = AddButton(box, helpRow, QString("BitBtn%1").arg(loop == 0 ? 1 + 2 * i : 2 + 2 * i), "Help",
                                   i == 0 ? 700 : 800);
            help->setToolTip(i == 0 ? "Capacitors tuning" : "Inclinometers");
            connect(help, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
        }
        static_cast<QVBoxLayout*>(box->layout())->addLayout(helpRow);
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
        MaskEditShunt = AddEdit(GroupBox9, row, "MaskEditShunt", "000.0000;_");
        MaskEditShunt->setText("100.0000");
        MaskEditShunt->setFixedWidth(MaskEditShunt->fontMetrics().horizontalAdvance("000.00000") + 16);
        row->addWidget(new QLabel("mOhm"));
        // The help button goes beside the shunt value, so that the procedure's buttons keep their height.
        auto* help = GroupBox9->findChild<QPushButton*>("BitBtn6");
        GroupBox9->layout()->removeWidget(help);
        row->addStretch();
        row->addWidget(help);
        static_cast<QVBoxLayout*>(GroupBox9->layout())->addLayout(row);
    }

    TabSheetChannels = addTab("TabSheetChannels", "Measure channels calibration");
    {
        auto* h = new QHBoxLayout(TabSheetChannels);
        auto* values = new QWidget(TabSheetChannels);
        auto* g = new QGridLayout(values);
        AddLabel(g, 0, 1, "", "Slope");
        AddLabel(g, 0, 2, "", "Offset");
        for (int i = 1; i <= 12; ++i) {
            AddLabel(g, i, 0, "", QString("Channel %1").arg(i));
            auto* slope = AddLabel(g, i, 1, QString("LabelChan%1Slope").arg(i));
            auto* offset = AddLabel(g, i, 2, QString("LabelChan%1Offset").arg(i));
            // Only the batteries, the bridge and VIN are calibrated here; the other channels show greyed.
            const bool calibrated = (i >= 3 && i <= 5) || i >= 11;
            slope->setEnabled(calibrated);
            offset->setEnabled(calibrated);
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
            for (auto [part, title] : {std::pair{"Freq", "Frequency :"},
                                       {"Current", "Current :"},
                                       {"Moment", "Moment :"},
                                       {"Bat", "Battery :"},
                                       {"Temp", "Temperature :"},
                                       {"EmCount", "Readings :"}}) {
                AddLabel(g, row, 0, "", title);
                AddLabel(g, row++, 1, QString("LabelTestMode%1%2").arg(kind, part));
            }
            g->setColumnStretch(1, 1);
            h->addWidget(box);
            return box;
        };
        // An edit on its own row: its caption, then the edit between the limits it takes: "1 <" [   ] "< 255".
        auto limited = [&](QGroupBox* box, const char* caption, const char* name, const char* mask, const char* low,
                           const char* high) {
            auto* g = static_cast<QGridLayout*>(box->layout());
            const int row = g->rowCount();
            AddLabel(g, row, 0, "", caption);
            auto* r = new QHBoxLayout;
            r->addWidget(new QLabel(low, box));
            auto* edit = AddEdit(box, r, name, mask);
            edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000") + 16);
            r->addWidget(new QLabel(high, box));
            r->addStretch();
            g->addLayout(r, row, 1);
            return edit;
        };
        // The buttons at the foot of the box, below the room the readings leave.
        auto foot = [&](QGroupBox* box, QHBoxLayout* buttons) {
            auto* g = static_cast<QGridLayout*>(box->layout());
            g->setRowStretch(g->rowCount(), 1);
            g->addLayout(buttons, g->rowCount(), 0, 1, 2);
        };
        auto* multi = group("GroupBox16", "Multi Emission", "Multi");
        MaskEditMultiLVL = limited(multi, "Tx Level :", "MaskEditMultiLVL", kLevelMask, "1 <", "< 255");
        auto* mrow = new QHBoxLayout;
        BtnStartMultiEm = AddButton(multi, mrow, "BtnStartMultiEm", "Start Multi Em");
        BtnStopMultiEm = AddButton(multi, mrow, "BtnStopMultiEm", "Stop Multi Em");
        BtnMultiEmChgFreq = AddButton(multi, mrow, "BtnMultiEmChgFreq", Q(TxChangeFreqCaption(0)), 0);
        auto* help8 = AddButton(multi, mrow, "BitBtn8", "Help", 1200);
        foot(multi, mrow);
        auto* automatic = group("GroupBox17", "Automatic Emission", "Auto");
        MaskEditAutoLVL = limited(automatic, "Tx Level :", "MaskEditAutoLVL", kLevelMask, "1 <", "< 255");
        MaskEditAutoTime = limited(automatic, "Dead Time :", "MaskEditAutoTime", "00;_", "10s <", "< 60s");
        auto* arow = new QHBoxLayout;
        BtnStartAutoEm = AddButton(automatic, arow, "BtnStartAutoEm", "Start Auto Em");
        BtnStopAutoEm = AddButton(automatic, arow, "BtnStopAutoEm", "Stop Auto Em");
        auto* help9 = AddButton(automatic, arow, "BitBtn9", "Help", 1300);
        foot(automatic, arow);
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

}  // namespace calib
