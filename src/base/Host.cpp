#include "base/Host.h"

#include <chrono>
#include <thread>

#include "base/DateTime.h"

double SystemClock::Now() { return NowDateTime(); }

int64_t SystemClock::TickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

int NullHost::MessageBox(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return IdYes;
    case MsgButtons::RetryCancel: return IdCancel;
    case MsgButtons::AbortRetryIgnore: return IdAbort;
    default: return IdOk;
    }
}

namespace {
std::string& Title() {
    static std::string title = "Zelmo";
    return title;
}
}  // namespace

const std::string& ProgramTitle() { return Title(); }
void SetProgramTitle(const std::string& title) { Title() = title; }

NullHost& NullHost::Instance() {
    static NullHost host;
    return host;
}
