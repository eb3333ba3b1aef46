#include "link/Portvirt.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/NumberParse.h"

std::unique_ptr<TPortVirt> LinkPort;

namespace {
constexpr char kPrompt[] = ":>";
constexpr int kSyncPauseMs = kSyncAttemptMs - kSyncReadMs;
constexpr int kIdentLineMax = 40;
constexpr int kIdentByteMs = 15000;
constexpr int kSetCmdWakeUps = 82;
constexpr int kSetCmdNoEcho = 78;
constexpr int kSetCmdAttempts = 6;
}  // namespace

int AskBluetoothPort(Host& host, int portNum) {
    if (portNum > 98) portNum = 1;
    const int entry = portNum;
    for (;;) {
        std::string value = std::to_string(portNum);
        if (!host.InputQuery("Enter bluetooth outgoing port number", "value (1..98) :", value)) {
            // Cancel keeps a port that works rather than trapping the user in the question.
            if (portNum < 1 || portNum > 98) portNum = entry;
            return portNum;
        }
        portNum = TextToIntDef(value, 1);
        if (portNum >= 1 && portNum <= 98) return portNum;
    }
}

TPortVirt::TPortVirt(Host& h) : host(h) {}

bool TPortVirt::ShowOpenFailure(int port) {
    OpenFailureInfo failure = LastOpenFailure;
    // Open failed without a word of why: still a failure to tell.
    if (failure.Reason == OpenFailure::None) failure.Reason = OpenFailure::Other;
    const std::string text = OpenFailureMessage(port, failure);
    if (text.empty()) return false;
    host.MessageBox(text, "Communication", MsgButtons::Ok, MsgIcon::Error);
    return true;
}

TPortVirt::~TPortVirt() = default;

void TPortVirt::WaitSeconds(int s) { clock().SleepMs(s * 1000); }

// A device that fails at once (an unplugged adapter) returns before the poll time is up; the
// rest is slept, so the waits built on this never spin a core.
int TPortVirt::PollByte(int ms) {
    ms = std::clamp(ms, 0, kPollMs);
    const int64_t before = clock().TickMs();
    const int b = ReadByteTimed(ms);
    if (b < 0) {
        const int64_t spent = clock().TickMs() - before;
        if (spent >= 0 && spent < ms) clock().SleepMs(static_cast<int>(ms - spent));
    }
    return b;
}

void TPortVirt::MessagesWhileReading() {
    const int64_t now = clock().TickMs();
    if (now - lastMessagesMs_ < kPollMs) return;
    lastMessagesMs_ = now;
    host.ProcessMessages();
}

int TPortVirt::ReadByteWithin(int timeoutMs) {
    const int64_t deadline = clock().TickMs() + std::max(timeoutMs, 0);
    for (;;) {
        if (GetState() <= 0) return -1;
        // A byte already there is taken even when the time is up.
        const int64_t left = std::max<int64_t>(deadline - clock().TickMs(), 0);
        const int b = PollByte(static_cast<int>(std::min<int64_t>(left, kPollMs)));
        if (b >= 0) {
            MessagesWhileReading();
            return b;
        }
        if (clock().TickMs() >= deadline) return -1;
        lastMessagesMs_ = clock().TickMs();
        host.ProcessMessages();
    }
}

namespace {
// Sleeps between tries of something the device has not done yet: short at first, so a byte that
// leaves at once costs nothing, then kPollMs, so a device that never takes it costs no processor.
class Backoff {
public:
    int Next() {
        const int ms = next_;
        next_ = std::min(next_ * 2, kPollMs);
        return ms;
    }

private:
    int next_ = 1;
};
}  // namespace

// Short blocking reads with message processing between them: no busy spin, and a Close from a
// Cancel button ends the wait.
int TPortVirt::GetComBy(int64_t deadline) {
    while (GetState() > 0) {
        host.ProcessMessages();
        if (GetState() <= 0) break;
        const int b = PollByte();
        if (b >= 0) return b;
        if (clock().TickMs() >= deadline) throw Exception("Time out Getcom");
    }
    throw Exception("Port err. Getcom");
}

int TPortVirt::GetCom() { return GetComBy(clock().TickMs() + kGetComTimeoutMs); }

void TPortVirt::WriteUntilTaken(uint8_t b, const char* closedMessage) {
    const int64_t start = clock().TickMs();
    Backoff backoff;
    for (;;) {
        if (GetState() <= 0) throw Exception(closedMessage);
        host.ProcessMessages();
        if (GetState() <= 0) throw Exception(closedMessage);
        if (WriteByte(b) != -1) return;
        if (clock().TickMs() - start >= kPutComTimeoutMs) throw Exception("Time out putcom");
        clock().SleepMs(backoff.Next());
    }
}

void TPortVirt::PutCom(uint8_t b) {
    WriteUntilTaken(b, "Port err. putcom");
    const int64_t start = clock().TickMs();
    Backoff backoff;
    while (GetState() > 0) {
        host.ProcessMessages();
        if (GetState() <= 0) break;
        if (GetTxCount() == 0) {
            if (WriteDelay != 0) clock().SleepMs(WriteDelay);
            return;
        }
        if (clock().TickMs() - start >= kPutComTimeoutMs) throw Exception("Time out putcom");
        clock().SleepMs(backoff.Next());
    }
    throw Exception("Port err.");
}

// The time-out holds per byte, and the block as a whole has a deadline, so an instrument that
// trickles bytes cannot stretch it.
int TPortVirt::ReadBlock(uint8_t* buf, int n, int timeoutMs) {
    return ReadBlockBy(buf, n, timeoutMs, BlockDeadline(n, timeoutMs));
}

