#include <gtest/gtest.h>

#include <functional>

#include "base/Exception.h"
#include "link/link_rigs.h"

namespace {

class BothKinds : public ::testing::TestWithParam<bool> {};

TEST_P(BothKinds, PrimitivesOnAClosedPortFailWithoutTouchingTheDevice) {
    LinkRig rig(GetParam());
    TPortVirt& p = *rig.port;
    uint8_t buf[4];
    EXPECT_EQ(p.ReadByteTimed(10), -1);
    EXPECT_EQ(p.ReadByte(), -1);
    EXPECT_EQ(p.ReadBufferTimed(buf, 4, 10), -1);
    EXPECT_EQ(p.WriteByte(1), -1);
    EXPECT_EQ(p.GetRxCount(), -1);
    EXPECT_EQ(p.GetTxCount(), -1);
    p.ClearRx();
    p.ClearTx();
    EXPECT_EQ(p.GetDsr(), 0);
    // Close on a closed port: nothing, not even the one-second wait.
    p.Close();
    p.SetState(-1);
    p.Close();
    EXPECT_EQ(rig.host.virtualClock.TickMs(), 0);
    p.SetState(0);
    if (rig.ftdi) {
        EXPECT_EQ(rig.ftdi->CallsWhileClosed, 0);
    }
    EXPECT_TRUE(rig.link.Written.empty());
}

TEST_P(BothKinds, HandshakesOnAClosedPortThrowTheirMessages) {
    LinkRig rig(GetParam());
    TPortVirt& p = *rig.port;
    uint8_t buf[4];
    std::string s;
    auto message = [](auto f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { p.GetCom(); }), "Port err. Getcom");
    EXPECT_EQ(message([&] { p.ReadBlock(buf, 4, 10); }), "Port err. Getcom");
    EXPECT_EQ(message([&] { p.PutCom(1); }), "Port err. putcom");
    EXPECT_EQ(message([&] { p.GetString(s, 40, 10); }), "Port err. getstring");
    EXPECT_EQ(message([&] { p.SetCmd(1, 10); }), "Port err. Setcmd");
    EXPECT_EQ(rig.host.busyDepth, 0);
}

TEST_P(BothKinds, TypeNameAndLimits) {
    LinkRig rig(GetParam());
    ASSERT_EQ(rig.Open(), GetParam() ? 99 : 1);
    EXPECT_EQ(rig.port->GetTypeName(), GetParam() ? "USB" : "RS232");
    EXPECT_EQ(rig.port->GetMaxBaudRate(), GetParam() ? 273000 : 115200);
    EXPECT_EQ(rig.port->GetPortNumber(), GetParam() ? 0 : 1);
}

TEST_P(BothKinds, ReadBlockGetStringAndLongLines) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    TPortVirt& p = *rig.port;
    auto feed = [&](const std::string& bytes) { rig.link.rx.insert(rig.link.rx.end(), bytes.begin(), bytes.end()); };

    uint8_t buf[4] = {};
    feed("abc");
    EXPECT_EQ(p.ReadBlock(buf, 4, 1000), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "abc");
    // Bytes already received count even when the block's time is up (a slow window between reads).
    feed("wxyz");
    EXPECT_EQ(p.ReadBlockBy(buf, 4, 1000, rig.host.virtualClock.TickMs() - 1), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "wxyz");

    std::string s;
    feed("ABC\r\n");
    EXPECT_TRUE(p.GetString(s, 40, 1000));
    EXPECT_EQ(s, "ABC");
    EXPECT_FALSE(p.GetString(s, 40, 1000));
    EXPECT_EQ(s, "");

    const std::string line45(45, 'x');
    feed(line45 + "\n");
    EXPECT_TRUE(p.GetString(s, 40, 1000));
    EXPECT_EQ(s, std::string(40, 'x'));
    EXPECT_TRUE(p.GetString(s, 40, 1000));
    EXPECT_EQ(s, "xxxxx");
}

TEST_P(BothKinds, GetComEndsAfterItsTimeOutAndOnClose) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    const int64_t start = rig.host.virtualClock.TickMs();
    try {
        rig.port->GetCom();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Time out Getcom");
    }
    EXPECT_GE(rig.host.virtualClock.TickMs() - start, kGetComTimeoutMs);
    EXPECT_LT(rig.host.virtualClock.TickMs() - start, kGetComTimeoutMs + 100);

    // Cancel: the window closes the port while GetCom waits.
    rig.host.onProcessMessages = [&] {
        if (rig.host.virtualClock.TickMs() - start > kGetComTimeoutMs + 50) rig.port->Close();
    };
    try {
        rig.port->GetCom();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Port err. Getcom");
    }
}

