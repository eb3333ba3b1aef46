#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Host.h"
#include "link/OpenFailure.h"

// Port numbers: 1-4 the COM ports of the menu, 99 the USB link, any other 1-98 a Bluetooth COM port.
constexpr int kUsbPortNumber = 99;
inline bool IsMenuComPort(int port) { return port >= 1 && port <= 4; }
inline bool IsBluetoothPort(int port) { return port >= 1 && port <= 98 && !IsMenuComPort(port); }
// The port menu's "BT": asks for the Bluetooth port number until it is 1 to 98 (an answer that is
// no number gives 1). Cancel ends the question, keeping the proposed number when it is in range and
// the number the question started from otherwise. Returns the new port number.
int AskBluetoothPort(Host& host, int portNum);

// Bytes and limits of the link.
constexpr uint8_t kWakeUpByte = 0x40;
constexpr int kGetComTimeoutMs = 300000;
constexpr int kWaitForTimeoutMs = 300000;
// A wait that lets window messages run blocks in the device, woken by the first byte, for at most
// this long between them: the window stays responsive, Cancel and STOP act at once, and an idle
// wait costs next to no processor time.
constexpr int kPollMs = 50;
// What every block and frame read may take beyond its first byte's time-out: a generous multiple
// (ten) of a byte's wire time at the slowest rate the programs use (9600 baud, about 1 ms).
constexpr int kByteAllowanceMs = 10;
// Limits of the waits: a silent instrument ends in a message, never a hang.
constexpr int kPutComTimeoutMs = 10000;
constexpr int kSynchronizeAttempts = 20;
// The input drains give up after this long: an instrument that never stops sending must not hold them.
constexpr int kDrainLimitMs = 5000;
// The wake-up waits this long for its echo.
constexpr int kSyncReadMs = 5000;
// The most one wake-up attempt takes when nothing answers: its pause and its wait for the echo.
constexpr int kSyncAttemptMs = 100 + kSyncReadMs;

// Told before each wake-up attempt: the attempt (from 1), the attempts in all, and the most the
// attempts left may take, in ms. The waits show it, so that a long wake-up says what it waits for.
using SyncProgress = std::function<void(int attempt, int attempts, int64_t msLeft)>;
// How far a bounded wake-up has come, for the wake-ups of both programs: "attempt 3 / 20, at most
// 92 s left" (the time rounded up to whole seconds).
std::string AttemptsText(int attempt, int attempts, int64_t msLeft);
// The status text of a wake-up attempt: "Synchronization... attempt 3 / 20, at most 92 s left".
std::string SyncAttemptText(int attempt, int attempts, int64_t msLeft);

// The abstract link to an instrument. Slot order and return conventions are fixed; both kinds and
// the calibration program's variant follow them. The handshake operations (GetCom, GetString,
// WaitPrompt, SetCmd, PromptCmd, WaitFor, PutCom, ReadBlock, Synchronize, GetBlock) are written
// once here over the primitive slots; the kinds differ only through the protected hooks.
//
// The port reaches its window through `host`: message processing between short blocking reads, the
// connect prompts, the cursor and the clock (sleeps and time-outs).
//
// Synchronize tells SyncAttempts of each attempt; a port closed meanwhile (a Cancel) ends it false
// without a message of its own: whoever closed the port says why.
class TPortVirt {
public:
    explicit TPortVirt(Host& host);
    virtual ~TPortVirt();
    TPortVirt(const TPortVirt&) = delete;
    TPortVirt& operator=(const TPortVirt&) = delete;

