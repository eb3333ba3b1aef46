#include "app/AxisMinMax.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAxisMinMaxFrm::TAxisMinMaxFrm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Axis min max");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* group = new QGroupBox("Axis Value", this);
    MinValue = new QLineEdit("0", group);
    MaxValue = new QLineEdit("0", group);
    auto* form = new QFormLayout(group);
    form->addRow("Min value", MinValue);
    form->addRow("Max value", MaxValue);
    BitBtn1 = new QPushButton("OK", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