TEST_P(BothKinds, WaitForFindsTextTimesOutFalseAndKeepsItsBufferSmall) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    const std::string noise(100000, 'z');
    rig.link.rx.insert(rig.link.rx.end(), noise.begin(), noise.end());
    rig.link.rx.push_back(':');
    rig.link.rx.push_back('>');
    EXPECT_TRUE(rig.port->WaitPrompt());
    const int64_t start = rig.host.virtualClock.TickMs();
    EXPECT_FALSE(rig.port->WaitFor(":>"));
    EXPECT_GT(rig.host.virtualClock.TickMs() - start, kWaitForTimeoutMs);
}

TEST_P(BothKinds, WaitForOnAPortClosedDuringTheWait) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    rig.host.onProcessMessages = [&] { rig.port->Close(); };
    if (GetParam()) {
        EXPECT_THROW(rig.port->WaitFor(":>"), Exception);
    } else {
        EXPECT_FALSE(rig.port->WaitFor(":>"));
    }
}

TEST_P(BothKinds, WaitForOnAChatteringInstrumentStillTimesOutAndCancels) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    // More chatter than the time-out lasts, one byte a millisecond, never the prompt.
    rig.link.ChatterBytes = 2 * kWaitForTimeoutMs;
    int64_t start = rig.host.virtualClock.TickMs();
    EXPECT_FALSE(rig.port->WaitFor(":>"));
    EXPECT_GT(rig.host.virtualClock.TickMs() - start, kWaitForTimeoutMs);
    EXPECT_LT(rig.host.virtualClock.TickMs() - start, kWaitForTimeoutMs + 100);

    // Cancel while the bytes keep coming.
    start = rig.host.virtualClock.TickMs();
    rig.host.onProcessMessages = [&] {
        if (rig.host.virtualClock.TickMs() - start >= 1000 && rig.port->GetState() > 0) rig.port->Close();
    };
    if (GetParam()) {
        EXPECT_THROW(rig.port->WaitFor(":>"), Exception);
    } else {
        EXPECT_FALSE(rig.port->WaitFor(":>"));
    }
    EXPECT_LT(rig.host.virtualClock.TickMs() - start, 5000);
}

// An adapter pulled out fails every read at once: the waits must still pace themselves and end by
// their time-outs instead of spinning.
TEST_P(BothKinds, WaitsOnAnUnpluggedDeviceDoNotSpin) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    if (rig.ftdi)
        rig.ftdi->Unplugged = true;
    else
        rig.control->Unplugged = true;
    auto reads = [&] { return rig.ftdi ? rig.ftdi->Reads : rig.control->TimedReads; };
    // A spinning wait would never see its time-out: stop it after far more polls than it needs.
    const int maxPolls = 2 * kGetComTimeoutMs / kPollMs;
    rig.host.onProcessMessages = [&] {
        if (rig.host.processMessagesCalls > maxPolls && rig.port->GetState() > 0) rig.port->SetState(0);
    };
    int64_t start = rig.host.virtualClock.TickMs();
    int before = reads();
    try {
        rig.port->GetCom();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Time out Getcom");
    }
    EXPECT_GE(rig.host.virtualClock.TickMs() - start, kGetComTimeoutMs);
    EXPECT_LE(reads() - before, kGetComTimeoutMs / kPollMs + 2);

    rig.host.processMessagesCalls = 0;
    start = rig.host.virtualClock.TickMs();
    before = reads();
    EXPECT_FALSE(rig.port->WaitFor(":>"));
    EXPECT_GT(rig.host.virtualClock.TickMs() - start, kWaitForTimeoutMs);
    EXPECT_LE(reads() - before, kWaitForTimeoutMs / kPollMs + 2);
}

