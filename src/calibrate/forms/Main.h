#pragma once
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "base/BusyScope.h"
#include "calibrate/core/TxView.h"
#include "calibrate/forms/Prompts.h"

class QAction;
class QActionGroup;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolBar;
class Help;
class Shell;
class TPortVirt;

namespace calib {

class TDravikTx;
class TDravikRx;
class TCorvex;
class ElidedLabel;
enum class RxTransferResult;

// The calibration program's main window: receiver report, transmitter pages, port menu with the
// port lock, calibration files and the transmitter commands.
class TMainFrm : public QMainWindow, public TxView, public BusyHolder {
    Q_OBJECT
public:
    // arguments: the program's command line after the program name. prompts, help and shell
    // are the window's services; null takes the real ones.
    TMainFrm(const QStringList& arguments, Prompts* prompts = nullptr, Help* help = nullptr, Shell* shell = nullptr);
    ~TMainFrm() override;

    int PortNum = 1;
    bool SuperUser = false;
    QString LastFileName;
    std::string PhoneNumber;
    std::unique_ptr<TCorvex> RxRecord;
    std::unique_ptr<TDravikTx> TxRecord;
    bool StopRequest = false;
    uint16_t RequestedSerial = 0;
    // The program's folder, where "Calibration" and the helper programs live.
    QString ProgramFolder;
    // The user's data folder for the program: results go to its "Calibration" when the program's
    // folder cannot be written.
    QString UserDataFolder;
    // Where results are saved and looked for, created when missing; the first time the user's
    // folder stands in, a message says so.
    QString CalibrationFolder();

    // Controls.
    QTextEdit *ReportMemo = nullptr, *RichEditReportTx = nullptr, *RichEditEventsLog = nullptr;
    QTabWidget* PageControlDravikTx = nullptr;
    QWidget *TabSheetTextLog = nullptr, *TabSheetGeneralStatus = nullptr, *TabSheetLoop0Capas = nullptr,
            *TabSheetLoop1Capas = nullptr, *TabSheetGains = nullptr, *TabSheetCurrent = nullptr,
            *TabSheetChannels = nullptr, *TabSheetTestMode = nullptr;
    QToolBar *ToolBar1 = nullptr, *ToolBar2 = nullptr;
    QAction *SaveBtn = nullptr, *PrintBtn = nullptr, *FontBtn = nullptr, *SpeedButton1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel *StatusPanel0 = nullptr, *Image2 = nullptr;
    ElidedLabel* StatusPanel1 = nullptr;
    QMenu *Fichier1 = nullptr, *Communication1 = nullptr, *Voir1 = nullptr, *DravikTxMnu = nullptr,
          *DravikRxMnu = nullptr, *PortMnu = nullptr;
    QAction *Ouvrir1 = nullptr, *EnregistrerSous = nullptr, *Quitter1 = nullptr, *DownloadDravikRx = nullptr,
            *UploadDravikRx = nullptr, *DownloadDravikTx = nullptr, *UploadDravikTx = nullptr,
            *Rubriquedaide1 = nullptr, *Apropos1 = nullptr;
    QAction *Com1 = nullptr, *Com2 = nullptr, *Com3 = nullptr, *Com4 = nullptr, *Usb1 = nullptr, *Bt1 = nullptr;
    QPushButton* SpeedButtonEditSerialNumber = nullptr;
    QLineEdit *MaskEditSN = nullptr, *MaskEditShunt = nullptr, *MaskEditMultiLVL = nullptr, *MaskEditAutoLVL = nullptr,
              *MaskEditAutoTime = nullptr;
    QGroupBox *GroupBox7 = nullptr, *GroupBox14 = nullptr, *GroupBox5 = nullptr, *GroupBox9 = nullptr,
              *GroupBox11 = nullptr;
    QPushButton *BtnCalibrateVin = nullptr, *BtnCalibrateBridge = nullptr, *BtnStartMultiEm = nullptr,
                *BtnStartAutoEm = nullptr, *BtnStopMultiEm = nullptr, *BtnStopAutoEm = nullptr,
                *BtnMultiEmChgFreq = nullptr;
    QPushButton *BtnStopCalibrateAllCapa0 = nullptr, *BtnStopCalibrateAllCapa1 = nullptr,
                *BtnStopCalibrateAllGains = nullptr, *BtnStopCalibrateAllCurrent = nullptr;
    QPushButton *BtnCalibrateIncCapa0 = nullptr, *BtnCalibrateIncCapa1 = nullptr;
    // Shown in the status bar while the transmitter download waits for the unit to answer.
    QPushButton* BtnStopDownload = nullptr;

    // A named control of the window (labels, buttons, tabs), null when there is none.
    QWidget* Control(const QString& name) const;
    QLabel* Label(const QString& name) const;
    // Status bar panel text (0 or 1).
    QString StatusText(int panel) const;
    void SetStatus(int panel, const QString& text);
    // Which image of the port icon is shown (0 no USB device, 1 USB, 2-5 COM 1-4, 6 Bluetooth).
    int PortImageIndex = -1;
    // The USB device count; replaced in tests.
    std::function<int()> UsbDeviceCount;

