#include "app/DialogButtons.h"
#include "app/selectFrequency.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSelectFrequencyFrm::TSelectFrequencyFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Frequency");
    FreqGb = new QGroupBox("Select Frequency", this);
    SelectOneFrequencyRB = new QGroupBox("Select one frequency", this);
    auto* checks = new QGridLayout(FreqGb);
    auto* radios = new QGridLayout(SelectOneFrequencyRB);
    for (int k = 0; k < kFrequencies; ++k) {
        const int hz = kFrequenciesHz[static_cast<size_t>(k)];
        const QString caption = QString("%1 Hz").arg(hz);
        QCheckBox* box = new QCheckBox(caption, FreqGb);
        box->setProperty("Tag", hz);
        box->setChecked(true);
        checks->addWidget(box, k % 5, k / 5);
        FreqCb[static_cast<size_t>(k)] = box;
        QRadioButton* radio = new QRadioButton(caption, SelectOneFrequencyRB);
        radios->addWidget(radio, k % 5, k / 5);
        OneFrequencyRb[static_cast<size_t>(k)] = radio;
    }
    OneFrequencyRb[0]->setChecked(true);
    SelectOneFrequencyRB->hide();

    TrueInPhaseGb = new QGroupBox("true In phase", this);
    auto* inPhase = new QHBoxLayout(TrueInPhaseGb);
    inPhase->addWidget(new QLabel("Value  (%)", TrueInPhaseGb));
    TrueInPhaseTxt = new QLineEdit("0", TrueInPhaseGb);
    inPhase->addWidget(TrueInPhaseTxt);
    TrueInPhaseGb->hide();

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FreqGb);
    layout->addWidget(SelectOneFrequencyRB);
    layout->addWidget(TrueInPhaseGb);
    layout->addLayout(buttons);
}

int TSelectFrequencyFrm::Tag(const QCheckBox* box) { return box->property("Tag").toInt(); }

int TSelectFrequencyFrm::OneFrequencyIndex() const {
    for (int k = 0; k < kFrequencies; ++k)
        if (OneFrequencyRb[static_cast<size_t>(k)]->isChecked()) return k;
    return 0;
}
