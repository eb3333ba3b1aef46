#pragma once
#include <QDialog>
#include <functional>
#include <string>

#include "base/Host.h"
#include "calibrate/core/DravikRx.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace calib {

// "DravikRx data download": one receiver calibration transfer over LinkPort. Showing it opens the
// port; every way out closes it and releases LinkPort, which ends the port lock.
class TDravikRxFrm : public QDialog, public RxTransferView {
    // No meta-object: its handlers are connected by member pointer.
public:
    static constexpr int kResultAbort = 3;

    TDravikRxFrm(QWidget* owner, bool download, const std::string& phoneNumber, int useUsb, int portNumber,
                 TDravikRx* record, Host& host);
    ~TDravikRxFrm() override;

    std::string PhoneNumber;
    int PortNumber;
    int UseUsb;
    TDravikRx* RxRecord;

    QLabel* LabelXpro = nullptr;
    QProgressBar* ProgressBarXPro = nullptr;
    QPushButton *DownloadBtn = nullptr, *UploadBtn = nullptr, *BitBtn1 = nullptr;
    static constexpr int kHelpContext = 400;
    // Opens the program's help at a context (F1 in the dialog); set by whoever shows the dialog.
    std::function<void(int)> OnHelp;

    // False when the port did not open: the dialog then ends with Cancel.
    bool FormShow();
    void FormClose();
    // True once showing has tried the port (it waits until the dialog is drawn).
    bool PortTried() const { return shown_; }

    void SetLabel(const std::string& text) override;
    void SetProgressMax(int max) override;
    void SetProgress(int position) override;
    bool CancelRequested() const override { return cancelled_; }

    // How the dialog's transfer ended; Failed when none ran (no port), Cancelled after the operator's
    // Cancel, at the menu prompt too.
    RxTransferResult Outcome() const { return outcome_; }

public:
    void DownloadBtnClick();
    void UploadBtnClick();
    void BitBtn1Click();
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Transfer(bool download);
    void OpenWhenDrawn();
    int exposeWaits_ = 0;
    Host& host_;
    bool transferring_ = false;
    bool cancelled_ = false;
    bool releasePending_ = false;
    bool closed_ = false;
    bool shown_ = false;  // the start-up instance is never shown and touches no port
    bool opened_ = false;
    RxTransferResult outcome_ = RxTransferResult::Failed;
};

}  // namespace calib
