#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/Prompts.h"
#include "app/ReadingModel.h"
#include "base/BusyScope.h"
#include "base/Host.h"
#include "platform/Help.h"
#include "platform/Shell.h"
#include "survey/Columns.h"
#include "survey/Corvex.h"
#include "survey/RowList.h"

class QAction;
class TPortVirt;
class TPEGraphFrm;
class TViewGraphFrm;
class TViewIpFrm;
class TViewLatLongFrm;
class TSelectFrequencyFrm;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

// What the main window talks to outside itself. Empty members take the real ones.
struct MainServices {
    Host* prompts = nullptr;       // message boxes and input queries, and the clock
    FileDialogs* files = nullptr;  // file and folder choices
    Shell* shell = nullptr;
    Help* help = nullptr;
    std::function<int()> usbDeviceCount;  // FTDI devices present
    std::function<void(int context)> showHelpOverride;
    // The port object of a download, by kind; the real USB and serial ports when empty.
    std::function<std::unique_ptr<TPortVirt>(Host& host, bool usb)> makePort;
};

// The main window of Zelmo: menus, tool bar, the list of readings, the busy panel, the status
// bar. It owns the survey store and is the Host through which the lower layers reach the user.
class TMainFrm : public QMainWindow, public Host, public BusyHolder {
    Q_OBJECT
public:
    explicit TMainFrm(const MainServices& services = {}, QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Host
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void SetProgressRange(int min, int max) override;
    void SetProgressPosition(int pos) override;
    void SetStatusText(const std::string& text) override;
    Clock& GetClock() override;

    // Settings, in the order the settings file keeps them.
    int PortNum = 1;
    int PortNumModem = 0;
    std::string LastFile;
    bool DataSaved = true;
    char TabSeparateur = ' ';
    TabColumn TabColumn_ = DefaultTabColumn();
    std::unique_ptr<TCorvex> SurveyData;
    double LastToggleTime = 0;
    int LastToggledItem = -1;
    VectorRowList DataItems;
    bool ListReady = false;
    bool ListingActive = false;

    void BuildColumns();
    void RebuildList(bool reread);
    void OpenDataFile(const std::string& name, bool noDialog);
    void SaveAfterLoad(int minimumSize = 0);
    void EnableDataCommands();
    void ShowHelp(int context);
    void ShowPortImage();
    int PortImageIndex() const;
    // The device-change check, run every second: redraws the USB icon when the adapter comes or goes.
    void PollDevices();
    // The name "Save as..." writes: the chosen file name's suffix replaced by ".zel".
    static std::string SurveyFileName(const std::string& chosen);
    // A click in the check column of a row.
    void CheckColumnClick(int row);
    // Reads the settings now (the constructor does it once); writes them back.
    void ReadSettings();
    void WriteSettings();
    // The pseudo-section window that the section commands fill (created at start-up).
    void SetSectionWindow(TPEGraphFrm* window);
    TPEGraphFrm* PEGraphFrm = nullptr;
    // View windows
    // The sounding and GPS track windows made at start-up; made on first use when not given.
    void SetViewWindows(TViewIpFrm* ip, TViewLatLongFrm* latLong);
    // The dialogs of the main window, which its view windows ask through too (print).
    FileDialogs& Dialogs() { return *files_; }
    TViewIpFrm* ViewIpFrm = nullptr;
    TViewLatLongFrm* ViewLatLongFrm = nullptr;
    // Shows a profile window modally; the real modal loop when empty (tests script it).
    std::function<void(TViewGraphFrm&)> execProfile;
    void TabMesureCLstViewColumnClick(int column);
    void InPhaseProfileClick(int tag);
    void ViewIPwindows1Click();
    void ViewLatLong1Click();
    void TabMesureCLstViewSelectItem(int row, bool selected);
    void ConnectViews();
    // The first command-line argument, opened when the window is first shown.
    void SetStartFile(const std::string& name) { startFile_ = name; }

    // Texts of the status panels and the model label.
    QString StatusPanel(int i) const;
    QString ModelLabel() const;

    // Widgets and commands, under the form's names.
    QTableView* TabMesureCLstView = nullptr;
    ReadingModel* ListModel = nullptr;
    QLabel* NameLblx = nullptr;
    QGroupBox* DownloadGB = nullptr;
    QLabel* ProgressBarLbl = nullptr;
    QPushButton* StopDownload = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Image2 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu *Fichier1 = nullptr, *Communication1 = nullptr, *Processing1 = nullptr, *Voir2 = nullptr, *Voir1 = nullptr;
    QMenu *ExporterEtEnregistrer = nullptr, *Rcuprerdesdonnes1 = nullptr, *CommPort = nullptr;
    QAction *Ouvrir1 = nullptr, *OpenLastFile = nullptr, *EnregistrerSous = nullptr, *Add1 = nullptr,
            *Splitonname1 = nullptr, *Displayoptions1 = nullptr, *Quitter1 = nullptr;
    QAction *Comma1 = nullptr, *SemiComma1 = nullptr, *Space1 = nullptr, *Tabulation1 = nullptr;
    QAction *DravikMnu = nullptr, *Com11 = nullptr, *Com21 = nullptr, *Com31 = nullptr, *Com41 = nullptr,
            *Usb = nullptr, *BT1 = nullptr, *Norvick1 = nullptr;
    QAction *Check1 = nullptr, *Uncheck1 = nullptr, *DeleteUnselectedData = nullptr;
    QAction *Graph1 = nullptr, *Graph2 = nullptr, *ViewIPwindows1 = nullptr, *InPhaseProfile = nullptr,
            *OutofPhasePofile = nullptr, *Rhopseudosection1 = nullptr, *ZStd1 = nullptr, *ViewGpsTrack = nullptr,
            *ViewOnGoogleEarth = nullptr, *Comments1 = nullptr;
    QAction *HelpTopics = nullptr, *Apropos1 = nullptr;
    QAction* ToolButton111 = nullptr;
    QAction* DataDownloadButton = nullptr;
    QAction *PopupKeep = nullptr, *PopupIgnore = nullptr;

public slots:
    void Ouvrir1Click();
    void OpenLastFileClick();
    void EnregistrerSousClick();
    void Add1Click();
    void Splitonname1Click();
    void Comments1Click();
    void Displayoptions1Click();
    void Quitter1Click();
    void ComCheck(QAction* item);
    void Norvick1Click();
    void DravikMnuClick();
    void StopDownloadClick();
    void Check1Click();
    void Uncheck1Click();
    void DeleteUnselectedDataClick();
    void TabMesureCLstViewDblClick(const QModelIndex& index);
    void Apropos1Click();
    void Homepage1Click();
    void Productsupport1Click();
    void SeparatorClick(QAction* item);
    void SectionClick(int which);

    // Processing and export commands
    void Rejectnodespacing1Click();
    void Replacenodespacing1Click();
    void Incrementspacing1Click();
    void Averagesamespacing1Click();
    void SortbyXspacinglowestfirst1Click();
    void LatLongtoDisatnce1Click();
    void Inserttopograhy1Click();
    void Rejectseparation1Click();
    void Selectseparation1Click();
    void Selectfrequency1Click();
    void Ignoreoverloaddata1Click();
    void TxRxDistanceCorrectionClick();
    void Tiltcorrection1Click();
    void Filtering1Click();
    void Phasecorrection1Click();
    void Changename1Click();
    void IxRes1Click();
    void Geosoft1Click();
    void SpreadsheetClick();
    void TrackPcx51Click();
    void Trackgpx1Click();
    void ViewonGoogleEarth1Click();

public:
    // The frequency dialog, made once: its choices stay from one command to the next.
    TSelectFrequencyFrm& SelectFrequencyFrm();
    // The frequency dialog made at start-up; its check boxes keep their state between commands.
    void SetSelectFrequencyFrm(TSelectFrequencyFrm* dialog) { selectFrequencyFrm_ = dialog; }
    // The KML file beside the data file: its suffix replaced by ".kml".
    static std::string KmlFileName(const std::string& lastFile);
    // What a save dialog offers: the name last chosen in it without its suffix; with no suffix the
    // whole name, or nothing when emptyWithoutSuffix.
    static std::string OfferedSaveName(const std::string& last, bool emptyWithoutSuffix);
    // What "Split in files..." says when it has written its files.
    static std::string SplitReport(int files, const std::string& folder, int ignored);
    QAction *IxRes1 = nullptr, *Geosoft1 = nullptr, *Spreadsheet1 = nullptr, *TrackPcx51 = nullptr,
            *Trackgpx1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildBody();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    // Readings loaded or changed since the last save: what a replacing command or the close would lose.
    bool HasUnsavedData() const;
    // Asked before a command replaces readings that were never saved: Yes lets it go on; No runs
    // "Save as..." and lets it go on once the readings are saved (AfterSave: a file read before
    // may have been written since); Cancel drops it.
    enum class Replacing { Refused, Go, AfterSave };
    Replacing MayReplaceUnsavedData();
    // "Save as..." itself, also while a command runs (the question above asks for it); true when
    // the survey was written.
    bool SaveAs();
    // The commands that need data, off again when a download left none.
    void DisableDataCommands();
    void SetKeptOfSelection(bool invert, bool kept);
    void WriteDataStatus();
    // The Name column as wide as the longest line name listed, never narrower than designed.
    void FitNameColumn();
    void StartNorvick();
    bool ConfirmOverwrite(const std::string& name);
    bool DataLoaded() const { return SurveyData != nullptr; }
    bool TypedDataLoaded() const { return SurveyData && SurveyData->SystemType != kSystemNone; }
    void ImportInstrumentFile(const std::string& name);
    void OpenSurveyFile(const std::string& name);
    void EmptyList();
    // Commands and list input off while busy; a close asked for meanwhile waits for the end.
    void BusyBegan() override;
    void BusyEnded() override;
    std::string SaveDialogName();
    // The link side (MainLink.cpp).
    std::unique_ptr<TCorvex> MakeCorvex();
    std::unique_ptr<TCorvex> MakeDravik();
    int DefaultUsbDeviceCount();
    bool PortOpen();
    void ClosePort();

    // Processing and export commands (MainProcessing.cpp, MainExport.cpp)
    void CopyKeptFlags();
    void FinishProcessing(const std::function<void()>& operation, bool showFailure);
    void SortForExport();
    void SaveExport(const char* defaultExt, const char* filter, bool emptyWithoutSuffix);
    void RunExport(const std::function<void()>& command);
    bool WriteExport(const std::function<void()>& writer, bool hourglass = true);
    bool ReadNumberAnswer(const std::string& caption, const std::string& prompt, const std::string& proposed,
                          float& value);
    TSelectFrequencyFrm* selectFrequencyFrm_ = nullptr;

    MainServices services_;
    std::unique_ptr<QtPrompts> ownPrompts_;
    Shell ownShell_;
    Help ownHelp_;
    Host* prompts_ = nullptr;
    FileDialogs* files_ = nullptr;
    Shell* shell_ = nullptr;
    Help* help_ = nullptr;

    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    QTimer* deviceTimer_ = nullptr;
    int lastUsbCount_ = -1;
    bool closePending_ = false;
    bool dataCommandsOn_ = false;  // the data commands are enabled (data were loaded)
    bool shownOnce_ = false;
    bool positioned_ = false;
    std::string startFile_;
    std::string lastSaveName_;  // the name last chosen through the save dialog
};