// The drains at the start of a wake-up attempt and of a repeat give up on an instrument that
// never stops sending: the wake-up still ends in its message within its bounded attempts.
TEST_P(BothKinds, DrainsEndOnAChatteringInstrument) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    rig.link.ChatterBytes = 2'000'000;  // 2000 s of noise, far longer than any attempt may wait
    int64_t start = rig.host.virtualClock.TickMs();
    rig.port->ClearRx();
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, kDrainLimitMs + 10);

    rig.sim.Silent = true;
    rig.host.messages.clear();
    start = rig.host.virtualClock.TickMs();
    std::string name, speed;
    EXPECT_FALSE(rig.port->Synchronize(name, speed));
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{"Unknown Baudrate"});
    EXPECT_EQ(rig.sim.WakeUpRates.size(), static_cast<size_t>(kSynchronizeAttempts));
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, kSynchronizeAttempts * (kDrainLimitMs + 5200));
    EXPECT_GT(rig.link.ChatterBytes, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BothKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Serial"; });

// A transmitter-like responder: echoes '@' from the n-th on, and answers commands by a table.
struct CommandRig : LinkRig {
    CommandRig() {
        link.responder = [this](uint8_t b, std::vector<uint8_t>& out) {
            if (b == '@') {
                if (++wakeUps >= echoFrom) out.push_back('@');
                return;
            }
            commandBytes.push_back(b);
            if (commandBytes.size() % 2 == 0 && answers.size() > 0) {
                const int a = answers[std::min(answerIndex++, answers.size() - 1)];
                if (a >= 0) out.push_back(static_cast<uint8_t>(a));
            }
        };
    }
    int wakeUps = 0, echoFrom = 1;
    std::vector<uint8_t> commandBytes;
    std::vector<int> answers;  // -1: silence
    size_t answerIndex = 0;
};

TEST(SetCmd, Handshakes) {
    struct Case {
        const char* what;
        int echoFrom;
        uint8_t cmd;
        std::vector<int> answers;
        bool result;
        size_t commandBytes;
    };
    const Case cases[] = {
        {"echoed command", 1, 0x21, {0x21}, true, 2},
        {"0xFF twice then the echo", 1, 0x21, {0xFF, 0xFF, 0x21}, true, 6},
        {"0xFF six times", 1, 0x21, {0xFF}, false, 12},
        {"other answer ends at once", 1, 0x21, {0x22}, false, 2},
        {"wake-up echoed on the 78th send", 78, 0x21, {0x21}, true, 2},
        {"wake-up echoed only on the 79th send", 79, 0x21, {0x21}, false, 0},
        {"silence for command 0xFF is no echo", 1, 0xFF, {-1}, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandRig rig;
        rig.echoFrom = c.echoFrom;
        rig.answers = c.answers;
        ASSERT_EQ(rig.Open(), 1);
        EXPECT_EQ(rig.port->SetCmd(c.cmd, 2000), c.result);
        EXPECT_EQ(rig.commandBytes.size(), c.commandBytes);
        if (c.commandBytes >= 2) {
            EXPECT_EQ(rig.commandBytes[0], c.cmd);
            EXPECT_EQ(rig.commandBytes[1], c.cmd ^ 0xFF);
        }
        EXPECT_EQ(rig.host.busyDepth, 0);
    }
}

TEST(Synchronize, SilentInstrumentSwitchesRateAtTheSixthAttemptAndEndsInAMessage) {
    for (bool usb : {false, true}) {
        LinkRig rig(usb);
        rig.sim.Silent = true;
        ASSERT_GT(rig.Open(9600), 0);
        rig.host.messages.clear();
        std::string name = "n", speed = "s";
        EXPECT_FALSE(rig.port->Synchronize(name, speed));
        EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{"Unknown Baudrate"});
        const int fast = usb ? 115200 : 38400;
        ASSERT_EQ(rig.sim.WakeUpRates.size(), static_cast<size_t>(kSynchronizeAttempts));
        for (size_t i = 0; i < rig.sim.WakeUpRates.size(); ++i)
            EXPECT_EQ(rig.sim.WakeUpRates[i], i < 6 ? 9600 : fast) << i;
    }
}

TEST(Synchronize, AnswerAtTheFastRateOnly) {
    LinkRig rig;
    rig.sim.AnswerRate = 38400;
    ASSERT_EQ(rig.Open(9600), 1);
    rig.host.messages.clear();
    std::string name, speed;
    EXPECT_TRUE(rig.port->Synchronize(name, speed));
    EXPECT_EQ(speed, "115200");
    EXPECT_EQ(name, "DRAVIK 10 Receiver v3.2");
    EXPECT_EQ(rig.sim.WakeUpRates, (std::vector<int>{9600, 9600, 9600, 9600, 9600, 9600, 38400}));
    EXPECT_TRUE(rig.host.messages.empty());
}

// The close is the operator's Cancel: the caller tells it, so the wake-up adds no "Unknown Baudrate".
TEST(Synchronize, ClosingThePortEndsTheAttemptsWithoutAMessage) {
    LinkRig rig;
    rig.sim.Silent = true;
    ASSERT_EQ(rig.Open(), 1);
    rig.host.messages.clear();
    int calls = 0;
    rig.host.onProcessMessages = [&] {
        if (++calls == 3) rig.port->Close();
    };
    std::string name, speed;
    EXPECT_FALSE(rig.port->Synchronize(name, speed));
    // Whoever closed the port (a Cancel) says why; "Unknown Baudrate" would be a second, wrong message.
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_LT(rig.sim.WakeUpRates.size(), 3u);
}

// Each attempt is told before it runs, with the longest the attempts left may take.
TEST(Synchronize, EachAttemptIsToldWithTheTimeLeft) {
    LinkRig rig;
    rig.sim.Silent = true;
    ASSERT_EQ(rig.Open(), 1);
    std::vector<std::vector<int64_t>> told;
    rig.port->SyncAttempts = [&](int attempt, int attempts, int64_t msLeft) {
        told.push_back({attempt, attempts, msLeft});
    };
    std::string name, speed;
    const int64_t start = rig.host.virtualClock.TickMs();
    EXPECT_FALSE(rig.port->Synchronize(name, speed));
    const int64_t took = rig.host.virtualClock.TickMs() - start;
    ASSERT_EQ(told.size(), static_cast<size_t>(kSynchronizeAttempts));
    EXPECT_EQ(told.front(), (std::vector<int64_t>{1, kSynchronizeAttempts, kSynchronizeAttempts * 5100}));
    EXPECT_EQ(told.back(), (std::vector<int64_t>{kSynchronizeAttempts, kSynchronizeAttempts, 5100}));
    // The first promise holds: the wait took no longer than it said.
    EXPECT_LE(took, told.front()[2]);
}

TEST(Synchronize, SerialLineErrorSkipsTheReadOfThatAttempt) {
    LinkRig rig;
    rig.sim.AnswerRate = 38400;
    ASSERT_EQ(rig.Open(9600), 1);
    rig.control->LineErrors = 1;
    std::string name, speed;
    EXPECT_TRUE(rig.port->Synchronize(name, speed));
    EXPECT_EQ(rig.control->LineStatusClears, 1);
    EXPECT_EQ(rig.sim.WakeUpRates.size(), 7u);
}

// A wake-up byte sent at the wrong rate comes back as any of the four line errors, a break among
// them: each is cleared, and that attempt reads nothing.
TEST(Synchronize, EveryLineErrorKindIsClearedDuringTheWakeUp) {
    for (int kind : {SerialControl::BreakError, SerialControl::FramingError, SerialControl::OverrunError,
                     SerialControl::ParityError}) {
        SCOPED_TRACE(kind);
        LinkRig rig;
        ASSERT_EQ(rig.Open(9600), 1);
        int wakeUps = 0;
        rig.link.responder = [&](uint8_t b, std::vector<uint8_t>& out) {
            // The first wake-up byte is lost in the line error; the second is echoed.
            if (b != '@' || ++wakeUps == 1) return;
            const std::string reply = "@115200\nDRAVIK 10\n";
            out.insert(out.end(), reply.begin(), reply.end());
        };
        rig.control->LineErrorKind = kind;
        rig.control->LineErrors = 1;
        const int64_t start = rig.host.virtualClock.TickMs();
        std::string name, speed;
        EXPECT_TRUE(rig.port->Synchronize(name, speed));
        EXPECT_EQ(rig.control->LineStatusClears, 1);
        EXPECT_EQ(wakeUps, 2);
        EXPECT_EQ(name, "DRAVIK 10");
        // Two pauses of 100 ms, and no 5 s read in the attempt that found the error.
        EXPECT_LE(rig.host.virtualClock.TickMs() - start, 2 * 100 + kPollMs);
    }
}

TEST(UsbPort, OpenCloseAndTheDevice) {
    LinkRig rig(true);
    FakeFtdi& f = *rig.ftdi;
    // The prompt comes at least once even with a device present.
    ASSERT_EQ(rig.Open(273000), 99);
    EXPECT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.port->GetState(), 99);
    EXPECT_EQ(rig.port->GetBaudRate(), 0);
    ASSERT_EQ(f.Calls, (std::vector<std::string>{"ListDevices", "Open", "ClrDtr", "ClrRts", "SetBaudRate 273000",
                                                 "SetTimeouts 500 500", "SetDtr", "SetRts", "SetLatencyTimer 2"}));
    // A second's pause with the lines down, then 400 ms to settle after they are raised.
    EXPECT_EQ(f.CallAt[4] - f.CallAt[3], 1000);
    EXPECT_EQ(rig.host.virtualClock.TickMs() - f.CallAt[8], 400);
    // ReadByte waits the read time-out that Open set.
    const int64_t before = rig.host.virtualClock.TickMs();
    EXPECT_EQ(rig.port->ReadByte(), -1);
    EXPECT_EQ(rig.host.virtualClock.TickMs() - before, 500);
    f.Calls.clear();
    rig.port->Close();
    EXPECT_EQ(f.Calls, (std::vector<std::string>{"ClrDtr", "ClrRts", "Close"}));
    f.Calls.clear();
    // The next Open does not close the device a second time.
    ASSERT_EQ(rig.Open(9600), 99);
    EXPECT_EQ(std::count(f.Calls.begin(), f.Calls.end(), "Close"), 0);
    rig.port->Close();
    EXPECT_EQ(f.CallsWhileClosed, 0);
    // Closed: no device call from ClearRx or GetDsr.
    rig.port->ClearRx();
    EXPECT_EQ(rig.port->GetDsr(), 0);
    EXPECT_EQ(f.CallsWhileClosed, 0);
}

