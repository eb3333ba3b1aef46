#include "sim/ScriptedHost.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Outside a test (benchmarks, tools) an unscripted prompt is a broken script: stop loudly.
void StopOnUnexpected(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}
}  // namespace

void (*ScriptedHost::ReportUnexpected)(const std::string& what) = StopOnUnexpected;

int ScriptedHost::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
    messages.push_back({text, caption, buttons, icon});
    if (!answers_.empty()) {
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    if (buttons == MsgButtons::Ok) return IdOk;
    ReportUnexpected("unexpected prompt: [" + caption + "] " + text);
    return IdCancel;
}

bool ScriptedHost::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    prompts.push_back(caption + ": " + prompt);
    if (inputs_.empty()) {
        ReportUnexpected("unexpected input prompt: [" + caption + "] " + prompt);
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
