#include "app/DialogButtons.h"
#include "app/incrementspacing.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/NumberFormat.h"
#include "base/NumberParse.h"

namespace {
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    if (column == 0 || row == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}
}  // namespace

TIncrementSpacingFrm::TIncrementSpacingFrm(QWidget* owner, TSpacing* values, Host& host,
                                           std::function<void(int)> showHelp)
    : QDialog(owner), values_(values), host_(host), showHelp_(std::move(showHelp)) {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    StringGrid1 = new QTableWidget(4, 2, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 120);
    StringGrid1->setColumnWidth(1, 120);
    SetCell(StringGrid1, 1, 0, "(X) Spacing ");
    SetCell(StringGrid1, 2, 0, "(Y) Spacing ");
    SetCell(StringGrid1, 3, 0, "(Z) Spacing ");
    StringGrid1->setFixedSize(246, 4 * 30 + 6);

    FunctionGb = new QGroupBox("Function", this);
    IncrementRb = new QRadioButton("Increment", FunctionGb);
    MultiplyRb = new QRadioButton("Multiply ", FunctionGb);
    IncrementRb->setChecked(true);
    auto* radios = new QVBoxLayout(FunctionGb);
    radios->addWidget(IncrementRb);
    radios->addWidget(MultiplyRb);
    connect(IncrementRb, &QRadioButton::clicked, this, &TIncrementSpacingFrm::FunctionGbClick);
    connect(MultiplyRb, &QRadioButton::clicked, this, &TIncrementSpacingFrm::FunctionGbClick);

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TIncrementSpacingFrm::BitBtn1Click);
    BitBtn3 = new QPushButton("Help", this);
    connect(BitBtn3, &QPushButton::clicked, this, &TIncrementSpacingFrm::BitBtn3Click);
    buttons->addWidget(BitBtn3);

    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid1);
    top->addWidget(FunctionGb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    FunctionGbClick();
}

int TIncrementSpacingFrm::FunctionIndex() const { return MultiplyRb->isChecked() ? 1 : 0; }

void TIncrementSpacingFrm::FunctionGbClick() {
    const bool multiply = FunctionIndex() == 1;
    SetCell(StringGrid1, 0, 0, multiply ? "Multiply spacing" : "Increment spacing");
    SetCell(StringGrid1, 0, 1, multiply ? "Multiply by" : "Values of incr.");
    for (int row = 1; row <= 3; ++row) SetCell(StringGrid1, row, 1, multiply ? "1" : "0");
}

void TIncrementSpacingFrm::BitBtn1Click() {
    float read[3] = {};
    for (int row = 1; row <= 3; ++row) {
        const std::string text = StringGrid1->item(row, 1) ? StringGrid1->item(row, 1)->text().toStdString() : "";
        if (!TryTextToSingle(text, UserDecimalSeparator(), read[row - 1])) {
            host_.MessageBox(InvalidFloatMessage(text), QGuiApplication::applicationDisplayName().toStdString(),
                             MsgButtons::Ok, MsgIcon::Error);
            return;
        }
    }
    if (values_) *values_ = {read[0], read[1], read[2]};
    accept();
}

void TIncrementSpacingFrm::BitBtn3Click() {
    if (showHelp_) showHelp_(1000);
}