TEST(UsbPort, NoDeviceRepeatsThePromptAndCancelReturnsZero) {
    LinkRig rig(true);
    rig.ftdi->Devices = 0;
    rig.host.Answer(IdOk);
    rig.host.Answer(IdOk);
    rig.host.Answer(IdCancel);
    EXPECT_EQ(rig.port->Open(99, 115200, 0, "", false, ""), 0);
    EXPECT_EQ(rig.host.messages.size(), 3u);
    EXPECT_EQ(rig.port->GetState(), -1);
}

TEST(UsbPort, FailedOpenTouchesNoModemLine) {
    LinkRig rig(true);
    rig.ftdi->OpenFails = true;
    EXPECT_EQ(rig.Open(), 0);
    EXPECT_EQ(rig.port->GetState(), -1);
    EXPECT_EQ(rig.ftdi->CallsWhileClosed, 0);
    EXPECT_EQ(std::count(rig.ftdi->Calls.begin(), rig.ftdi->Calls.end(), "ClrDtr"), 0);
}

TEST(UsbPort, LineSettingsRememberedAsTheDeviceGetsThem) {
    LinkRig rig(true);
    ASSERT_EQ(rig.Open(), 99);
    TPortVirt& p = *rig.port;
    p.SetStopBits(2);
    EXPECT_EQ(p.GetStopBits(), 2);
    p.SetStopBits(1);
    EXPECT_EQ(p.GetStopBits(), 1);
    p.SetParity(2);
    EXPECT_EQ(p.GetParity(), 2);
    p.SetParity(7);
    EXPECT_EQ(p.GetParity(), 0);
    p.SetDataBits(7);
    EXPECT_EQ(p.GetDataBits(), 7);
    rig.ftdi->Calls.clear();
    p.SetXonXoff(1);
    p.SetRtsCts(1);
    EXPECT_EQ(p.GetXonXoff(), 0);
    EXPECT_EQ(p.GetRtsCts(), 1);
    EXPECT_EQ(rig.ftdi->Calls, (std::vector<std::string>{"SetFlowControl 1024 17 19", "SetFlowControl 256 0 0"}));
    EXPECT_EQ(p.GetDsr(), 1);
}

