#include "app/DialogButtons.h"
#include "app/RejectNode.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/NumberFormat.h"
#include "base/NumberParse.h"

namespace {
QGroupBox* EditGroup(QWidget* parent, const char* title, const char* label, QLineEdit*& x, QLineEdit*& y,
                     QLineEdit*& z) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(label, box), 0, 0, 1, 3);
    int column = 0;
    for (QLineEdit** edit : {&x, &y, &z}) {
        *edit = new QLineEdit("0", box);
        grid->addWidget(*edit, 1, column++);
    }
    return box;
}
}  // namespace

TRejectNodeFrm::TRejectNodeFrm(QWidget* owner, Host& host)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host) {
    setWindowTitle("Reject node");
    auto* from = EditGroup(this, "From :", "Reject  Xfrom, Yfrom and Zfrom location :", XLblx, YLblx, ZLblx);
    auto* to = EditGroup(this, "To :", "Reject  Xto, Yto and Zto location :", X1Lblx, Y1Lblx, Z1Lblx);
    connect(XLblx, &QLineEdit::textChanged, this, &TRejectNodeFrm::XLblxChange);
    connect(YLblx, &QLineEdit::textChanged, this, &TRejectNodeFrm::YLblxChange);
    connect(ZLblx, &QLineEdit::textChanged, this, &TRejectNodeFrm::ZLblxChange);
    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TRejectNodeFrm::BitBtn1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(from);
    layout->addWidget(to);
    layout->addLayout(buttons);
}

void TRejectNodeFrm::XLblxChange() { X1Lblx->setText(XLblx->text()); }
void TRejectNodeFrm::YLblxChange() { Y1Lblx->setText(YLblx->text()); }
void TRejectNodeFrm::ZLblxChange() { Z1Lblx->setText(ZLblx->text()); }

void TRejectNodeFrm::BitBtn1Click() {
    struct Check {
        QLineEdit *From, *To;
        const char* Failure;
    };
    const Check checks[] = {
        {XLblx, X1Lblx, "Xfrom > Xto"}, {YLblx, Y1Lblx, "Yfrom > Yto"}, {ZLblx, Z1Lblx, "Zfrom > Zto"}};
    for (const Check& c : checks) {
        std::string failure;
        double to = 0, from = 0;
        const std::string toText = c.To->text().toStdString(), fromText = c.From->text().toStdString();
        if (!TryTextToFloat(toText, UserDecimalSeparator(), to))
            failure = InvalidFloatMessage(toText);
        else if (!TryTextToFloat(fromText, UserDecimalSeparator(), from))
            failure = InvalidFloatMessage(fromText);
        else if (!(from <= to))
            failure = c.Failure;
        if (!failure.empty()) {
            host_.MessageBox("Node location must be " + failure,
                             QGuiApplication::applicationDisplayName().toStdString(), MsgButtons::Ok, MsgIcon::None);
            return;
        }
    }
    accept();
}
