#include "calibrate/forms/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace calib {

QString QtFilterList(const QString& filter) {
    QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i].section('(', 0, 0).trimmed() + " (" + patterns + ")";
    }
    return out.join(";;");
}

QString QtFilterAt(const QString& filter, int index) {
    QStringList list = QtFilterList(filter).split(";;");
    return index >= 1 && index <= list.size() ? list[index - 1] : QString();
}

int QtPrompts::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent_);
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption));
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    box.setIcon(icons[int(icon)]);
    struct Pair {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Pair> pairs;
    switch (buttons) {
        case MsgButtons::Ok: pairs = {{QMessageBox::Ok, IdOk}}; break;
        case MsgButtons::OkCancel: pairs = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}}; break;
        case MsgButtons::YesNo: pairs = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}}; break;
        case MsgButtons::YesNoCancel:
            pairs = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
            break;
        case MsgButtons::RetryCancel: pairs = {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}}; break;
        case MsgButtons::AbortRetryIgnore:
            pairs = {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
            break;
    }
    QMessageBox::StandardButtons set;
    for (auto& p : pairs) set |= p.button;
    box.setStandardButtons(set);
    auto chosen = QMessageBox::StandardButton(box.exec());
    for (auto& p : pairs)
        if (p.button == chosen) return p.result;
    return IdCancel;
}

bool QtPrompts::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    bool ok = false;
    QString answer = QInputDialog::getText(parent_, QString::fromStdString(caption), QString::fromStdString(prompt),
                                           QLineEdit::Normal, QString::fromStdString(value), &ok);
    if (ok) value = answer.toStdString();
    return ok;
}

void QtPrompts::ProcessMessages() { QApplication::processEvents(); }

void QtPrompts::SetBusyCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool QtPrompts::OpenFile(FileChoice& c) {
    QString selected = QtFilterAt(c.filter, c.filterIndex);
    QString start = c.fileName.isEmpty() ? c.folder : c.folder + "/" + c.fileName;
    QString name = QFileDialog::getOpenFileName(parent_, QString(), start, QtFilterList(c.filter), &selected);
    if (name.isEmpty()) return false;
    c.fileName = name;
    return true;
}

bool QtPrompts::SaveFile(FileChoice& c) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(c.folder);
    dialog.setNameFilters(QtFilterList(c.filter).split(";;"));
    dialog.selectNameFilter(QtFilterAt(c.filter, c.filterIndex));
    dialog.setDefaultSuffix(c.defaultExt);
    // The default extension follows the chosen type, as the form's type-change handler does.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& f) {
        QStringList list = QtFilterList(c.filter).split(";;");
        c.filterIndex = int(list.indexOf(f)) + 1;
        dialog.setDefaultSuffix(c.filterIndex == 1 ? "RTF" : "TXT");
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    c.fileName = dialog.selectedFiles().first();
    return true;
}

bool QtPrompts::PrintSetup(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::ChooseFont(QFont& font) {
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, font, parent_);
    if (ok) font = chosen;
    return ok;
}

}  // namespace calib
