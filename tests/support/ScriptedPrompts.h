#pragma once
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "sim/ScriptedHost.h"

// The windows' prompts, scripted: message boxes and inputs as ScriptedHost; file and folder choices
// from queues; the print dialog prints to a PDF file, the font dialog picks a fixed font.
class ScriptedPrompts : public ScriptedHost, public Prompts {
public:
    ScriptedPrompts() = default;
    explicit ScriptedPrompts(Clock& clock) : ScriptedHost(clock) {}
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The scripted host part, by the name the calibration tests use.
    ScriptedHost& host = *this;
    int& busy = busyDepth;

    // File answers, in the order the dialogs come; nullopt is Cancel. An open or save dialog takes
    // from its own queue first (empty text is Cancel), then from this one.
    void AnswerFile(std::optional<std::string> name) { files_.push_back(std::move(name)); }
    // The answer of an open or save dialog accepted as it came up: the proposed file in the proposed
    // folder, as the real dialog returns it.
    static inline const std::string kAsProposed = std::string("\0as proposed", 12);
    std::deque<QString> openAnswers, saveAnswers;
    bool FilesUsed() const { return files_.empty() && openAnswers.empty() && saveAnswers.empty(); }

    // What each file dialog was shown, in order; and the open and save dialogs' choices as asked.
    struct Shown {
        std::string Kind, Folder, Filter, Proposed;
    };
    std::vector<Shown> fileDialogs;
    std::vector<FileChoice> openAsked, saveAsked;
    // Runs as each file dialog comes up, before its answer.
    std::function<void()> onFileDialog;
    // The proposed values of the input queries, in order.
    std::vector<std::string> proposals;
    QString printTo;         // empty: the print dialog is cancelled
    Clock* clock = nullptr;  // the host's clock unless set (a pty runs in real time)

    // The texts of the message boxes shown.
    std::vector<std::string> Texts() const;

    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    Clock& GetClock() override { return clock ? *clock : ScriptedHost::GetClock(); }
    using Prompts::OpenFile;
    using Prompts::SaveFile;
    bool OpenFile(FileChoice& choice) override { return Take("open", openAnswers, openAsked, choice); }
    bool SaveFile(FileChoice& choice) override { return Take("save", saveAnswers, saveAsked, choice); }
    bool SelectFolder(const std::string& start, std::string& folder) override;
    bool PrintSetup(QPrinter& printer) override;
    bool ChooseFont(QFont& font) override;
    QWidget* DialogParent() const override { return dialogParent_; }
    void SetDialogParent(QWidget* parent) override { dialogParent_ = parent; }
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;

    // The window each message box and print dialog would have opened over, in the order they came.
    struct Parented {
        std::string Kind;  // "message" or "print"
        QWidget* Parent;
    };
    std::vector<Parented> shownOver;

private:
    QWidget* dialogParent_ = nullptr;
    bool Take(const char* kind, std::deque<QString>& own, std::vector<FileChoice>& asked, FileChoice& choice);
    std::optional<std::string> Next(const char* kind, const std::string& folder, const std::string& filter,
                                    const std::string& proposed, std::deque<QString>* own = nullptr);
    std::deque<std::optional<std::string>> files_;
};

// The shell's actions, recorded instead of run.
class RecordingShell : public Shell {
public:
    bool Open(const QString& target) override {
        if (onOpen) onOpen(target);
        opened << target;
        return true;
    }
    std::function<void(const QString&)> onOpen;  // runs as the shell is asked to open something
    bool Start(const QString& program, const QStringList& = {}) override {
        started << program;
        return true;
    }
    QStringList opened, started;
};
