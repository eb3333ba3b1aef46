#pragma once
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;
class Prompts;

namespace calib {

using ::Prompts;

// A transmitter's serial number: up to five digits, blanks shown as "_".
inline constexpr char kSerialMask[] = "00000;_";

// A masked edit never narrower than its whole field filled with its widest digits, so every place
// of it shows, typed or not.
void FitMaskedField(QLineEdit& edit);

// "Please Enter Serial Number": the transmitter whose saved images the upload offers.
class TSerialNumberFrm : public QDialog {
    Q_OBJECT
public:
    TSerialNumberFrm(QWidget* owner, Prompts& prompts);

    QLineEdit* MaskEditSN = nullptr;
    QPushButton* SpeedButtonEditSerialNumber = nullptr;
    // The number taken by OK.
    uint16_t RequestedSerial = 0;

public slots:
    void SpeedButtonEditSerialNumberClick();

private:
    Prompts& prompts_;
};

// "DravikTx data download": made at start-up and shown by no command.
class TDravikTxFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDravikTxFrm(QWidget* owner);
};

}  // namespace calib
