#include "app/report.h"

#include <QDateTime>
#include <QFontDialog>
#include <QPrinter>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/Printing.h"
#include "base/Text.h"

TReportFrm::TReportFrm(QWidget* owner, int capacity, char* buffer)
    : QDialog(owner), capacity_(capacity), buffer_(buffer) {
    setWindowTitle("Report");
    resize(769, 457);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(this);
    SaveBtn = ToolBar1->addAction("Save");
    SaveBtn->setToolTip("File save");
    PrintBtn = ToolBar1->addAction("Print");
    PrintBtn->setToolTip("Print");
    FontBtn = ToolBar1->addAction("Font");
    FontBtn->setToolTip("Font");
    connect(SaveBtn, &QAction::triggered, this, &TReportFrm::SaveBtnClick);
    connect(PrintBtn, &QAction::triggered, this, &TReportFrm::PrintBtnClick);
    connect(FontBtn, &QAction::triggered, this, &TReportFrm::FontBtnClick);
    layout->addWidget(ToolBar1);
    ReportMemo = new QTextEdit(this);
    QFont font("Courier New");
    font.setPixelSize(13);
    ReportMemo->setFont(font);
    ReportMemo->setLineWrapMode(QTextEdit::NoWrap);
    ReportMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReportMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(ReportMemo);
    // The buffer may lack its NUL: never read past its capacity.
    if (buffer_ && capacity_ > 0)
        ReportMemo->setPlainText(
            QString::fromStdString(Cp1252ToUtf8(BoundedText(buffer_, static_cast<size_t>(capacity_)))));
}

std::string TReportFrm::SavedText(const QString& plain) {
    if (plain.isEmpty()) return {};
    QString text = plain;
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    if (text.endsWith('\n')) lines.removeLast();
    std::string out;
    for (const QString& line : lines) out += Utf8ToCp1252(line.toStdString()) + "\r\n";
    return out;
}

void TReportFrm::SaveBtnClick() {
    if (!buffer_ || capacity_ <= 0) return;
    CopyToField(buffer_, static_cast<size_t>(capacity_), SavedText(ReportMemo->toPlainText()));
}

void TReportFrm::PrintBtnClick() {
    PrintWithDialog(prompts, this, "The comments", [this](QPrinter& printer) {
        printer.setDocName(QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss"));
        ReportMemo->print(&printer);
        return printer.printerState() != QPrinter::Error;
    });
}

void TReportFrm::FontBtnClick() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ReportMemo->currentFont(), this);
    if (ok) ReportMemo->setCurrentFont(font);
}