    void ApplyUserMode();
    void ShowPortImage();
    void ShowHelp(int context);
    void ComCheck(QAction* item);
    // fileName in the file system's bytes; direct: without the open dialog.
    void OpenCalibrationFile(const std::string& fileName, bool direct);
    // The file the program opens when first shown, in the file system's bytes (the command line's
    // second word when it is not "/KW").
    std::string StartFile;
    // The serial-number dialog of the upload; tests replace it.
    std::function<bool(uint16_t&)> SerialNumberAsker;
    bool AskSerialNumber(uint16_t& serial);
    // Runs the receiver dialog; tests replace it to drive the dialog.
    std::function<void(QDialog&)> RxDialog;
    bool PortLocked() const;

    // TxView.
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void SetProgressRange(int min, int max) override;
    void SetProgressPosition(int pos) override;
    void SetStatusText(const std::string& text) override;
    Clock& GetClock() override;
    ::TPortVirt* Port() override;
    bool StopRequested() override;
    void AppendLog(const std::string& text, bool bold, uint32_t colour) override;
    void ShowTxReport(const std::vector<ReportLine>& lines) override;
    void SetLabel(const std::string& name, const std::string& text) override;
    void SetLabelColour(const std::string& name, uint32_t colour) override;
    void SetLabelEnabled(const std::string& name, bool enabled) override;
    void SetTabHighlighted(const std::string& tabName, bool highlighted) override;
    void SetControlEnabled(const std::string& name, bool enabled) override;
    int MultiEmFrequencyStep() override;
    bool TabHighlighted(const QString& tabName) const;
    // Names the transmitter core wrote that no control of the window carries.
    std::vector<std::string> UnknownControls;

public slots:
    void FormShow();
    void Quitter1Click();
    void Rubriquedaide1Click();
    void Apropos1Click();
    void BitBtn1Click();  // the help buttons of the calibration groups
    void Ouvrir1Click();
    void EnregistrerSousClick();
    void DownloadDravikRxClick();
    void UploadDravikRxClick();
    void PrintBtnClick();
    void SaveBtnClick();
    void FontBtnClick();
    void DownloadDravikTxClick();
    void UploadDravikTxClick();
    void SpeedButtonEditSerialNumberClick();
    void BtnCalibrateVinClick();
    void BtnCalibrateBridgeClick();
    void BtnCalibrateGainsClick();
    void BtnCalibrateCurrentClick();
    void BtnCalibrateCapa0Click();
    void BtnCalibrateCapa1Click();
    void BtnCalibrateIncCapa0Click();
    void BtnCalibrateIncCapa1Click();
    void BtnStopCalibClick();
    void BtnStartMultiEmClick();
    void BtnStartAutoEmClick();
    void BtnMultiEmChgFreqClick();

    // Prints the shown report box to a printer set up by the print dialog.
    void PrintReport(QPrinter& printer);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A close asked for during a command waits for its end.
    void BusyEnded() override;

private:
    template <class W>
    W* Named(const std::string& name);
    void BuildWindow();
    void BuildTxPages();
    QWidget* BuildCalibrationGroup(QWidget* page, const QString& boxName, const QString& suffixAll,
                                   const QString& perFreq, const QString& stopName, bool inclinometers);
    void FormCloseQuery();
    void OpenRxFile(const std::string& path);
    // The receiver report of RxRecord into its box; a bare base record writes none and the box
    // keeps its text.
    void DisplayRxRecord();
    // The receiver dialog over a record with the tables; how its transfer ended.
    RxTransferResult RunRxDialog(TDravikRx& record, bool download);
    QTextEdit* ChosenReport() const;
    void SetOfflineControls(bool enabled);
    void FailureCatch(const std::string& text, bool logIt);
    // Port acquisition and Open; true when the port opened on PortNum.
    bool AcquireAndOpenPort();
    void ClosePort();
    struct CalibSpec;
    void RunCalibration(const CalibSpec& spec, QObject* sender);
    // The lock of a transmitter command: menus off, every tab but `keep` hidden; the restore
    // shows them again (the workshop tabs only in super-user mode).
    QList<int> LockTabs(QWidget* keep);
    void RestoreTabs(const QList<int>& hidden);
    void RunEmission(bool multi);

    Prompts* prompts_;
    std::unique_ptr<Prompts> ownPrompts_;
    Help* help_;
    std::unique_ptr<Help> ownHelp_;
    Shell* shell_;
    std::unique_ptr<Shell> ownShell_;
    QStringList arguments_;
    QActionGroup* portGroup_ = nullptr;
    QAction* checkedPort_ = nullptr;
    bool toldCalibrationFolder_ = false;
    int busyCursorDepth_ = 0;
    bool closePending_ = false;
};

// The about box, receiver and transmitter forms of the program's start are made here too.
extern TMainFrm* MainFrm;

}  // namespace calib
