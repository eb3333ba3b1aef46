#include "platform/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "base/FileKind.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// One Qt filter per type of "label|patterns|label|patterns".
QStringList FilterEntries(const QString& filter) {
    const QStringList parts = filter.split('|');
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
    return out;
}

// What an open dialog answers when its proposal is accepted as shown: the full path.
QString FullPath(const QString& folder, const QString& file) {
    return QDir::cleanPath(QDir(folder).absoluteFilePath(file));
}

bool Utf8(const std::string& bytes) { return Q(bytes).toStdString() == bytes; }

// A prompt wide enough to read, with its caption repeated in bold above the text: a title bar
// may cut it short, and it often holds the question's subject.
constexpr int kPromptWidth = 380;

QString Headed(const std::string& caption, const std::string& text) {
    const QString body = Q(text).toHtmlEscaped().replace('\n', "<br>");
    if (caption.empty()) return body;
    return "<b>" + Q(caption).toHtmlEscaped() + "</b><br><br>" + body;
}

// Why a PDF cannot go to this name, as a save says it. Empty for a file or a name still free.
std::string NotAFileToPrintTo(const QString& file) {
    const FileLook look = LookAtFile(QFile::encodeName(file).toStdString());
    if (look.kind == FileKind::Missing || look.kind == FileKind::DanglingLink) return {};
    return CannotSaveText(file.toStdString(), look.kind);
}

void RefusePrintTo(Prompts& prompts, const std::string& refusal) {
    prompts.MessageBox(refusal, "Print", MsgButtons::Ok, MsgIcon::Error);
}

// Qt's print dialog opens the name typed for the PDF when Print is pressed, to see that it can be
// written: a FIFO would hold it there for good. The name is looked at first, when the button box
// reports the click, which it does before it accepts; a refused name keeps the dialog open for
// another.
void LookAtTheNameBeforeQtOpensIt(QPrintDialog& dialog, Prompts& prompts) {
    auto* file = dialog.findChild<QLineEdit*>("filename");
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!file || !buttons) return;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [file, buttons, &prompts](QAbstractButton* button) {
        // Qt looks at the name only when printing to a file, the one time its field is enabled.
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole || !file->isEnabled()) return;
        const std::string refusal = NotAFileToPrintTo(file->text());
        if (refusal.empty()) return;
        RefusePrintTo(prompts, refusal);
        // The box accepts right after this click: not this time.
        buttons->blockSignals(true);
        QTimer::singleShot(0, buttons, [buttons] { buttons->blockSignals(false); });
    });
}

// A title bar is never blank: without a caption it names the program by its title, as the
// application's own boxes do.
QString Title(const std::string& caption) {
    if (!caption.empty()) return Q(caption);
    return ProgramTitle().empty() ? QApplication::applicationName() : Q(ProgramTitle());
}
}  // namespace

QString QtFilterList(const QString& filter) { return FilterEntries(filter).join(";;"); }

QString QtFilterAt(const QString& filter, int index) {
    const QStringList list = FilterEntries(filter);
    return index >= 1 && index <= list.size() ? list[index - 1] : QString();
}

QString QtFilter(const std::string& filter) { return QtFilterList(Q(filter)); }

QString DefaultExtAt(const QString& filter, int index, const QString& fallback) {
    const QStringList parts = filter.split('|');
    const int at = 2 * (index - 1) + 1;
    if (index < 1 || at >= parts.size()) return fallback;
    const QString first = parts[at].section(';', 0, 0).trimmed();
    const QString ext = first.startsWith("*.") ? first.mid(2) : QString();
    if (ext.isEmpty() || ext.contains('*') || ext.contains('?')) return fallback;
    return ext;
}

bool DialogCanShowFolder(const std::string& folder) {
    return !folder.empty() && Utf8(folder) && QFileInfo(Q(folder)).isDir();
}

int DismissedResult(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return IdOk;
    // A question dismissed is not a yes: a caller that asks "quit without saving?" must not quit.
    case MsgButtons::YesNo: return IdNo;
    case MsgButtons::AbortRetryIgnore: return IdAbort;
    default: return IdCancel;
    }
}

