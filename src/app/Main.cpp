#include "app/Main.h"
#include "app/ReadingHeader.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "app/ColumnFit.h"
#include "app/SelCol.h"
#include "app/about.h"
#include "app/report.h"
#include "base/FileKind.h"
#include "link/Portvirt.h"
#include "base/Exception.h"
#include "platform/Settings.h"
#include "platform/WindowGeometry.h"
#include "app/RhoGraph.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const char* const kHomePage = "https://www.zuduvuruzev.example/";
const char* const kSupportPage = "https://www.zuduvuruzev.example/support";

// The question before a command replaces unsaved readings with others (the close asks its own).
const char* const kReplaceUnsavedQuestion =
    "The data shown have not been saved.\nReplace them without saving ?\n\n"
    "Yes: replace them.\nNo: save them first.\nCancel: keep them.";

// A name by its whole path, its folder as the system finds it: a ".." after a link leads back from
// the link's target, and a folder named on the way may go later. The file's own name stays as
// chosen (a link stays the link). A folder that cannot be found keeps the name as given, made whole.
std::string WholePath(std::string name) {
    const size_t slash = name.find_last_of('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const bool namesFolder = file.empty() || file == "." || file == "..";
    if (char* real = ::realpath(namesFolder ? name.c_str() : FolderOf(name).c_str(), nullptr)) {
        const std::string folder = real;
        std::free(real);
        if (namesFolder) return folder;
        return folder == "/" ? folder + file : folder + "/" + file;
    }
    if (name.front() == '/') return name;
    std::error_code failed;
    const std::string folder = std::filesystem::current_path(failed).string();
    if (failed || folder.empty()) return name;
    while (name.size() > 2 && name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ContainsNoCase(const std::string& name, const char* word) {
    return QFileInfo(Q(name)).suffix().toUpper().contains(word);
}

// Why the bytes of a .zel file are no survey file; empty when they are one.
std::string SurveyFileRefusal(const std::vector<uint8_t>& file) {
    if (file.size() < static_cast<size_t>(kFileHeaderSize))
        return "it is too short to be a survey file (" + std::to_string(file.size()) +
               " bytes, where the header alone takes " + std::to_string(kFileHeaderSize) + ").";
    const int type = file[4];
    if (type != kSystemCorvex && type != kSystemDravik10 && type != kSystemDravik4)
        return "it is not a survey file: its type code is " + std::to_string(type) +
               ", where 1 (Corvex), 2 (DRAVIK 10) or 3 (DRAVIK 4) is expected.";
    return {};
}
}  // namespace

TMainFrm::TMainFrm(const MainServices& services, QWidget* parent) : QMainWindow(parent), services_(services) {
    if (!services_.prompts || !services_.files) ownPrompts_ = std::make_unique<QtPrompts>(this);
    prompts_ = services_.prompts ? services_.prompts : ownPrompts_.get();
    files_ = services_.files ? services_.files : ownPrompts_.get();
    shell_ = services_.shell ? services_.shell : &ownShell_;
    help_ = services_.help ? services_.help : &ownHelp_;
    ownHelp_.OnMissing = [this](const QString& text) {
        MessageBox(S(text), "Help", MsgButtons::Ok, MsgIcon::Information);
    };

    setWindowTitle("Zelmo Software");
    resize(969, 645);
    setMinimumSize(600, 400);
    BuildMenus();
    BuildBody();
    ConnectViews();
    ReadSettings();
    DataSaved = true;
    FormCreate();

    deviceTimer_ = new QTimer(this);
    connect(deviceTimer_, &QTimer::timeout, this, &TMainFrm::PollDevices);
    deviceTimer_->start(1000);
}

TMainFrm::~TMainFrm() {
    ListModel->Attach(nullptr, nullptr);
    // The port reaches its window through this host: it must not outlive it.
    if (LinkPort && &LinkPort->host == this) LinkPort.reset();
}

// ---- Host

int TMainFrm::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    return prompts_->MessageBox(text, caption, buttons, icon);
}

bool TMainFrm::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return prompts_->InputQuery(caption, prompt, value);
}

void TMainFrm::ProcessMessages() {
    QCoreApplication::processEvents();
    prompts_->ProcessMessages();
}

void TMainFrm::SetBusyCursor(bool busy) { prompts_->SetBusyCursor(busy); }

// A range without room would make the bar a busy indicator that never stops, as a file of no
// readings asked for: such a bar stays empty.
void TMainFrm::SetProgressRange(int min, int max) { ProgressBar1->setRange(min, std::max(min + 1, max)); }
void TMainFrm::SetProgressPosition(int pos) { ProgressBar1->setValue(pos); }
void TMainFrm::SetStatusText(const std::string& text) { panel1_->setText(Q(text)); }
Clock& TMainFrm::GetClock() { return prompts_->GetClock(); }

// ---- construction

