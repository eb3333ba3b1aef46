#pragma once
#include <cstdint>
#include <string>

// Time as the lower layers see it; tests replace it with a virtual clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date-time value: days since 1899-12-30, the fraction is the time of day.
    virtual double Now() = 0;
    // A monotonic millisecond counter for time-outs.
    virtual int64_t TickMs() = 0;
    virtual void SleepMs(int ms) = 0;
};

class SystemClock : public Clock {
public:
    double Now() override;
    int64_t TickMs() override;
    void SleepMs(int ms) override;
    static SystemClock& Instance();
};

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Error, Question };
// Message-box results, with the values the commands compare and store.
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

// What the lower layers need from the window that drives them. The main window implements it;
// tests use a scripted one. Texts are UTF-8.
class Host {
public:
    virtual ~Host() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) = 0;
    // A one-line text prompt; false when the user cancelled. value holds the default on entry.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // Lets pending window messages run (a Cancel button among them).
    virtual void ProcessMessages() = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void SetProgressRange(int min, int max) = 0;
    virtual void SetProgressPosition(int pos) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual Clock& GetClock() = 0;
};

// A host without a window: prompts take their default answer, nothing is shown.
class NullHost : public Host {
public:
    int MessageBox(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override;
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    void ProcessMessages() override {}
    void SetBusyCursor(bool) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return SystemClock::Instance(); }
    static NullHost& Instance();
};

// The running program's title, the caption of the messages the lower layers show on their own
// ("Zelmo" until the program sets its own).
const std::string& ProgramTitle();
void SetProgramTitle(const std::string& title);

// The hourglass for the length of a scope.
class BusyCursor {
public:
    explicit BusyCursor(Host& host) : host_(host) { host_.SetBusyCursor(true); }
    ~BusyCursor() { host_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Host& host_;
};
