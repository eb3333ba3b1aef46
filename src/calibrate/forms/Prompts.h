#pragma once
#include <QFont>
#include <QString>
#include <string>

#include "base/Host.h"

class QPrinter;
class QWidget;

namespace calib {

// Every question the calibration windows ask: message boxes and inputs (Host), and the file, print
// and font dialogs. The windows use real dialogs; tests script the answers.
class Prompts : public Host {
public:
    struct FileChoice {
        QString folder, fileName, filter, defaultExt;
        int filterIndex = 1;  // 1-based, as the filter text lists them
    };
    // fileName on entry is the proposed name, on OK the chosen full path.
    virtual bool OpenFile(FileChoice& choice) = 0;
    virtual bool SaveFile(FileChoice& choice) = 0;
    virtual bool PrintSetup(QPrinter& printer) = 0;
    virtual bool ChooseFont(QFont& font) = 0;
};

// The prompts as real dialogs over a parent window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return SystemClock::Instance(); }
    bool OpenFile(FileChoice& choice) override;
    bool SaveFile(FileChoice& choice) override;
    bool PrintSetup(QPrinter& printer) override;
    bool ChooseFont(QFont& font) override;

private:
    QWidget* parent_;
};

// "Text (*.txt)|*.txt|All (*.*)|*.*" as a Qt filter list; the selected one by 1-based index.
QString QtFilterList(const QString& filter);
QString QtFilterAt(const QString& filter, int index);

}  // namespace calib
