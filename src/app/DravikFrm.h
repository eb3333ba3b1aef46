#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "base/Host.h"
#include "link/Dravik.h"
#include "link/Portvirt.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Makes the port object of a kind: USB or serial.
using PortFactory = std::function<std::unique_ptr<TPortVirt>(Host& host, bool usb)>;
// The real ports: TPortUSB over libftdi1, TPortCOM over the serial control.
std::unique_ptr<TPortVirt> MakeRealPort(Host& host, bool usb);

// "Dravik data download": rate, range, name filter and erase; runs the whole transfer on LinkPort.
class TDravikFrm : public QDialog, public DownloadView {
    Q_OBJECT
public:
    TDravikFrm(QWidget* owner, Host& host, const std::string& dialString, bool useUsb, int portNumber, TDravik* store,
               PortFactory makePort = MakeRealPort, std::function<void(int)> showHelp = {});

    QGroupBox *GBconfiguration = nullptr, *GBstorage = nullptr, *BaudRateRBtn = nullptr;
    QSpinBox *CSfirststore = nullptr, *CSlaststore = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* DeleteDataCB = nullptr;
    std::vector<QRadioButton*> RateItems;
    QLabel* LabelXpro = nullptr;
    QProgressBar* ProgressBarXPro = nullptr;
    QPushButton *OkBtn = nullptr, *BitBtn1 = nullptr, *BitBtn3 = nullptr;

    // DownloadView
    void SetProgressRange(int min, int max) override;
    void SetProgressPosition(int pos) override;
    int ProgressPosition() const override;
    void SetStatus(const std::string& text) override;

    // The rate of the selected item; the kind's default when it is not a number ("High").
    int SelectedRate() const;
    DownloadOutcome LastOutcome() const { return outcome_; }
    bool Downloaded() const { return downloaded_; }
    // The port opened: only then may the download replace the survey shown.
    bool PortOpened() const { return portOpened_; }

public slots:
    void OkBtnClick();
    void BitBtn1Click();
    void BitBtn3Click();
    void Edit1Change(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void EnsurePort();
    void Download();
    void Erase(int first, int last);

    Host& host_;
    bool useUsb_;
    int portNumber_;
    TDravik* store_;
    PortFactory makePort_;
    std::function<void(int)> showHelp_;
    bool running_ = false;
    bool cancelled_ = false;
    bool downloaded_ = false;
    bool portOpened_ = false;
    DownloadOutcome outcome_ = DownloadOutcome::Failed;
};