void TMainFrm::BuildMenus() {
    auto add = [this](QMenu* menu, const char* caption, void (TMainFrm::*slot)() = nullptr) {
        QAction* a = menu->addAction(caption);
        if (slot) connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Commands of other windows and writers not built yet: the items are there, they do nothing.
    auto stub = [](QMenu* menu, const char* caption) { return menu->addAction(caption); };

    Fichier1 = menuBar()->addMenu("File");
    Ouvrir1 = add(Fichier1, "Open...", &TMainFrm::Ouvrir1Click);
    Ouvrir1->setShortcut(Qt::Key_F2);
    OpenLastFile = add(Fichier1, "Open last file...", &TMainFrm::OpenLastFileClick);
    OpenLastFile->setShortcut(Qt::Key_F3);
    EnregistrerSous = add(Fichier1, "Save as...", &TMainFrm::EnregistrerSousClick);
    EnregistrerSous->setShortcut(Qt::Key_F4);
    ExporterEtEnregistrer = Fichier1->addMenu("Export and save");
    IxRes1 = add(ExporterEtEnregistrer, "Ix 1D...", &TMainFrm::IxRes1Click);
    Geosoft1 = add(ExporterEtEnregistrer, "Geosoft...", &TMainFrm::Geosoft1Click);
    Spreadsheet1 = add(ExporterEtEnregistrer, "Spreadsheet...", &TMainFrm::SpreadsheetClick);
    QMenu* sep = ExporterEtEnregistrer->addMenu("Spreadsheet separator");
    auto* sepGroup = new QActionGroup(this);
    for (auto [caption, code, slot] : {std::tuple{"Comma", 44, &Comma1}, std::tuple{"Semi comma", 59, &SemiComma1},
                                       std::tuple{"Space", 32, &Space1}, std::tuple{"Tabulation", 9, &Tabulation1}}) {
        QAction* a = sep->addAction(caption);
        a->setCheckable(true);
        a->setData(code);
        sepGroup->addAction(a);
        *slot = a;
    }
    connect(sepGroup, &QActionGroup::triggered, this, &TMainFrm::SeparatorClick);
    TrackPcx51 = add(ExporterEtEnregistrer, "Track (pcx5)...", &TMainFrm::TrackPcx51Click);
    Trackgpx1 = add(ExporterEtEnregistrer, "Track (gpx)...", &TMainFrm::Trackgpx1Click);
    Fichier1->addSeparator();
    Add1 = add(Fichier1, "Add...", &TMainFrm::Add1Click);
    Add1->setEnabled(false);
    Splitonname1 = add(Fichier1, "Split in files...", &TMainFrm::Splitonname1Click);
    Splitonname1->setEnabled(false);
    Displayoptions1 = add(Fichier1, "Display options...", &TMainFrm::Displayoptions1Click);
    Fichier1->addSeparator();
    Quitter1 = add(Fichier1, "Quit", &TMainFrm::Quitter1Click);

    Communication1 = menuBar()->addMenu("Communication");
    Rcuprerdesdonnes1 = Communication1->addMenu("Data download");
    DravikMnu = add(Rcuprerdesdonnes1, "Dravik...", &TMainFrm::DravikMnuClick);
    CommPort = Communication1->addMenu("Communication port");
    auto* portGroup = new QActionGroup(this);
    for (auto [caption, tag, slot] :
         {std::tuple{"COM 1", 1, &Com11}, std::tuple{"COM 2", 2, &Com21}, std::tuple{"COM 3", 3, &Com31},
          std::tuple{"COM 4", 4, &Com41}, std::tuple{"USB", 99, &Usb}, std::tuple{"BT", 0, &BT1}}) {
        QAction* a = CommPort->addAction(caption);
        a->setCheckable(true);
        a->setData(tag);
        portGroup->addAction(a);
        *slot = a;
    }
    // A radio item already checked still reports its choice (choosing "USB" again starts Norvick again).
    for (QAction* a : portGroup->actions()) connect(a, &QAction::triggered, this, [this, a] { ComCheck(a); });
    Norvick1 = add(Communication1, "Norvick", &TMainFrm::Norvick1Click);

    Processing1 = menuBar()->addMenu("Processing");
    Check1 = add(Processing1, "Keep selected data", &TMainFrm::Check1Click);
    Uncheck1 = add(Processing1, "Ignore selected data", &TMainFrm::Uncheck1Click);
    DeleteUnselectedData = add(Processing1, "Delete ignored data", &TMainFrm::DeleteUnselectedDataClick);
    Processing1->addSeparator();
    QMenu* spacing = Processing1->addMenu("Spacing");
    using Command = void (TMainFrm::*)();
    for (auto [caption, slot] :
         {std::pair<const char*, Command>{"Reject spacing...", &TMainFrm::Rejectnodespacing1Click},
          {"Replace spacing...", &TMainFrm::Replacenodespacing1Click},
          {"Modify spacing...", &TMainFrm::Incrementspacing1Click},
          {"Average same spacing", &TMainFrm::Averagesamespacing1Click},
          {"Sort by XY spacing lowest first", &TMainFrm::SortbyXspacinglowestfirst1Click},
          {"Adjust X spacing with GPS Position...", &TMainFrm::LatLongtoDisatnce1Click},
          {"Insert topography...", &TMainFrm::Inserttopograhy1Click}})
        add(spacing, caption, slot);
    for (auto [caption, slot] :
         {std::pair<const char*, Command>{"Reject separation...", &TMainFrm::Rejectseparation1Click},
          {"Select separation...", &TMainFrm::Selectseparation1Click},
          {"Select frequency...", &TMainFrm::Selectfrequency1Click},
          {"Reject overload data and null frequency", &TMainFrm::Ignoreoverloaddata1Click},
          {"Tx-Rx Distance correction...", &TMainFrm::TxRxDistanceCorrectionClick},
          {"In/Out of phase RxTilt correction", &TMainFrm::Tiltcorrection1Click},
          {"Filtering...", &TMainFrm::Filtering1Click},
          {"Phase correction...", &TMainFrm::Phasecorrection1Click},
          {"Change name...", &TMainFrm::Changename1Click}})
        add(Processing1, caption, slot);
    stub(Processing1, "Tx Tilt correction...")->setVisible(false);

    Voir2 = menuBar()->addMenu("View");
    Graph1 = stub(Voir2, "In phase section");
    Graph1->setShortcut(Qt::Key_F5);
    Graph2 = stub(Voir2, "Out of phase section");
    ViewIPwindows1 = add(Voir2, "View IP OP windows ", &TMainFrm::ViewIPwindows1Click);
    InPhaseProfile = Voir2->addAction("In phase profile", this, [this] { InPhaseProfileClick(0); });
    OutofPhasePofile = Voir2->addAction("Out of phase profile", this, [this] { InPhaseProfileClick(1); });
    Rhopseudosection1 = stub(Voir2, "Rho pseudo section");
    ZStd1 = stub(Voir2, "Z Std");
    ViewGpsTrack = add(Voir2, "View Gps track", &TMainFrm::ViewLatLong1Click);
    ViewOnGoogleEarth = stub(Voir2, "View on Google Earth");
    Comments1 = add(Voir2, "Edit comments", &TMainFrm::Comments1Click);
    int which = 0;
    for (QAction* a : {Graph1, Graph2, Rhopseudosection1, ZStd1})
        connect(a, &QAction::triggered, this, [this, k = which++] { SectionClick(k); });

    Voir1 = menuBar()->addMenu("Help");
    HelpTopics = Voir1->addAction("Help topics");
    HelpTopics->setShortcut(Qt::Key_F1);
    connect(HelpTopics, &QAction::triggered, this, [this] { ShowHelp(-1); });
    QMenu* web = Voir1->addMenu("On the Web");
    add(web, "Home page", &TMainFrm::Homepage1Click);
    add(web, "Product support", &TMainFrm::Productsupport1Click);
    Apropos1 = add(Voir1, "About", &TMainFrm::Apropos1Click);

    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Text buttons stand in for the form's pictures; kept small so that the model label fits.
    QFont barFont = ToolBar1->font();
    barFont.setPixelSize(11);
    ToolBar1->setFont(barFont);
    ToolBar1->setStyleSheet("QToolButton { padding: 0px 1px; font-size: 11px; }");
    ToolBar1->addAction(Ouvrir1);
    ToolBar1->addAction(OpenLastFile);
    ToolBar1->addAction(EnregistrerSous);
    ToolBar1->addAction(ExporterEtEnregistrer->menuAction());
    // The button runs the download at once; its arrow opens the submenu.
    DataDownloadButton = new QAction("Data download", this);
    DataDownloadButton->setMenu(Rcuprerdesdonnes1);
    connect(DataDownloadButton, &QAction::triggered, this, &TMainFrm::DravikMnuClick);
    ToolBar1->addAction(DataDownloadButton);
    ToolBar1->addAction(InPhaseProfile);
    ToolBar1->addAction(OutofPhasePofile);
    ToolBar1->addAction(ViewIPwindows1);
    ToolBar1->addAction(Comments1);
    NameLblx = new QLabel(ToolBar1);
    NameLblx->setAlignment(Qt::AlignCenter);
    NameLblx->setStyleSheet("color: navy");
    // The label takes the room left between the buttons and "Help topics", never more.
    NameLblx->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    NameLblx->setMinimumWidth(NameLblx->fontMetrics().horizontalAdvance("DRAVIK 10") + 8);
    ToolBar1->addWidget(NameLblx);
    ToolButton111 = ToolBar1->addAction("Help topics");
    connect(ToolButton111, &QAction::triggered, this, [this] { ShowHelp(1800); });
    // The style's own button margins would push "Help topics" behind the overflow arrow at the
    // default width: each button is as wide as its caption, its menu arrow and a small margin.
    for (QAction* a : ToolBar1->actions()) {
        auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a));
        if (!b) continue;
        const int arrow = b->popupMode() == QToolButton::MenuButtonPopup || b->menu() ? 14 : 0;
        b->setMaximumWidth(QFontMetrics(barFont).horizontalAdvance(b->text()) + 8 + arrow);
    }

    PopupMenu1 = new QMenu(this);
    PopupKeep = PopupMenu1->addAction("Keep");
    connect(PopupKeep, &QAction::triggered, this, &TMainFrm::Check1Click);
    PopupIgnore = PopupMenu1->addAction("Ignore");
    connect(PopupIgnore, &QAction::triggered, this, &TMainFrm::Uncheck1Click);
    connect(ViewOnGoogleEarth, &QAction::triggered, this, &TMainFrm::ViewonGoogleEarth1Click);
}

