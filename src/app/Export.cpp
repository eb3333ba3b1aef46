#include "app/DialogButtons.h"
#include "app/Export.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TExportFrm::TExportFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Export");
    ParametersGb = new QGroupBox("Parameters", this);
    SeparationCb = new QComboBox(ParametersGb);
    SeparationCb->setEditable(true);
    SeparationCb->setInsertPolicy(QComboBox::NoInsert);
    SeparationCb->setMinimumWidth(140);
    ChannelRg = new QGroupBox("Channel", ParametersGb);
    HzRb = new QRadioButton("Hz ", ChannelRg);
    HxRb = new QRadioButton("Hx", ChannelRg);
    HyRb = new QRadioButton("Hy", ChannelRg);
    HzRb->setChecked(true);
    auto* channels = new QHBoxLayout(ChannelRg);
    channels->addWidget(HzRb);
    channels->addWidget(HxRb);
    channels->addWidget(HyRb);
    auto* grid = new QGridLayout(ParametersGb);
    grid->addWidget(new QLabel("Tx<->Rx :", ParametersGb), 0, 0);
    grid->addWidget(SeparationCb, 0, 1);
    grid->addWidget(ChannelRg, 1, 0, 1, 2);

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TExportFrm::BitBtn1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ParametersGb);
    layout->addLayout(buttons);
}

int TExportFrm::ChosenEntry() const {
    const int index = SeparationCb->currentIndex();
    if (index < 0 || SeparationCb->currentText() != SeparationCb->itemText(index)) return -1;
    return index;
}

int TExportFrm::ChannelIndex() const { return HxRb->isChecked() ? 1 : HyRb->isChecked() ? 2 : 0; }

void TExportFrm::BitBtn1Click() {
    if (ChosenEntry() >= 0) accept();
}
