#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/Host.h"

// A clock that moves only when told to, or when somebody sleeps on it.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double start = 46204.375 /* 2026-07-01 09:00 */) : start_(start) {}
    double Now() override { return start_ + static_cast<double>(tick_) / 86400000.0; }
    int64_t TickMs() override { return tick_; }
    void SleepMs(int ms) override { tick_ += ms > 0 ? ms : 0; }
    void Advance(int64_t ms) { tick_ += ms; }

private:
    double start_;
    int64_t tick_ = 0;
};

struct ShownMessage {
    std::string Text, Caption;
    MsgButtons Buttons;
    MsgIcon Icon;
};

// A host for tests: answers prompts from a queue, records every text it was shown, and fails the
// test on a prompt that was not scripted. A message with only an OK button needs no answer. Host is a
// virtual base, so that a scripted host can be the Host part of the windows' scripted prompts.
class ScriptedHost : public virtual Host {
public:
    ScriptedHost() : clock_(&virtualClock) {}
    // Where an unscripted prompt is reported: a failed test in the test programs (sim/GTestReport),
    // a stop elsewhere.
    static void (*ReportUnexpected)(const std::string& what);
    explicit ScriptedHost(Clock& clock) : clock_(&clock) {}

    // Answers, in the order the prompts will come.
    void Answer(int result) { answers_.push_back(result); }
    void AnswerInput(bool ok, const std::string& value) { inputs_.push_back({ok, value}); }
    bool AllAnswersUsed() const { return answers_.empty() && inputs_.empty(); }

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override { busyDepth += busy ? 1 : -1; }
    void SetProgressRange(int min, int max) override {
        progressMin = min;
        progressMax = max;
    }
    void SetProgressPosition(int pos) override { progressPositions.push_back(pos); }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    Clock& GetClock() override { return *clock_; }

    std::vector<ShownMessage> messages;
    std::vector<std::string> prompts;  // captions and prompts of InputQuery
    std::vector<std::string> statusTexts;
    std::vector<int> progressPositions;
    int progressMin = 0, progressMax = 0;
    int busyDepth = 0;
    int processMessagesCalls = 0;
    // Runs inside ProcessMessages: where a test presses Cancel or moves the clock.
    std::function<void()> onProcessMessages;
    VirtualClock virtualClock;

private:
    Clock* clock_;
    std::deque<int> answers_;
    std::deque<std::pair<bool, std::string>> inputs_;
};
