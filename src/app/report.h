#pragma once
#include <QDialog>
#include <string>

class Prompts;
class QTextEdit;
class QToolBar;
class QAction;

// "Report": a small rich-text editor over an 8-bit text buffer of fixed capacity (the survey's
// comment). Saving writes the plain text back, cut to fit with its NUL.
class TReportFrm : public QDialog {
    Q_OBJECT
public:
    TReportFrm(QWidget* owner, int capacity, char* buffer);

    QTextEdit* ReportMemo = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction *SaveBtn = nullptr, *PrintBtn = nullptr, *FontBtn = nullptr;
    // The print dialog; real dialogs over the window when null.
    Prompts* prompts = nullptr;

    // The editor's text as saved: lines ended by CR LF, 8-bit.
    static std::string SavedText(const QString& plain);

public slots:
    void SaveBtnClick();
    void PrintBtnClick();
    void FontBtnClick();

private:
    int capacity_;
    char* buffer_;
};