TEST(SerialPort, OpenCancelFailureAndReopen) {
    LinkRig rig;
    rig.host.Answer(IdCancel);
    EXPECT_EQ(rig.port->Open(3, 9600, 0, "", false, ""), 0);
    EXPECT_EQ(rig.port->GetState(), -1);
    EXPECT_EQ(rig.host.messages.at(0).Text,
              "Connect Serial link < COM 3 > between computer and instrument click <OK Button>");

    rig.control->OpenFails = true;
    EXPECT_EQ(rig.Open(), 0);
    EXPECT_EQ(rig.port->GetState(), 0);

    rig.control->OpenFails = false;
    ASSERT_EQ(rig.Open(38400), 1);
    EXPECT_EQ(rig.port->GetBaudRate(), 38400);
    rig.port->Close();
    const int closes = rig.control->Closes;
    rig.host.Answer(IdOk);
    EXPECT_EQ(rig.port->Open(3, 9600, 0, "", false, ""), 3);
    EXPECT_EQ(rig.control->Closes, closes + 1);
    EXPECT_EQ(rig.port->GetPortNumber(), 3);
}

// The control's property numbers as the control knows them, in the order the port sets them.
TEST(SerialPort, OpenResetsTheControlPropertiesInOrder) {
    LinkRig rig;
    rig.control->Sets.clear();
    rig.host.Answer(IdOk);
    ASSERT_EQ(rig.port->Open(3, 9600, 0, "", false, ""), 3);
    using P = std::vector<std::pair<int, int>>;
    // clang-format off
    EXPECT_EQ(rig.control->Sets, (P{{1, 3},  {8, 0},  {7, 0},  {10, 0}, {9, 0},  {6, 0},  {41, 0}, {42, 0},
                                    {43, 0}, {46, 0}, {44, 0}, {45, 0}, {47, 0}, {48, 0}, {2, 9600},
                                    {9, 0},  {10, 0}, {10, 1}, {9, 1}}));
    // clang-format on
}

