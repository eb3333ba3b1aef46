#include "app/DialogButtons.h"
#include "app/ReplaceNode.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
QGroupBox* EditGroup(QWidget* parent, const char* title, QLineEdit*& x, QLineEdit*& y, QLineEdit*& z) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    // One caption over each box, so that they line up whatever the font.
    int column = 0;
    for (auto [caption, edit] : {std::pair{"X :", &x}, std::pair{"Y :", &y}, std::pair{"Z :", &z}}) {
        *edit = new QLineEdit("0", box);
        auto* label = new QLabel(caption, box);
        label->setBuddy(*edit);
        grid->addWidget(label, 0, column);
        grid->addWidget(*edit, 1, column++);
    }
    return box;
}
}  // namespace

TReplaceNodeFrm::TReplaceNodeFrm(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Replace node");
    auto* position = EditGroup(this, "Replace position :", XLblx, YLblx, ZLblx);
    auto* by = EditGroup(this, "by :", X1Lblx, Y1Lblx, Z1Lblx);
    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(position);
    layout->addWidget(by);
    layout->addLayout(buttons);
}
