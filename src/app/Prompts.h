#pragma once
#include <QWidget>
#include <string>

#include "base/Host.h"

// The file and folder choices of the main window. Names are UTF-8 paths. Tests script them.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // name: on entry the proposed file (may be empty), on OK the chosen one.
    virtual bool OpenFile(const std::string& folder, const std::string& filter, std::string& name) = 0;
    virtual bool SaveFile(const std::string& folder, const std::string& filter, const std::string& defaultExt,
                          std::string& name) = 0;
    // A folder that may not exist yet; the caller creates it.
    virtual bool SelectFolder(const std::string& start, std::string& folder) = 0;
};

// The prompts as real dialogs over a parent window.
class QtPrompts : public Host, public FileDialogs {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return SystemClock::Instance(); }

    bool OpenFile(const std::string& folder, const std::string& filter, std::string& name) override;
    bool SaveFile(const std::string& folder, const std::string& filter, const std::string& defaultExt,
                  std::string& name) override;
    bool SelectFolder(const std::string& start, std::string& folder) override;

private:
    QWidget* parent_;
};

// "Zelmo  (*.zel,*.dvk)|*.zel;*.dvk" as a Qt filter.
QString QtFilter(const std::string& filter);