TEST(SerialPort, PutComEndsWhenTheByteIsNeverTakenOrNeverLeaves) {
    struct Case {
        const char* what;
        bool refuse, stuck, cancel;
        const char* message;
    };
    const Case cases[] = {
        {"never taken", true, false, false, "Time out putcom"},
        {"never leaves", false, true, false, "Time out putcom"},
        {"never taken, Cancel", true, false, true, "Port err. putcom"},
        {"never leaves, Cancel", false, true, true, "Port err."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig;
        ASSERT_EQ(rig.Open(), 1);
        rig.control->RefuseWrites = c.refuse;
        rig.control->TxStuck = c.stuck;
        const int64_t start = rig.host.virtualClock.TickMs();
        if (c.cancel)
            rig.host.onProcessMessages = [&] {
                if (rig.host.virtualClock.TickMs() - start >= 50 && rig.port->GetState() > 0) rig.port->Close();
            };
        try {
            rig.port->PutCom(0x40);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        const int64_t spent = rig.host.virtualClock.TickMs() - start;
        EXPECT_LE(spent, kPutComTimeoutMs + 1100);  // Close itself waits one second
        if (!c.cancel) {
            EXPECT_GE(spent, kPutComTimeoutMs);
        }
        // The wait backs off to a try every kPollMs instead of spinning on the device.
        EXPECT_LE(rig.control->WriteTries + rig.control->TxQueries, kPutComTimeoutMs / kPollMs + 20);
    }
}

TEST(SerialPort, WithoutAControlEverythingFailsHarmlessly) {
    ScriptedHost host;
    TPortCOM p(host, nullptr);
    EXPECT_EQ(p.Open(1, 9600, 0, "", false, ""), 0);
    EXPECT_EQ(p.GetBaudRate(), 0);
    p.SetBaudRate(9600);
    EXPECT_EQ(p.GetTypeName(), "RS232");
    EXPECT_THROW(p.GetCom(), Exception);
}

TEST(PortNumbers, Convention) {
    EXPECT_TRUE(IsMenuComPort(1));
    EXPECT_TRUE(IsMenuComPort(4));
    EXPECT_FALSE(IsMenuComPort(5));
    EXPECT_TRUE(IsBluetoothPort(5));
    EXPECT_TRUE(IsBluetoothPort(98));
    EXPECT_FALSE(IsBluetoothPort(99));
    EXPECT_FALSE(IsBluetoothPort(2));
}

// The pauses of the command handshake: 10 ms between a command byte and its complement, 20 ms
// after a good answer and none after a bad one.
TEST(SetCmd, PausesOnTheVirtualClock) {
    struct Case {
        const char* what;
        std::vector<int> answers;
        bool result;
        int pauseAfter;
    };
    const Case cases[] = {
        {"echoed", {0x21}, true, 20},
        {"0xFF then the echo", {0xFF, 0x21}, true, 20},
        {"another answer", {0x22}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandRig rig;
        rig.answers = c.answers;
        ASSERT_EQ(rig.Open(), 1);
        rig.link.Written.clear();
        rig.link.WrittenAt.clear();
        EXPECT_EQ(rig.port->SetCmd(0x21, 2000), c.result);
        const auto& at = rig.link.WrittenAt;
        ASSERT_EQ(at.size(), 1 + 2 * c.answers.size());
        for (size_t i = 1; i < at.size(); i += 2) EXPECT_EQ(at[i + 1] - at[i], 10) << i;
        EXPECT_EQ(rig.host.virtualClock.TickMs() - at.back(), c.pauseAfter);
    }
}

// An instrument whose echo to the wake-up byte comes late: the wake-up reads it for 5000 ms after
// its 100 ms pause, and the identification lines may start 15000 ms after the echo.
struct LateInstrument {
    LateInstrument(LinkRig& rig, int echoMs, int linesMs) {
        rig.link.responder = [&rig, echoMs, linesMs, this](uint8_t b, std::vector<uint8_t>&) {
            if (b != '@') return;
            ++wakeUps;
            const int64_t now = rig.host.virtualClock.TickMs();
            rig.link.ArriveAt(now + echoMs, {'@'});
            const std::string lines = "115200\nDRAVIK 10\n";
            rig.link.ArriveAt(now + echoMs + linesMs, std::vector<uint8_t>(lines.begin(), lines.end()));
        };
    }
    int wakeUps = 0;
};

TEST_P(BothKinds, WakeUpTimesOnTheVirtualClock) {
    struct Case {
        const char* what;
        int echoMs, linesMs;
        int wakeUps;
        bool result;
    };
    const Case cases[] = {
        {"echo just inside pause and read", 100 + 5000 - 10, 0, 1, true},
        {"echo just after them", 100 + 5000 + 10, 0, 2, true},
        // The echo is there at once; the lines are read from the end of the pause on.
        {"identification just in time", 0, 100 + 15000 - 10, 1, true},
        {"identification too late", 0, 100 + 15000 + 10, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig(GetParam());
        ASSERT_GT(rig.Open(), 0);
        LateInstrument sim(rig, c.echoMs, c.linesMs);
        std::string name, speed;
        EXPECT_EQ(rig.port->Synchronize(name, speed), c.result);
        EXPECT_EQ(sim.wakeUps, c.wakeUps);
        if (c.result) {
            EXPECT_EQ(speed, "115200");
            EXPECT_EQ(name, "DRAVIK 10");
        }
    }
}

// A block or a frame has a deadline of its own: an instrument that trickles bytes just inside
// each byte's time-out cannot stretch it.
TEST_P(BothKinds, TricklingBytesCannotStretchABlock) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    rig.link.ArriveAt(rig.host.virtualClock.TickMs() + 900, std::vector<uint8_t>(360, 7), 900);
    std::vector<uint8_t> buf(360);
    int64_t start = rig.host.virtualClock.TickMs();
    const int got = rig.port->ReadBlock(buf.data(), 360, 10000);
    EXPECT_LT(got, 360);
    EXPECT_GT(got, 0);
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, 10000 + 360 * kByteAllowanceMs);

    // GetBlock's bytes may each take GetCom's time-out; the block as a whole may not.
    rig.link.scheduled.clear();
    rig.link.ArriveAt(rig.host.virtualClock.TickMs() + 1000, std::vector<uint8_t>(440, 9), 200000);
    start = rig.host.virtualClock.TickMs();
    std::vector<uint8_t> block(440);
    try {
        rig.port->GetBlock(block.data(), 440);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Time out Getcom");
    }
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, kGetComTimeoutMs + 440 * kByteAllowanceMs + kPollMs);
}

// The identification lines have a deadline of their own: an instrument that trickles a line one
// byte every 14 s, each inside the 15 s a byte may take, cannot hold the wake-up for ten minutes.
TEST_P(BothKinds, TricklingIdentificationCannotStretchTheWakeUp) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    rig.host.messages.clear();
    rig.link.responder = [&](uint8_t b, std::vector<uint8_t>& out) {
        if (b != '@') return;
        out.push_back('@');
        rig.link.ArriveAt(rig.host.virtualClock.TickMs() + 14000, std::vector<uint8_t>(39, '9'), 14000);
    };
    const int64_t start = rig.host.virtualClock.TickMs();
    std::string name, speed;
    EXPECT_FALSE(rig.port->Synchronize(name, speed));
    // The wake-up's pause, then the line's first byte time-out and ten milliseconds a character.
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, 100 + 15000 + 40 * 10);
}