    virtual int GetCom();                                                   // 1
    virtual void Close() = 0;                                               // 2
    virtual bool GetString(std::string& out, int maxChars, int timeoutMs);  // 3
    virtual bool WaitPrompt();                                              // 4
    virtual int Open(int port, int baud, int writeDelayMs, const std::string& modemInit, bool waitDsr,
                     const std::string& dialString) = 0;                    // 5
    virtual bool SetCmd(uint8_t cmd, int timeoutMs);                        // 6
    virtual bool PromptCmd(uint8_t cmd, int timeoutMs);                     // 7
    virtual bool WaitFor(const std::string& text);                          // 8
    virtual void PutCom(uint8_t b);                                         // 9
    virtual int ReadBlock(uint8_t* buf, int n, int timeoutMs);              // 10
    virtual bool Synchronize(std::string& systemName, std::string& speed);  // 11
    virtual void GetBlock(uint8_t* buf, int n);                             // 12
    virtual void ClearRx() = 0;                                             // 13
    virtual void ClearTx() = 0;                                             // 14
    virtual int WriteByte(int b) = 0;                                       // 15
    virtual int ReadBufferTimed(uint8_t* buf, int n, int timeoutMs) = 0;    // 16
    virtual int ReadByteTimed(int timeoutMs) = 0;                           // 17
    virtual int ReadByte() = 0;                                             // 18
    virtual void SetState(int state) = 0;                                   // 19
    virtual void SetPortNumber(int port) = 0;                               // 20
    virtual void SetBaudRate(int baud) = 0;                                 // 21
    virtual void SetParity(int parity) = 0;                                 // 22
    virtual void SetDataBits(int bits) = 0;                                 // 23
    virtual void SetStopBits(int bits) = 0;                                 // 24
    virtual void SetXonXoff(int flag) = 0;                                  // 25
    virtual void SetDtrDsr(int flag) = 0;                                   // 26
    virtual void SetRtsCts(int flag) = 0;                                   // 27
    virtual void SetDtr(int flag) = 0;                                      // 28
    virtual void SetRts(int flag) = 0;                                      // 29
    virtual int GetRxCount() = 0;                                           // 30
    virtual int GetTxCount() = 0;                                           // 31
    virtual int GetState() = 0;                                             // 32
    virtual int GetPortNumber() = 0;                                        // 33
    virtual int GetBaudRate() = 0;                                          // 34
    virtual int GetDataBits() = 0;                                          // 35
    virtual int GetStopBits() = 0;                                          // 36
    virtual int GetXonXoff() = 0;                                           // 37
    virtual int GetParity() = 0;                                            // 38
    virtual int GetDtrDsr() = 0;                                            // 39
    virtual int GetRtsCts() = 0;                                            // 40
    virtual int GetDtr() = 0;                                               // 41
    virtual int GetRts() = 0;                                               // 42
    virtual int GetDsr() = 0;                                               // 43
    virtual int GetMaxBaudRate() = 0;                                       // 44
    virtual std::string GetTypeName() = 0;                                  // 45

    // Sleeps s seconds without letting window messages run.
    void WaitSeconds(int s);
    // One byte within ms (at most kPollMs), -1 when none came; never returns sooner without a byte.
    // The building block of the waits that let window messages run.
    int PollByte(int ms = kPollMs);

    Host& host;
    // Milliseconds PutCom waits after each byte has left (0: none); Open sets it.
    int WriteDelay = 0;
    // Why the last Open did not open the port; Open clears it.
    OpenFailureInfo LastOpenFailure;
    // The message that ends a command whose Open of `port` failed; empty after a success or the
    // user's Cancel of the connect prompt.
    std::string OpenFailureText(int port) const { return OpenFailureMessage(port, LastOpenFailure); }
    // Ends a command whose Open of `port` failed with the one message of both programs, naming the
    // port and why; nothing after the user's own Cancel. True when it said something.
    bool ShowOpenFailure(int port);
    // Told of each wake-up attempt of Synchronize, by the window that waits for it; empty: nobody.
    SyncProgress SyncAttempts;

    // The deadline of a block of n bytes whose first byte may take byteTimeoutMs.
    int64_t BlockDeadline(int n, int byteTimeoutMs) {
        return clock().TickMs() + byteTimeoutMs + static_cast<int64_t>(n) * kByteAllowanceMs;
    }
    // ReadBlock within an absolute deadline (clock ticks) shared by the blocks of one frame.
    int ReadBlockBy(uint8_t* buf, int n, int byteTimeoutMs, int64_t deadline);
    // One byte within timeoutMs, read in waits of at most kPollMs with window messages between
    // them, so that a Cancel or STOP that closes the port ends the read; -1 on time-out or when the
    // port is closed.
    int ReadByteWithin(int timeoutMs);

protected:
    // The drain at the start of each wake-up attempt.
    virtual void SyncDrain() = 0;
    // The reply to a wake-up byte, 0 when none was read.
    virtual int SyncReadReply() = 0;
    // The rate the wake-up switches to at its sixth attempt.
    virtual int SyncFastRate() = 0;
    // WaitFor found the port closed: the USB kind throws, the serial kind returns false.
    virtual bool WaitForClosed() = 0;

    Clock& clock() { return host.GetClock(); }
    // GetCom with the deadline of its block.
    int GetComBy(int64_t deadline);
    // WriteByte until the byte is taken, letting messages run; throws `closedMessage` when the port
    // closes, or after kPutComTimeoutMs.
    void WriteUntilTaken(uint8_t b, const char* closedMessage);
    // Window messages, at most every kPollMs while bytes keep coming.
    void MessagesWhileReading();

private:
    int64_t lastMessagesMs_ = 0;
};

// Tells a window of each wake-up attempt while it lives: the port outlives the window.
class SyncAttemptsShown {
public:
    SyncAttemptsShown(TPortVirt& port, SyncProgress progress) : port_(port) {
        port_.SyncAttempts = std::move(progress);
    }
    ~SyncAttemptsShown() { port_.SyncAttempts = nullptr; }
    SyncAttemptsShown(const SyncAttemptsShown&) = delete;
    SyncAttemptsShown& operator=(const SyncAttemptsShown&) = delete;

private:
    TPortVirt& port_;
};

// The one port object of the program, created by the first download and kept until the end.
extern std::unique_ptr<TPortVirt> LinkPort;