void TMainFrm::BuildBody() {
    TabMesureCLstView = new QTableView(this);
    TabMesureCLstView->setHorizontalHeader(new ReadingHeader(TabMesureCLstView));
    ListModel = new ReadingModel(this);
    ListModel->Attach(&DataItems, nullptr);
    ListModel->SetDecimalSeparator(QLocale::system().decimalPoint().at(0).toLatin1());
    ListModel->OnCheckClicked = [this](int row) { CheckColumnClick(row); };
    TabMesureCLstView->setModel(ListModel);
    // Row numbers of four and five digits read whole.
    connect(ListModel, &QAbstractItemModel::modelReset, this,
            [this] { FitColumn(TabMesureCLstView, 0, 56, ListModel->rowCount() - 1); });
    TabMesureCLstView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TabMesureCLstView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TabMesureCLstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabMesureCLstView->setShowGrid(true);
    TabMesureCLstView->setWordWrap(false);
    TabMesureCLstView->verticalHeader()->hide();
    TabMesureCLstView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TabMesureCLstView->verticalHeader()->setDefaultSectionSize(20);
    TabMesureCLstView->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TabMesureCLstView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabMesureCLstView, &QTableView::doubleClicked, this, &TMainFrm::TabMesureCLstViewDblClick);
    connect(TabMesureCLstView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (DataLoaded() && !Busy()) PopupMenu1->popup(TabMesureCLstView->viewport()->mapToGlobal(p));
    });
    setCentralWidget(TabMesureCLstView);

    DownloadGB = new QGroupBox(this);
    DownloadGB->resize(377, 113);
    auto* box = new QVBoxLayout(DownloadGB);
    box->addWidget(new QLabel("Please wait during data download ...", DownloadGB));
    ProgressBarLbl = new QLabel(DownloadGB);
    box->addWidget(ProgressBarLbl);
    StopDownload = new QPushButton("Cancel", DownloadGB);
    connect(StopDownload, &QPushButton::clicked, this, &TMainFrm::StopDownloadClick);
    box->addWidget(StopDownload);
    DownloadGB->hide();

    panel0_ = new QLabel(this);
    panel0_->setFixedWidth(128);
    panel0_->setAlignment(Qt::AlignCenter);
    panel1_ = new QLabel(this);
    // 340 pixels and more at the default width; it gives way at the smallest window size
    // rather than run under the port icon.
    panel1_->setMinimumWidth(100);
    panel1_->setAlignment(Qt::AlignCenter);
    Image2 = new QLabel(this);
    Image2->setFixedSize(47, 20);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setFixedHeight(9);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    statusBar()->addWidget(panel0_);
    statusBar()->addWidget(panel1_, 1);
    statusBar()->addPermanentWidget(Image2);
    statusBar()->addPermanentWidget(ProgressBar1);
}