// A block may take its first byte's time-out and ten milliseconds for each byte: bytes that come
// every 10 ms all arrive in time, bytes every 11 ms are cut at that deadline.
TEST_P(BothKinds, TheBlockDeadlineAllowsTenMillisecondsAByte) {
    struct Case {
        int gapMs;
        int got;
        int64_t tookMs;
    };
    // 100 bytes, 500 ms for the first: the deadline is 500 + 100 * 10 = 1500 ms.
    const Case cases[] = {{10, 100, 490 + 99 * 10}, {11, 92, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapMs);
        LinkRig rig(GetParam());
        ASSERT_GT(rig.Open(), 0);
        const int64_t start = rig.host.virtualClock.TickMs();
        rig.link.ArriveAt(start + 490, std::vector<uint8_t>(100, 3), c.gapMs);
        std::vector<uint8_t> buf(100);
        EXPECT_EQ(rig.port->ReadBlock(buf.data(), 100, 500), c.got);
        EXPECT_EQ(rig.host.virtualClock.TickMs() - start, c.tookMs);
    }
}

// While bytes flow the window still gets its messages every 50 ms: a long block does not freeze it.
TEST_P(BothKinds, WindowMessagesRunEveryFiftyMillisecondsWhileBytesFlow) {
    LinkRig rig(GetParam());
    ASSERT_GT(rig.Open(), 0);
    const int64_t start = rig.host.virtualClock.TickMs();
    // 400 bytes, one every 5 ms: two seconds of steady flow.
    rig.link.ArriveAt(start + 5, std::vector<uint8_t>(400, 1), 5);
    std::vector<int64_t> at;
    rig.host.onProcessMessages = [&] { at.push_back(rig.host.virtualClock.TickMs()); };
    std::vector<uint8_t> buf(400);
    ASSERT_EQ(rig.port->ReadBlock(buf.data(), 400, 1000), 400);
    ASSERT_GE(at.size(), 2u);
    EXPECT_LE(at.front() - start, 60);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LE(at[i] - at[i - 1], 60) << i;
    EXPECT_LE(rig.host.virtualClock.TickMs() - at.back(), 60);
}