bool Prompts::OpenFile(const std::string& folder, const std::string& filter, std::string& name) {
    FileChoice choice{Q(folder), Q(name), Q(filter), QString()};
    const QString shown = FullPath(choice.folder, choice.fileName);
    if (!OpenFile(choice)) return false;
    // A name that is not UTF-8 reaches the dialog with U+FFFD in place of some bytes, and would come
    // back naming no file: the proposal accepted as shown is the file proposed, byte for byte.
    if (!name.empty() && (!Utf8(folder) || !Utf8(name)) && FullPath(QString(), choice.fileName) == shown) {
        if (name.front() != '/') name = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name;
        return true;
    }
    name = choice.fileName.toStdString();
    return true;
}

bool Prompts::ChoosePrinter(QPrinter& printer) {
    if (!PrintSetup(printer)) return false;
    if (printer.outputFormat() != QPrinter::PdfFormat) return true;
    const std::string refusal = NotAFileToPrintTo(printer.outputFileName());
    if (refusal.empty()) return true;
    RefusePrintTo(*this, refusal);
    return false;
}

bool Prompts::SaveFile(const std::string& folder, const std::string& filter, const std::string& defaultExt,
                       std::string& name) {
    FileChoice choice{Q(folder), Q(name), Q(filter), Q(defaultExt)};
    if (!SaveFile(choice)) return false;
    name = choice.fileName.toStdString();
    return true;
}

int QtPrompts::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(Title(caption));
    box.setTextFormat(Qt::RichText);
    box.setText(Headed(caption, text));

    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    struct B {
        QMessageBox::StandardButton Qt;
        int Id;
    };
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
    // A warning with three answers defaults to the one that changes nothing.
    if (buttons == MsgButtons::YesNoCancel && icon == MsgIcon::Warning) box.setDefaultButton(QMessageBox::Cancel);
    // QMessageBox keeps no minimum width of its own: a spacer in its grid gives one (added last, as
    // setting the icon or the buttons lays the grid out anew).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kPromptWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                      0, 1, grid->columnCount());
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const B& b : list)
        if (b.Qt == pressed) return b.Id;
    return DismissedResult(buttons);
}

bool QtPrompts::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(Title(caption));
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

void QtPrompts::SetBusyCursor(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

bool QtPrompts::OpenFile(FileChoice& c) {
    const QString start = c.fileName.isEmpty() ? c.folder : QDir(c.folder).filePath(c.fileName);
    QFileDialog dialog(parent_, "Open", start, QtFilterList(c.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A proposal the dialog cannot find under the name it shows (one that is not UTF-8) can still be
    // accepted as it stands: the caller opens the file it proposed, or says why it cannot.
    const bool unseen = !c.fileName.isEmpty() && !QFileInfo::exists(start);
    dialog.setFileMode(unseen ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (const QString selected = QtFilterAt(c.filter, c.filterIndex); !selected.isEmpty())
        dialog.selectNameFilter(selected);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const int index = int(FilterEntries(c.filter).indexOf(dialog.selectedNameFilter()));
    if (index >= 0) c.filterIndex = index + 1;
    c.fileName = dialog.selectedFiles().first();
    return true;
}

bool QtPrompts::SaveFile(FileChoice& c) {
    QFileDialog dialog(parent_, "Save as", c.folder, QtFilterList(c.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList types = FilterEntries(c.filter);
    if (const QString selected = QtFilterAt(c.filter, c.filterIndex); !selected.isEmpty())
        dialog.selectNameFilter(selected);
    dialog.setDefaultSuffix(c.defaultExt);
    // The default extension follows the chosen type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& f) {
        c.filterIndex = int(types.indexOf(f)) + 1;
        dialog.setDefaultSuffix(DefaultExtAt(c.filter, c.filterIndex, c.defaultExt));
    });
    if (!c.fileName.isEmpty()) dialog.selectFile(c.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    c.fileName = dialog.selectedFiles().first();
    return true;
}

bool QtPrompts::SelectFolder(const std::string& start, std::string& folder) {
    const QString chosen = QFileDialog::getSaveFileName(parent_, "Select a new directory", Q(start), QString(), nullptr,
                                                        QFileDialog::ShowDirsOnly | QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return false;
    folder = chosen.toStdString();
    return true;
}

bool QtPrompts::PrintSetup(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    const DialogsOver over(*this, &dialog);
    LookAtTheNameBeforeQtOpensIt(dialog, *this);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::ChooseFont(QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent_);
    if (ok) font = chosen;
    return ok;
}