void TMainFrm::ReadSettings() {
    Settings settings;
    if (!settings.KeyExists()) return;
    if (auto v = settings.ReadInteger("TabSeparateur")) TabSeparateur = static_cast<char>(*v & 0xFF);
    if (auto v = settings.ReadInteger("PortNum")) PortNum = NormalisedPortNum(*v);
    auto top = settings.ReadInteger("Top"), left = settings.ReadInteger("Left");
    auto width = settings.ReadInteger("Width"), height = settings.ReadInteger("Height");
    if (top || left || width || height) {
        // A hand-edited or foreign file may hold any size or place: keep the window on a screen.
        const QRect fitted = FitToScreens(left.value_or(x()), top.value_or(y()), width.value_or(this->width()),
                                          height.value_or(this->height()), ScreenAreas(), minimumSize());
        if (top || left) {
            positioned_ = true;
            move(fitted.topLeft());
        }
        if (width || height) resize(fitted.size());
    }
    if (auto v = settings.ReadFileName("LastFile")) LastFile = *v;
    if (auto v = settings.ReadBinary("TabColumn"))
        TabColumn_ = TabColumnFromBytes(std::string_view(v->constData(), static_cast<size_t>(v->size())));
}

void TMainFrm::WriteSettings() {
    Settings settings;
    settings.WriteInteger("TabSeparateur", static_cast<unsigned char>(TabSeparateur));
    settings.WriteInteger("PortNum", PortNum);
    settings.WriteInteger("Top", y());
    settings.WriteInteger("Left", x());
    settings.WriteInteger("Width", width());
    settings.WriteInteger("Height", height());
    settings.WriteInteger("PortNumModem", PortNumModem);
    settings.WriteFileName("LastFile", LastFile);
    settings.WriteBinary("TabColumn", QByteArray::fromStdString(TabColumnToBytes(TabColumn_)));
    if (!settings.Flush()) MessageBox(SettingsNotSavedText(settings), "Zelmo", MsgButtons::Ok, MsgIcon::Error);
}

void TMainFrm::FormCreate() {
    switch (TabSeparateur) {
        // clang-format off
        case 9: Tabulation1->setChecked(true); break;
        case 44: Comma1->setChecked(true); break;
        case 59: SemiComma1->setChecked(true); break;
        default: TabSeparateur = ' '; Space1->setChecked(true); break;
    }
    if (PortNum >= 1 && PortNum <= 4) (PortNum == 1 ? Com11 : PortNum == 2 ? Com21 : PortNum == 3 ? Com31 : Com41)->setChecked(true);
    else if (PortNum == 99) Usb->setChecked(true);
    else BT1->setChecked(true);
    // clang-format on
    BuildColumns();
    Processing1->menuAction()->setEnabled(false);
    for (QAction* a : {Comments1, InPhaseProfile, OutofPhasePofile, ViewIPwindows1, Graph1, Graph2, ViewGpsTrack})
        a->setEnabled(false);
    WriteDataStatus();
    ShowPortImage();
}

void TMainFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    if (!positioned_) {
        if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    }
    // Opened once the window is on screen, so that the list and the busy panel show.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TMainFrm::FormShow() {
    if (!startFile_.empty()) OpenDataFile(startFile_, true);
}

void TMainFrm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    DownloadGB->move(width() / 2 - DownloadGB->width() / 2, height() / 2 - DownloadGB->height() / 2);
    ShowPortImage();
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    if (Busy()) {
        // The running command still uses the store: close when it has ended.
        closePending_ = true;
        event->ignore();
        return;
    }
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TMainFrm::HasUnsavedData() const { return !DataSaved && SurveyData && SurveyData->Count() > 0; }

TMainFrm::Replacing TMainFrm::MayReplaceUnsavedData() {
    if (!HasUnsavedData()) return Replacing::Go;
    const int answer =
        MessageBox(kReplaceUnsavedQuestion, "Data not stored", MsgButtons::YesNoCancel, MsgIcon::Warning);
    if (answer == IdYes) return Replacing::Go;
    // The command goes on only once the readings are in a file: a cancelled or failed save keeps them.
    return answer == IdNo && SaveAs() ? Replacing::AfterSave : Replacing::Refused;
}

bool TMainFrm::FormCloseQuery() {
    // No keeps the program open and runs "Save as..."; a dismissed question is a No.
    if (HasUnsavedData() &&
        MessageBox("Quit without saving ?", "Data not stored", MsgButtons::YesNo, MsgIcon::Warning) != IdYes) {
        SaveAs();
        return false;
    }
    try {
        WriteSettings();
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Zelmo", MsgButtons::Ok, MsgIcon::Error);
    }
    try {
        ClosePort();
        QCoreApplication::processEvents();
        ListModel->BeginRebuild();
        DataItems.Resize(0);
        ListModel->Attach(&DataItems, nullptr);
        SurveyData.reset();
        ListModel->EndRebuild();
        help_->CloseAll();
    } catch (...) {}
    return true;
}