// Every read lets the window run: a Cancel that closes the port ends it within a second.
TEST_P(BothKinds, CancelEndsEveryReadWithinASecond) {
    struct Case {
        const char* what;
        std::function<void(TPortVirt&)> read;
    };
    uint8_t buf[400];
    std::string text;
    const Case cases[] = {
        {"ReadBlock", [&](TPortVirt& p) { p.ReadBlock(buf, 360, 10000); }},
        {"GetString", [&](TPortVirt& p) { p.GetString(text, 40, 15000); }},
        {"GetBlock", [&](TPortVirt& p) { p.GetBlock(buf, 4); }},
        {"SetCmd", [&](TPortVirt& p) { p.SetCmd(0x21, 30000); }},
        {"Synchronize", [&](TPortVirt& p) { p.Synchronize(text, text); }},
        {"WaitFor", [&](TPortVirt& p) { p.WaitPrompt(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig(GetParam());
        rig.sim.Silent = true;
        ASSERT_GT(rig.Open(), 0);
        rig.host.messages.clear();
        const int64_t start = rig.host.virtualClock.TickMs();
        int64_t closedAt = -1;
        rig.host.onProcessMessages = [&] {
            if (closedAt < 0 && rig.host.virtualClock.TickMs() - start >= 300) {
                rig.port->Close();
                closedAt = rig.host.virtualClock.TickMs();
            }
        };
        try {
            c.read(*rig.port);
        } catch (const Exception&) {}
        ASSERT_GE(closedAt, 0);
        EXPECT_LE(rig.host.virtualClock.TickMs() - closedAt, 1000);
    }
}

}  // namespace
