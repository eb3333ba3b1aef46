#pragma once
#include <QDialog>
#include <array>

#include "base/Frequencies.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The frequency choice of "Select frequency..." and "Tx-Rx Distance correction...". Made once;
// the commands show or hide its groups and read its controls.
class TSelectFrequencyFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFrequencyFrm(QWidget* parent = nullptr);

    static constexpr int kFrequencies = kFrequencyCount;
    // The frequency in Hz that a check box stands for (its Tag).
    static int Tag(const QCheckBox* box);
    // The chosen item of the one-frequency group, 0 to 9.
    int OneFrequencyIndex() const;

    QGroupBox* FreqGb = nullptr;
    std::array<QCheckBox*, kFrequencies> FreqCb{};
    QGroupBox* SelectOneFrequencyRB = nullptr;
    std::array<QRadioButton*, kFrequencies> OneFrequencyRb{};
    QGroupBox* TrueInPhaseGb = nullptr;
    QLineEdit* TrueInPhaseTxt = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
};