void TMainFrm::BusyBegan() {
    menuBar()->setEnabled(false);
    ToolBar1->setEnabled(false);
    TabMesureCLstView->setEnabled(false);
}

void TMainFrm::BusyEnded() {
    menuBar()->setEnabled(true);
    // The bar gives its menus back enabled, "Processing" too: it follows the data again.
    Processing1->menuAction()->setEnabled(dataCommandsOn_);
    ToolBar1->setEnabled(true);
    TabMesureCLstView->setEnabled(true);
    if (closePending_) {
        closePending_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// ---- help, shell, about

void TMainFrm::ShowHelp(int context) {
    if (services_.showHelpOverride)
        services_.showHelpOverride(context);
    else
        help_->Show(context);
}

void TMainFrm::Quitter1Click() { close(); }

void TMainFrm::Apropos1Click() {
    TAboutBoxFrm about(this);
    about.exec();
}

void TMainFrm::Homepage1Click() { shell_->Open(kHomePage); }
void TMainFrm::Productsupport1Click() { shell_->Open(kSupportPage); }

void TMainFrm::SectionClick(int which) {
    if (!PEGraphFrm || Busy()) return;
    BusyScope busy(*this);
    using Command = void (*)(TPEGraphFrm&, TCorvex&, const RowList&, Host&);
    static const Command commands[] = {Graph1Click, Graph2Click, Rhopseudosection1Click, ZStd1Click};
    PEGraphFrm->SourceFile = SurveyData ? Q(LastFile) : QString();
    if (SurveyData) {
        commands[which](*PEGraphFrm, *SurveyData, DataItems, *this);
        return;
    }
    // "Rho pseudo section" and "Z Std" stay enabled without a survey: they show an empty section.
    TCorvex none(*this);
    const VectorRowList noRows;
    commands[which](*PEGraphFrm, none, noRows, *this);
}

void TMainFrm::SeparatorClick(QAction* item) { TabSeparateur = static_cast<char>(item->data().toInt()); }

QString TMainFrm::StatusPanel(int i) const { return i == 0 ? panel0_->text() : panel1_->text(); }
QString TMainFrm::ModelLabel() const { return NameLblx->text(); }

// ---- reading list

void TMainFrm::BuildColumns() {
    std::vector<int> ids;
    for (int id = 0; id < kColumnCount; ++id)
        if (TabColumn_[static_cast<size_t>(id)] == 1) ids.push_back(id);
    ListModel->SetColumns(ids);
    FitColumn(TabMesureCLstView, 0, 56, ListModel->rowCount() - 1);
    for (size_t k = 0; k < ids.size(); ++k)
        TabMesureCLstView->setColumnWidth(static_cast<int>(k) + 1, ColumnWidth(ids[k]));
}

void TMainFrm::FitNameColumn() {
    const std::vector<int>& ids = ListModel->Columns();
    const auto at = std::find(ids.begin(), ids.end(), kColName);
    if (at == ids.end()) return;
    const int column = 1 + static_cast<int>(at - ids.begin());
    int rows = 0;
    while (SurveyData && rows < DataItems.Count() && SurveyData->Measures[static_cast<size_t>(rows)]) ++rows;
    const int widestRow = WidestCp1252Row(TabMesureCLstView->font(), rows, [this](int row) {
        const TMeasure& m = *SurveyData->Measures[static_cast<size_t>(row)];
        return std::string_view(m.Name, strnlen(m.Name, sizeof m.Name));
    });
    FitColumn(TabMesureCLstView, column, ColumnWidth(kColName), widestRow);
}

void TMainFrm::WriteDataStatus() {
    int kept = 0;
    for (int i = 0; i < DataItems.Count(); ++i) kept += DataItems.Kept(i) ? 1 : 0;
    panel0_->setText(QString("Data :%1 / %2").arg(kept).arg(ListModel->rowCount()));
}

void TMainFrm::EmptyList() {
    ListReady = false;
    ListModel->BeginRebuild();
    DataItems.Resize(0);
    ListModel->EndRebuild();
    panel0_->clear();
}

void TMainFrm::RebuildList(bool reread) {
    BusyScope busy(*this);
    ListingActive = true;
    SetBusyCursor(true);
    // What a rebuild turns off it gives back as it was; only "View Gps track" follows the data.
    // clang-format off
    const std::vector<QAction*> off = {Fichier1->menuAction(), Communication1->menuAction(), Processing1->menuAction(),
                                       Voir2->menuAction(), Comments1, Graph1, Graph2, ViewIPwindows1, ViewGpsTrack,
                                       Ouvrir1, EnregistrerSous, ExporterEtEnregistrer->menuAction(),
                                       DataDownloadButton, InPhaseProfile, OutofPhasePofile};
    // clang-format on
    std::vector<bool> was;
    for (QAction* a : off) {
        was.push_back(a->isEnabled());
        a->setEnabled(false);
    }
    panel0_->clear();
    ProgressBar1->setValue(0);
    ListReady = false;
    ListModel->BeginRebuild();
    ListModel->Attach(&DataItems, SurveyData.get());
    if (SurveyData) SurveyData->ListRows = &DataItems;
    std::vector<uint8_t> flags;
    bool hasPosition = false;
    if (!SurveyData) {
        panel1_->clear();
        NameLblx->clear();
    } else {
        try {
            if (reread) SurveyData->LoadFromStream();
            const int n = SurveyData->Count();
            ProgressBar1->setRange(0, std::max(n, 1));
            flags.reserve(static_cast<size_t>(n));
            const int step = (n + 50) / 50;
            for (int i = 0; i < kMaxMeasures && ListingActive; ++i) {
                TMeasure* m = SurveyData->Measures[static_cast<size_t>(i)].get();
                if (!m) break;
                if (m->LoopV()) m->Rho = 0;
                flags.push_back(m->Status == 0 ? 1 : 0);
                if (i % step == 0) {
                    ProgressBar1->setValue(i);
                    ProcessMessages();
                }
                if (m->Latitude != 0 || m->Longitude != 0) hasPosition = true;
            }
        } catch (const std::exception& e) {
            panel1_->clear();
            NameLblx->clear();
        }
    }
    DataItems.Resize(static_cast<int>(flags.size()));
    for (size_t i = 0; i < flags.size(); ++i) DataItems.SetKept(static_cast<int>(i), flags[i] != 0);
    ListModel->EndRebuild();
    ListReady = true;
    FitNameColumn();
    WriteDataStatus();
    SetBusyCursor(false);
    TabMesureCLstView->show();
    for (size_t k = 0; k < off.size(); ++k) off[k]->setEnabled(was[k]);
    ViewGpsTrack->setEnabled(hasPosition);
    ProgressBar1->setValue(0);
    ListingActive = false;
}

void TMainFrm::CheckColumnClick(int row) {
    if (!DataLoaded() || Busy() || row < 0 || row >= DataItems.Count()) return;
    // The second click of a double click on the box does not undo the first.
    const double now = GetClock().Now();
    const double doubleClickTime = QApplication::doubleClickInterval() * 0.001 / 3600 / 24;
    if (now - LastToggleTime < doubleClickTime && row == LastToggledItem) return;
    LastToggleTime = now;
    LastToggledItem = row;
    const bool kept = !DataItems.Kept(row);
    DataItems.SetKept(row, kept);
    SurveyData->SetKept(row, kept);
    // The flags are saved with the readings: a toggle is a change the close and the replacing commands ask about.
    DataSaved = false;
    ListModel->RepaintRow(row);
    WriteDataStatus();
}

void TMainFrm::SetKeptOfSelection(bool invert, bool kept) {
    if (!DataLoaded() || Busy()) return;
    BusyCursor cursor(*this);
    for (const QModelIndex& index : TabMesureCLstView->selectionModel()->selectedRows()) {
        const int row = index.row();
        const bool value = invert ? !DataItems.Kept(row) : kept;
        if (value != DataItems.Kept(row)) DataSaved = false;
        DataItems.SetKept(row, value);
        SurveyData->SetKept(row, value);
    }
    ListModel->RepaintAll();
    WriteDataStatus();
}

void TMainFrm::Check1Click() { SetKeptOfSelection(false, true); }
void TMainFrm::Uncheck1Click() { SetKeptOfSelection(false, false); }

void TMainFrm::TabMesureCLstViewDblClick(const QModelIndex& index) {
    // A double click on the check box is the box's own business.
    if (!index.isValid() || index.column() == 0) return;
    SetKeptOfSelection(true, true);
}

void TMainFrm::DeleteUnselectedDataClick() {
    if (!DataLoaded() || Busy()) return;
    {
        BusyCursor cursor(*this);
        for (int i = 0; i < DataItems.Count(); ++i) SurveyData->SetKept(i, DataItems.Kept(i));
    }
    if (MessageBox("Are you sure ?", "Delete ignored data (unchecked)", MsgButtons::YesNo, MsgIcon::Warning) != IdYes)
        return;
    {
        BusyScope busy(*this);
        SurveyData->SaveToStream(TCorvex::kSaveAll, true, 0, 0);
    }
    RebuildList(true);
    DataSaved = false;
}

void TMainFrm::Displayoptions1Click() {
    if (Busy()) return;
    TSelectColumnsFrm dialog(TabColumn_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto flags = dialog.Flags();
    for (int id = 0; id < kColumnCount; ++id) TabColumn_[static_cast<size_t>(id)] = flags[static_cast<size_t>(id)];
    BuildColumns();
    if (DataLoaded()) RebuildList(false);
}

// ---- file commands

std::string TMainFrm::SurveyFileName(const std::string& chosen) {
    const size_t slash = chosen.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.find_last_of('.');
    // Only a dot inside the file name, and not its first character, starts a suffix.
    if (dot != std::string::npos && dot > nameStart) return chosen.substr(0, dot) + ".zel";
    return chosen + ".zel";
}

bool TMainFrm::ConfirmOverwrite(const std::string& name) {
    if (!QFileInfo::exists(Q(name))) return true;
    return MessageBox(S(QFileInfo(Q(name)).fileName()) + " already exists.\nDo you want to replace it ?", "Save as",
                      MsgButtons::YesNo, MsgIcon::Warning) == IdYes;
}

void TMainFrm::Ouvrir1Click() {
    if (!Busy()) OpenDataFile("", false);
}

void TMainFrm::OpenLastFileClick() {
    if (!Busy()) OpenDataFile(LastFile, false);
}

void TMainFrm::OpenDataFile(const std::string& name, bool noDialog) {
    if (Busy()) return;
    std::string chosen = name;
    if (!noDialog) {
        std::string folder = S(QDir::currentPath());
        std::string file;
        // Split as bytes: a name that is not UTF-8 must come back whole when the proposal is accepted.
        if (!name.empty()) {
            const size_t slash = name.find_last_of('/');
            folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
            file = slash == std::string::npos ? name : name.substr(slash + 1);
        }
        // A dialog that cannot enter the folder starts in another one, where the proposal would name
        // another file: the stored name is opened itself, or the message says why with its real path.
        if (name.empty() || DialogCanShowFolder(folder)) {
            if (!files_->OpenFile(folder, "Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", file)) return;
            chosen = file;
        }
    }
    if (chosen.empty()) return;
    // Remembered and shown by its whole path: a relative name means nothing once the folder changes.
    chosen = WholePath(chosen);
    // What is refused leaves the survey shown, and the name "Save as..." shows for it, as they were.
    std::string refusal = NotAFileReason(LookAtFile(chosen));
    const bool instrumentFile = ContainsNoCase(chosen, "DVK");
    if (refusal.empty() && !instrumentFile && !ContainsNoCase(chosen, "ZEL"))
        refusal = "it is neither a survey file (.zel) nor an instrument data file (.dvk).";
    if (!refusal.empty()) {
        MessageBox(CannotOpenText(chosen, refusal), "Open", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // A close asked for while the new survey is listed or offered for saving waits for the whole command.
    BusyScope busy(*this);
    try {
        if (instrumentFile)
            ImportInstrumentFile(chosen);
        else
            OpenSurveyFile(chosen);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Open", MsgButtons::Ok, MsgIcon::Error);
    }
}

// A survey file is read as far as a store can use it, and one reading more, so that the store
// warns that the rest was left; a huge file costs no more memory than that.
constexpr size_t kSurveyFileReadLimit = kFileHeaderSize + (kMaxMeasures + 1) * kMeasureSize;

void TMainFrm::OpenSurveyFile(const std::string& name) {
    std::vector<uint8_t> buffer;
    const auto readable = [&] {
        {
            BusyCursor cursor(*this);
            buffer = ReadFileHead(name, kSurveyFileReadLimit);
        }
        const std::string refusal = SurveyFileRefusal(buffer);
        if (!refusal.empty()) MessageBox(CannotOpenText(name, refusal), "Open", MsgButtons::Ok, MsgIcon::Error);
        return refusal.empty();
    };
    if (!readable()) return;
    // On No the survey stays, and so does the name "Save as..." shows for it.
    const Replacing replacing = MayReplaceUnsavedData();
    if (replacing == Replacing::Refused) return;
    // The save may have written this very file: the window shows what it holds now.
    if (replacing == Replacing::AfterSave && !readable()) return;
    const int type = buffer[4];
    ListModel->BeginRebuild();
    ListModel->Attach(&DataItems, nullptr);
    SurveyData.reset();
    ListModel->EndRebuild();
    NameLblx->setText(type == kSystemCorvex ? "Corvex" : type == kSystemDravik10 ? "DRAVIK 10" : "DRAVIK 4");
    SurveyData = type == kSystemCorvex ? MakeCorvex() : MakeDravik();
    panel1_->setText("Please wait, file openning can take a few minutes...");
    SurveyData->FileStream.Clear();
    SurveyData->FileStream.Write(buffer.data(), static_cast<int64_t>(buffer.size()));
    buffer.clear();
    buffer.shrink_to_fit();
    panel1_->setText(Q(name));
    RebuildList(true);
    EnableDataCommands();
    LastFile = name;
    DataSaved = true;
}

void TMainFrm::DisableDataCommands() {
    dataCommandsOn_ = false;
    Processing1->menuAction()->setEnabled(false);
    for (QAction* a : {Add1, Comments1, InPhaseProfile, OutofPhasePofile, ViewIPwindows1, Splitonname1, Graph1, Graph2,
                       ViewGpsTrack})
        a->setEnabled(false);
}

void TMainFrm::EnableDataCommands() {
    dataCommandsOn_ = true;
    for (QAction* a : {Add1, Processing1->menuAction(), Comments1, InPhaseProfile, OutofPhasePofile, ViewIPwindows1,
                       Splitonname1, Graph1, Graph2})
        a->setEnabled(true);
    QCoreApplication::processEvents();
    ProgressBar1->setValue(0);
    DataSaved = false;
}

std::string TMainFrm::SaveDialogName() {
    std::string name = lastSaveName_;
    if (!files_->SaveFile(S(QDir::currentPath()), "Zelmo  (*.zel)|*.zel", "zel", name)) return {};
    lastSaveName_ = name;
    return name;
}

void TMainFrm::SaveAfterLoad(int minimumSize) {
    if (!SurveyData || SurveyData->FileStream.Size() <= minimumSize) return;
    // A download that brought no reading has nothing to save.
    if (SurveyData->Count() == 0) return;
    EnableDataCommands();
    const std::string name = SaveDialogName();
    if (name.empty()) return;
    try {
        SurveyData->SaveToFile(name);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Save", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    DataSaved = true;
    LastFile = WholePath(name);
    panel1_->setText(Q(LastFile));
    RebuildList(true);
}

void TMainFrm::EnregistrerSousClick() {
    if (!DataLoaded() || Busy()) return;
    SaveAs();
}

bool TMainFrm::SaveAs() {
    if (!DataLoaded()) return false;
    const std::string chosen = SaveDialogName();
    if (chosen.empty()) return false;
    const std::string name = SurveyFileName(chosen);
    // The dialog confirmed the name it showed, not one we changed.
    if (name != chosen && !ConfirmOverwrite(name)) return false;
    BusyScope busy(*this);
    try {
        SurveyData->SaveToFile(name);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Save as", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    DataSaved = true;
    // The status bar and the profiles name the file the survey was last read from or saved to.
    LastFile = WholePath(name);
    panel1_->setText(Q(LastFile));
    return true;
}

void TMainFrm::Add1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    std::string file;
    if (!files_->OpenFile(S(QDir::currentPath()), "Zelmo  (*.zel)|*.zel", file)) return;
    std::string refusal = NotAFileReason(LookAtFile(file));
    if (refusal.empty() && !ContainsNoCase(file, "ZEL")) refusal = "it is not a survey file (.zel).";
    if (!refusal.empty()) {
        MessageBox("Cannot add \"" + file + "\": " + refusal, "Add", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    std::vector<uint8_t> buffer;
    try {
        BusyCursor cursor(*this);
        buffer = ReadFileHead(file, kSurveyFileReadLimit);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Add", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    std::string why = SurveyFileRefusal(buffer);
    if (const size_t cut = (buffer.size() - kFileHeaderSize) % kMeasureSize; why.empty() && cut != 0)
        why = "its last reading is cut short (" + std::to_string(cut) + " of " + std::to_string(kMeasureSize) +
              " bytes).";
    if (!why.empty()) {
        MessageBox("Cannot add \"" + file + "\": " + why, "Add", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // A survey of another model.
    if (!SurveyData->CanAddFile(buffer)) {
        MessageBox("Unvalid file", "Zelmo", MsgButtons::Ok, MsgIcon::None);
        return;
    }
    {
        BusyScope busy(*this);
        // The image must mirror the survey as listed before anything is appended to it.
        for (int i = 0; i < DataItems.Count(); ++i) SurveyData->SetKept(i, DataItems.Kept(i));
        SurveyData->AppendFileReadings(buffer);
        // Closing waits until the added readings count as unsaved, so that the quit question is asked.
        RebuildList(true);
        EnableDataCommands();
    }
}

void TMainFrm::Splitonname1Click() {
    if (!DataLoaded() || Busy()) return;
    std::string folder = S(QDir::currentPath());
    for (;;) {
        std::string chosen;
        if (!files_->SelectFolder(folder, chosen)) return;
        if (chosen.empty() || !QDir().mkdir(Q(chosen))) {
            MessageBox("Please create new directory", "Zelmo", MsgButtons::Ok, MsgIcon::None);
            continue;
        }
        folder = chosen;
        break;
    }
    BusyScope busy(*this);
    int written = 0, ignored = 0;
    try {
        for (int i = 0; i < DataItems.Count(); ++i) SurveyData->SetKept(i, DataItems.Kept(i));
        for (int i = 0; i < SurveyData->Count(); ++i)
            ignored += SurveyData->Measures[static_cast<size_t>(i)]->Status != 0;
        written = SurveyData->SplitOnName(folder + "/");
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Split in files", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    MessageBox(SplitReport(written, folder, ignored), "Split in files", MsgButtons::Ok, MsgIcon::Information);
}

std::string TMainFrm::SplitReport(int files, const std::string& folder, int ignored) {
    std::string text = std::to_string(files) + (files == 1 ? " file" : " files") + " written in \"" + folder + "\".";
    if (ignored > 0)
        text += "\n" + std::to_string(ignored) + (ignored == 1 ? " ignored reading was" : " ignored readings were") +
                " left out.";
    else
        text += "\nNo reading was left out.";
    return text;
}

void TMainFrm::Comments1Click() {
    if (!TypedDataLoaded() || Busy()) return;
    const std::string before = SurveyData->CommentText();
    // The editor writes into the store's header text: the store must outlive it.
    BusyScope busy(*this);
    {
        TReportFrm editor(this, kCommentSize, SurveyData->Comment);
        editor.prompts = files_;
        editor.exec();
    }
    SurveyData->SaveToStream(TCorvex::kSaveHeader, false, 0, 0);
    if (SurveyData->CommentText() != before) DataSaved = false;
}

// ---- port menu

int TMainFrm::PortImageIndex() const {
    if (PortNum >= 1 && PortNum <= 4) return PortNum + 1;
    if (PortNum == 99) return lastUsbCount_ > 0 ? 1 : 0;
    return 6;
}

void TMainFrm::ShowPortImage() {
    if (PortNum == 99 && services_.usbDeviceCount)
        lastUsbCount_ = services_.usbDeviceCount();
    else if (PortNum == 99)
        lastUsbCount_ = DefaultUsbDeviceCount();
    static const char* const texts[] = {"USB", "USB", "COM1", "COM2", "COM3", "COM4", "BT"};
    const int index = PortImageIndex();
    QPixmap image(47, 15);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor fill = index == 0   ? QColor(160, 160, 160)
                        : index == 1 ? QColor(40, 150, 60)
                        : index == 6 ? QColor(30, 90, 200)
                                     : QColor(90, 90, 90);
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 47, 15), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 47, 15), Qt::AlignCenter, texts[index]);
    p.end();
    Image2->clear();
    Image2->setPixmap(image);
    Image2->setProperty("portImageIndex", index);
}

void TMainFrm::PollDevices() {
    // The adapter's plugging shows without a click, as a device-change notice did.
    if (PortNum != 99 || Busy()) return;
    const int before = lastUsbCount_ > 0 ? 1 : 0;
    const int count = services_.usbDeviceCount ? services_.usbDeviceCount() : DefaultUsbDeviceCount();
    if ((count > 0 ? 1 : 0) != before || lastUsbCount_ < 0) ShowPortImage();
}

void TMainFrm::ComCheck(QAction* item) {
    if (Busy()) return;
    item->setChecked(true);
    const int tag = item->data().toInt();
    if (tag != 0) {
        PortNum = tag;
    } else {
        PortNum = AskBluetoothPort(*this, PortNum);
    }
    if (PortNum == 99) StartNorvick();
    ShowPortImage();
}

void TMainFrm::StartNorvick() { shell_->Start(Shell::BesideProgram("Norvick")); }

void TMainFrm::Norvick1Click() { StartNorvick(); }

void TMainFrm::StopDownloadClick() {
    if (ListingActive) ListingActive = false;
    if (PortOpen()) {
        ClosePort();
        ProgressBarLbl->clear();
    }
    ProgressBar1->setValue(0);
    DownloadGB->hide();
}
