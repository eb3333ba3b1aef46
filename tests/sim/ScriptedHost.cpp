#include "sim/ScriptedHost.h"

#include <gtest/gtest.h>

int ScriptedHost::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    messages.push_back({text, caption, buttons, icon});
    if (!answers_.empty()) {
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    if (buttons == MsgButtons::Ok) return IdOk;
    ADD_FAILURE() << "unexpected prompt: [" << caption << "] " << text;
    return IdCancel;
}

bool ScriptedHost::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    prompts.push_back(caption + ": " + prompt);
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected input prompt: [" << caption << "] " << prompt;
        return false;
    }
    auto [ok, text] = inputs_.front();
    inputs_.pop_front();
    if (ok) value = text;
    return ok;
}

void ScriptedHost::ProcessMessages() {
    ++processMessagesCalls;
    if (onProcessMessages) onProcessMessages();
}