int TPortVirt::ReadBlockBy(uint8_t* buf, int n, int byteTimeoutMs, int64_t deadline) {
    int i = 0;
    for (; i < n; ++i) {
        if (GetState() <= 0) throw Exception("Port err. Getcom");
        const int64_t left = deadline - clock().TickMs();
        const int b = ReadByteWithin(static_cast<int>(std::clamp<int64_t>(left, 0, byteTimeoutMs)));
        if (b == -1) break;
        buf[i] = static_cast<uint8_t>(b);
    }
    return i;
}

void TPortVirt::GetBlock(uint8_t* buf, int n) {
    const int64_t deadline = BlockDeadline(n, kGetComTimeoutMs);
    for (int i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(GetComBy(deadline));
}

bool TPortVirt::GetString(std::string& out, int maxChars, int timeoutMs) {
    if (GetState() < 1) throw Exception("Port err. getstring");
    out.clear();
    const int64_t deadline = BlockDeadline(maxChars, timeoutMs);
    int remaining = maxChars;
    for (;;) {
        const int64_t left = deadline - clock().TickMs();
        const int b = ReadByteWithin(static_cast<int>(std::clamp<int64_t>(left, 0, timeoutMs)));
        if (b < 0) {
            out.clear();
            return false;
        }
        --remaining;
        if (b != 10 && b != 13) out.push_back(static_cast<char>(b));
        if (b == 10 || remaining <= 0) return true;
    }
}

// Ends false after its time-out (a time-out is no success), and keeps only as many bytes as the
// text is long, so a chattering instrument cannot grow it.
// The time-out and the Cancel are tested after every byte as well: an instrument that chatters
// without ever sending the text must not hold the wait for good.
bool TPortVirt::WaitFor(const std::string& text) {
    std::string acc;
    const int64_t start = clock().TickMs();
    for (;;) {
        const int b = GetState() > 0 ? PollByte() : -1;
        if (b >= 0) {
            acc.push_back(static_cast<char>(b));
            if (acc.size() > text.size()) acc.erase(0, acc.size() - text.size());
            if (acc == text) return true;
        }
        host.ProcessMessages();
        if (GetState() <= 0) return WaitForClosed();
        if (clock().TickMs() - start > kWaitForTimeoutMs) return false;
    }
}

bool TPortVirt::WaitPrompt() { return WaitFor(kPrompt); }

bool TPortVirt::PromptCmd(uint8_t cmd, int timeoutMs) {
    if (!WaitPrompt()) return false;
    return SetCmd(cmd, timeoutMs);
}

bool TPortVirt::SetCmd(uint8_t cmd, int timeoutMs) {
    BusyCursor busy(host);
    if (GetState() <= 0) throw Exception("Port err. Setcmd");
    ClearRx();
    int misses = 0;
    for (;;) {
        PutCom(kWakeUpByte);
        if (ReadByteWithin(timeoutMs) == kWakeUpByte) break;
        if (++misses == kSetCmdWakeUps) break;
    }
    ClearTx();
    if (misses >= kSetCmdNoEcho) return false;

    int rc = -1;
    for (int attempt = 0; attempt < kSetCmdAttempts; ++attempt) {
        ClearRx();
        WriteUntilTaken(cmd, "Port err. Setcmd");
        clock().SleepMs(10);
        WriteUntilTaken(static_cast<uint8_t>(cmd ^ 0xFF), "Port err. Setcmd");
        rc = ReadByteWithin(timeoutMs);
        host.ProcessMessages();
        if (rc != 0xFF && rc != -1) break;
    }
    // A time-out is -1, whose low byte would pass for the echo of command 0xFF.
    if (rc < 0 || (rc & 0xFF) != cmd) return false;
    clock().SleepMs(20);
    return true;
}

std::string AttemptsText(int attempt, int attempts, int64_t msLeft) {
    const int64_t seconds = (std::max<int64_t>(msLeft, 0) + 999) / 1000;
    return "attempt " + std::to_string(attempt) + " / " + std::to_string(attempts) + ", at most " +
           std::to_string(seconds) + " s left";
}

std::string SyncAttemptText(int attempt, int attempts, int64_t msLeft) {
    return "Synchronization... " + AttemptsText(attempt, attempts, msLeft);
}

bool TPortVirt::Synchronize(std::string& systemName, std::string& speed) {
    for (int attempt = 1;; ++attempt) {
        try {
            if (SyncAttempts)
                SyncAttempts(attempt, kSynchronizeAttempts,
                             static_cast<int64_t>(kSynchronizeAttempts - attempt + 1) * kSyncAttemptMs);
            host.ProcessMessages();
            SyncDrain();
            PutCom(kWakeUpByte);
            clock().SleepMs(kSyncPauseMs);
            const int reply = SyncReadReply();
            if (attempt == 6) SetBaudRate(SyncFastRate());
            if (reply == kWakeUpByte) {
                if (!GetString(speed, kIdentLineMax, kIdentByteMs)) return false;
                return GetString(systemName, kIdentLineMax, kIdentByteMs);
            }
            if (attempt >= kSynchronizeAttempts) break;
        } catch (const Exception&) {
            break;
        }
    }
    // Closed under the attempts: the operator's Cancel, which the caller tells in its own words.
    if (GetState() <= 0) return false;
    host.MessageBox("Unknown Baudrate", ProgramTitle(), MsgButtons::Ok, MsgIcon::None);
    return false;
}
