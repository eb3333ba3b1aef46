#pragma once
#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The choice of "Ix 1D...": one separation and loop of the survey, and the channel.
class TExportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TExportFrm(QWidget* parent = nullptr);

    // The entry of SeparationCb chosen from its list, -1 when none (an empty list, a typed text).
    int ChosenEntry() const;
    // 0 "Hz ", 1 "Hx", 2 "Hy".
    int ChannelIndex() const;

    QGroupBox* ParametersGb = nullptr;
    QComboBox* SeparationCb = nullptr;
    QGroupBox* ChannelRg = nullptr;
    QRadioButton *HzRb = nullptr, *HxRb = nullptr, *HyRb = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

public slots:
    void BitBtn1Click();
};
