#include "app/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QString QtFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The description may carry its own pattern list in brackets; Qt shows the patterns once, so
        // the brackets give way to the real list.
        QString label = parts[i].trimmed();
        if (label.endsWith(')') && label.lastIndexOf('(') > 0) label = label.left(label.lastIndexOf('(')).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << label + " (" + patterns + ")";
    }
    return out.join(";;");
}

namespace {
// A prompt wide enough to read, with its caption repeated in bold above the text: a title bar
// may cut it short, and it often holds the question's subject.
constexpr int kPromptWidth = 380;

QString Headed(const std::string& caption, const std::string& text) {
    const QString body = Q(text).toHtmlEscaped().replace('\n', "<br>");
    if (caption.empty()) return body;
    return "<b>" + Q(caption).toHtmlEscaped() + "</b><br><br>" + body;
}
}  // namespace

int QtPrompts::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(Q(caption));
    box.setTextFormat(Qt::RichText);
    box.setText(Headed(caption, text));

    switch (icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
    }
    struct B { QMessageBox::StandardButton Qt; int Id; };
    std::vector<B> list;
    switch (buttons) {
        case MsgButtons::Ok: list = {{QMessageBox::Ok, IdOk}}; break;
        case MsgButtons::OkCancel: list = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}}; break;
        case MsgButtons::YesNo: list = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}}; break;
        case MsgButtons::YesNoCancel:
            list = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
            break;
        case MsgButtons::RetryCancel: list = {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}}; break;
        case MsgButtons::AbortRetryIgnore:
            list = {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
            break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : list) set |= b.Qt;
    box.setStandardButtons(set);
    // A question whose "No" is the safe answer defaults to it.
    if (buttons == MsgButtons::YesNo && icon == MsgIcon::Warning) box.setDefaultButton(QMessageBox::No);
    // QMessageBox keeps no minimum width of its own: a spacer in its grid gives one (added last, as
    // setting the icon or the buttons lays the grid out anew).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kPromptWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const B& b : list)
        if (b.Qt == pressed) return b.Id;
    return buttons == MsgButtons::Ok ? IdOk : IdCancel;
}

bool QtPrompts::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Headed(caption, prompt));
    dialog.setTextValue(Q(value));
    // The dialog's layout fixes its size from its contents: the label carries the width.
    if (auto* label = dialog.findChild<QLabel*>()) {
        label->setTextFormat(Qt::RichText);
        label->setMinimumWidth(kPromptWidth);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue().toStdString();
    return true;
}

void QtPrompts::ProcessMessages() { QApplication::processEvents(); }

bool QtPrompts::OpenFile(const std::string& folder, const std::string& filter, std::string& name) {
    const QString start = name.empty() ? Q(folder) : QDir(Q(folder)).filePath(Q(name));
    const QString chosen = QFileDialog::getOpenFileName(parent_, "Open", start, QtFilter(filter));
    if (chosen.isEmpty()) return false;
    name = chosen.toStdString();
    return true;
}

bool QtPrompts::SaveFile(const std::string& folder, const std::string& filter, const std::string& defaultExt,
                         std::string& name) {
    QFileDialog dialog(parent_, "Save as", Q(folder), QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Q(defaultExt));
    if (!name.empty()) dialog.selectFile(Q(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = dialog.selectedFiles().first().toStdString();
    return true;
}

bool QtPrompts::SelectFolder(const std::string& start, std::string& folder) {
    const QString chosen = QFileDialog::getSaveFileName(parent_, "Select a new directory", Q(start), QString(),
                                                        nullptr, QFileDialog::ShowDirsOnly | QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return false;
    folder = chosen.toStdString();
    return true;
}
