#include "ScriptedPrompts.h"

#include <QDir>
#include <QPrinter>
#include <gtest/gtest.h>

std::vector<std::string> ScriptedPrompts::Texts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& m : messages) texts.push_back(m.Text);
    return texts;
}

bool ScriptedPrompts::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    proposals.push_back(value);
    return ScriptedHost::InputQuery(caption, prompt, value);
}

std::optional<std::string> ScriptedPrompts::Next(const char* kind, const std::string& folder, const std::string& filter,
                                                 const std::string& proposed, std::deque<QString>* own) {
    fileDialogs.push_back({kind, folder, filter, proposed});
    if (onFileDialog) onFileDialog();
    if (own && !own->empty()) {
        const QString answer = own->front();
        own->pop_front();
        if (answer.isEmpty()) return std::nullopt;
        return answer.toStdString();
    }
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected " << kind << " dialog";
        return std::nullopt;
    }
    auto answer = std::move(files_.front());
    files_.pop_front();
    return answer;
}

bool ScriptedPrompts::Take(const char* kind, std::deque<QString>& own, std::vector<FileChoice>& asked,
                           FileChoice& choice) {
    asked.push_back(choice);
    const auto answer =
        Next(kind, choice.folder.toStdString(), choice.filter.toStdString(), choice.fileName.toStdString(), &own);
    if (!answer) return false;
    choice.fileName = *answer == kAsProposed ? QDir::cleanPath(QDir(choice.folder).absoluteFilePath(choice.fileName))
                                             : QString::fromStdString(*answer);
    return true;
}

bool ScriptedPrompts::SelectFolder(const std::string& start, std::string& folder) {
    const auto answer = Next("folder", start, "", folder);
    if (!answer) return false;
    folder = *answer;
    return true;
}

int ScriptedPrompts::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    shownOver.push_back({"message", dialogParent_});
    return ScriptedHost::MessageBox(text, caption, buttons, icon);
}

bool ScriptedPrompts::PrintSetup(QPrinter& printer) {
    shownOver.push_back({"print", dialogParent_});
    if (printTo.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printTo);
    return true;
}

bool ScriptedPrompts::ChooseFont(QFont& font) {
    font = QFont("DejaVu Sans", 15);
    return true;
}
