#include "calibrate/forms/SerialNumber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "calibrate/forms/Prompts.h"

namespace calib {

TSerialNumberFrm::TSerialNumberFrm(QWidget* owner, Prompts& prompts) : QDialog(owner), prompts_(prompts) {
    setObjectName("SerialNumberFrm");
    setWindowTitle("Please Enter Serial Number");
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel("Serial Number : ", this));
    MaskEditSN = new QLineEdit(this);
    MaskEditSN->setObjectName("MaskEditSN");
    // Up to five digits over placeholders that typing overwrites: "1234" then OK is 1234.
    MaskEditSN->setInputMask(kSerialMask);
    FitMaskedField(*MaskEditSN);
    row->addWidget(MaskEditSN);
    SpeedButtonEditSerialNumber = new QPushButton("OK", this);
    SpeedButtonEditSerialNumber->setObjectName("SpeedButtonEditSerialNumber");
    row->addWidget(SpeedButtonEditSerialNumber);
    connect(SpeedButtonEditSerialNumber, &QPushButton::clicked, this,
            &TSerialNumberFrm::SpeedButtonEditSerialNumberClick);
}

void FitMaskedField(QLineEdit& edit) {
    // As QLineEdit sizes itself, with the field at its widest in place of its default seventeen
    // characters: the field, the cursor, two pixels each side, the text margins, in the style's frame.
    // At its widest, every blank place and digit is the widest digit: "88888" is wider than "_____".
    const QFontMetrics fm = edit.fontMetrics();
    const QString mask = edit.inputMask();
    const int semicolon = mask.lastIndexOf(';');
    const QChar blank = semicolon >= 0 && semicolon + 1 < mask.size() ? mask[semicolon + 1] : QChar(' ');
    QChar digit('0');
    for (char c = '1'; c <= '9'; ++c)
        if (fm.horizontalAdvance(QChar(c)) > fm.horizontalAdvance(digit)) digit = QChar(c);
    QString widest = edit.displayText();
    for (QChar& c : widest)
        if ((c == blank || c.isDigit()) && fm.horizontalAdvance(digit) > fm.horizontalAdvance(c)) c = digit;
    const QMargins margins = edit.textMargins();
    const QSize text(fm.horizontalAdvance(widest) + 1 + 2 * 2 + margins.left() + margins.right(),
                     fm.height() + margins.top() + margins.bottom());
    QStyleOptionFrame o;
    o.initFrom(&edit);
    o.rect = edit.rect();
    o.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, &edit) : 0;
    o.state |= QStyle::State_Sunken;
    edit.setMinimumWidth(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &o, text, &edit).width());
}

void TSerialNumberFrm::SpeedButtonEditSerialNumberClick() {
    bool ok = false;
    qlonglong value = MaskEditSN->text().trimmed().toLongLong(&ok);
    if (!ok || value < 0 || value > 65535) {
        prompts_.MessageBox("Serial Number must be in the range [0-65535]", "Value out of bounds", MsgButtons::Ok,
                            MsgIcon::Warning);
        return;
    }
    RequestedSerial = uint16_t(value);
    accept();
}

TDravikTxFrm::TDravikTxFrm(QWidget* owner) : QDialog(owner) {
    setObjectName("DravikTxFrm");
    setWindowTitle("DravikTx data download");
    auto* v = new QVBoxLayout(this);
    auto* label = new QLabel(this);
    label->setObjectName("LabelXpro");
    v->addWidget(label);
    auto* bar = new QProgressBar(this);
    bar->setObjectName("ProgressBarXPro");
    bar->setRange(0, 20479);
    v->addWidget(bar);
    auto* row = new QHBoxLayout;
    for (auto [name, text] : {std::pair{"DownloadBtn", "Download"}, {"UploadBtn", "Upload"}, {"BitBtn1", "Cancel"}}) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        row->addWidget(b);
    }
    v->addLayout(row);
    connect(findChild<QPushButton*>("DownloadBtn"), &QPushButton::clicked, this, &QDialog::accept);
    connect(findChild<QPushButton*>("UploadBtn"), &QPushButton::clicked, this, &QDialog::accept);
    connect(findChild<QPushButton*>("BitBtn1"), &QPushButton::clicked, this, [this] { done(3); });
}

}  // namespace calib
