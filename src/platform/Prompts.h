#pragma once
#include <QFont>
#include <QString>
#include <string>

#include "base/Host.h"

class QPrinter;
class QWidget;

// Every question a window asks: message boxes and inputs (Host), and the file, folder, print and font
// dialogs. Both programs use real dialogs; tests script the answers. Host is a virtual base so that a
// scripted host can serve as the Host part of a scripted Prompts.
class Prompts : public virtual Host {
public:
    struct FileChoice {
        QString folder, fileName, filter, defaultExt;
        int filterIndex = 1;  // 1-based, as the filter text lists them
    };
    // fileName on entry is the proposed name, on OK the chosen full path; filterIndex the chosen type.
    virtual bool OpenFile(FileChoice& choice) = 0;
    virtual bool SaveFile(FileChoice& choice) = 0;
    // A folder that may not exist yet; the caller creates it.
    virtual bool SelectFolder(const std::string& start, std::string& folder) = 0;
    // The print dialog alone: Print commands ask ChoosePrinter. Qt's dialog here refuses a PDF name
    // that holds no file, as ChoosePrinter does, before Qt opens it.
    virtual bool PrintSetup(QPrinter& printer) = 0;
    virtual bool ChooseFont(QFont& font) = 0;
    // The window the dialogs open over (none: the application's).
    virtual QWidget* DialogParent() const { return nullptr; }
    virtual void SetDialogParent(QWidget*) {}

    // The same with names as the file system's bytes. name: on entry the proposed file (may be
    // empty), on OK the chosen one; a proposal accepted as shown comes back as its own bytes, also
    // when they are not UTF-8 and the dialog could show them only in part.
    bool OpenFile(const std::string& folder, const std::string& filter, std::string& name);
    bool SaveFile(const std::string& folder, const std::string& filter, const std::string& defaultExt,
                  std::string& name);

    // What every Print of both programs asks: the print dialog, then the PDF's name looked at once
    // more just before the print opens it, since the name may have changed since the dialog. A name
    // that holds no file (a FIFO, a device, a folder or a link to one) is refused in a save's words:
    // a FIFO would hold the print in its open for good, a device would take the pages without a
    // word. False when cancelled or refused.
    bool ChoosePrinter(QPrinter& printer);
};

// The file and folder choices, under the name the main window of Zelmo knows them by.
using FileDialogs = Prompts;

// The prompts as real dialogs over a parent window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    QWidget* DialogParent() const override { return parent_; }
    void SetDialogParent(QWidget* parent) override { parent_ = parent; }

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void ProcessMessages() override;
    // The hourglass nests: it goes when the last of the calls that showed it ends.
    void SetBusyCursor(bool busy) override;
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return SystemClock::Instance(); }

    using Prompts::OpenFile;
    using Prompts::SaveFile;
    bool OpenFile(FileChoice& choice) override;
    bool SaveFile(FileChoice& choice) override;
    bool SelectFolder(const std::string& start, std::string& folder) override;
    bool PrintSetup(QPrinter& printer) override;
    bool ChooseFont(QFont& font) override;

private:
    QWidget* parent_;
    int busyDepth_ = 0;
};

// Whether an open or save dialog can show this folder (bytes): one that is gone, is no folder, or
// whose name is not UTF-8 cannot be entered, and the dialog would start in another folder instead.
bool DialogCanShowFolder(const std::string& folder);

// The dialogs over the window that asks, for as long as it asks: shared prompts open over the main
// window, under a window that stays on top.
class DialogsOver {
public:
    DialogsOver(Prompts& prompts, QWidget* window) : prompts_(prompts), before_(prompts.DialogParent()) {
        if (window) prompts_.SetDialogParent(window);
    }
    ~DialogsOver() { prompts_.SetDialogParent(before_); }
    DialogsOver(const DialogsOver&) = delete;
    DialogsOver& operator=(const DialogsOver&) = delete;

private:
    Prompts& prompts_;
    QWidget* before_;
};

// The answer of a message box closed without a button: what Escape would have pressed.
int DismissedResult(MsgButtons buttons);

// "Text (*.txt)|*.txt|All (*.*)|*.*" as a Qt filter list; the type by 1-based index (empty when out of range).
QString QtFilterList(const QString& filter);
QString QtFilterAt(const QString& filter, int index);
QString QtFilter(const std::string& filter);
// The extension a save takes for the type at index: its first pattern's, or fallback for a pattern
// such as "*.*" that names none.
QString DefaultExtAt(const QString& filter, int index, const QString& fallback);
