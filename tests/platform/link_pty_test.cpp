#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>

#include "link/Dravik.h"
#include "link/Portcom.h"
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "link/Portusb.h"
#include "platform/FtdiLib.h"
#include "platform/PortDevices.h"
#include "platform/SerialControlQt.h"
#include "support/QtApplication.h"
#include "sim/ScriptedHost.h"
#include "sim/SimPty.h"
#include "sim/SimReceiver.h"
#include "../link/link_rigs.h"

namespace {

void EnsureApplication() { EnsureQtApplication("test_platform"); }

// The real serial port over QSerialPort on a pty, the simulated receiver behind it.
struct PtyRig {
    explicit PtyRig(int n, int pacedBaud = 0, TtyDriver tty = TtyDriver::Kernel()) {
        EnsureApplication();
        sim.Records = SimReceiver::MakeRecords(n);
        pty = std::make_unique<SimPty>(sim, pacedBaud);
        const std::string path = pty->SlavePath();
        port = std::make_unique<TPortCOM>(
            host, std::make_unique<SerialControlQt>([path](int p) { return p == 7 ? path : std::string(); }, tty));
    }
    int Open(int baud) {
        host.Answer(IdOk);
        const int r = port->Open(7, baud, 0, "", false, "");
        host.messages.clear();
        return r;
    }
    ScriptedHost host{SystemClock::Instance()};
    SimReceiver sim;
    std::unique_ptr<SimPty> pty;
    std::unique_ptr<TPortCOM> port;
};

TEST(PortDevices, NumbersToPaths) {
    EXPECT_EQ(PortDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(PortDevicePath(4), "/dev/ttyS3");
    EXPECT_EQ(PortDevicePath(5), "/dev/rfcomm5");
    EXPECT_EQ(PortDevicePath(12), "/dev/rfcomm12");
    auto over = [](int p) { return p == 2 ? std::string("/dev/ttyUSB0") : std::string(); };
    EXPECT_EQ(PortDevicePath(2, over), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath(3, over), "/dev/ttyS2");
}

TEST(SerialControlQt, AMissingDeviceDoesNotOpen) {
    EnsureApplication();
    ScriptedHost host{SystemClock::Instance()};
    TPortCOM port(host, std::make_unique<SerialControlQt>([](int) { return std::string("/nonexistent/tty"); }));
    host.Answer(IdOk);
    EXPECT_EQ(port.Open(1, 9600, 0, "", false, ""), 0);
    EXPECT_EQ(port.GetState(), 0);
}

TEST(LinkOverPty, DownloadOf2000ReadingsWithBadChecksumsAndErasedRecords) {
    PtyRig rig(2000);
    std::set<int> erased = {10, 11, 500, 1999};
    for (int n : erased) SimReceiver::SetErased(rig.sim.Records[static_cast<size_t>(n)]);
    rig.sim.CorruptChecksum = {{3, 1}, {777, 2}, {1500, 1}, {11, 1}};
    rig.sim.Code = 2;
    ASSERT_EQ(rig.Open(115200), 7);

    TDravik store(rig.host);
    ASSERT_EQ(store.DownloadRecords(*rig.port, 0, 1999, "*"), DownloadOutcome::Complete);
    EraseRecords(*rig.port, 0, 1999);
    EXPECT_EQ(rig.port->GetRxCount(), 0);  // exactly last - first bytes were read
    rig.port->Close();
    rig.pty->Stop();

    EXPECT_TRUE(rig.host.messages.empty());
    std::vector<std::vector<uint8_t>> expected;
    for (const SimRecord& r : rig.sim.Records)
        if (!erased.count(r.Number)) expected.push_back(ExpectedReading(r, true));
    EXPECT_EQ(store.Count(), 1996);
    EXPECT_EQ(store.FileStream.Bytes(), ExpectedImage(2, rig.sim.SystemLine, expected));
    EXPECT_EQ(rig.sim.Request, (std::vector<uint8_t>{0, 0, 0, 0, 0xCF, 7, 0, 0, 0}));
    EXPECT_TRUE(rig.sim.EraseReceived);
    EXPECT_EQ(rig.sim.Received.back(), 85);
}

TEST(LinkOverPty, RequestBytesForTheFilterCases) {
    PtyRig rig(3);
    ASSERT_EQ(rig.Open(115200), 7);
    const std::pair<std::string, std::vector<uint8_t>> cases[] = {
        {"", {0}},
        {"*", {0}},
        {"ABCDEFGHIJ", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0}},
        {"ABCDEFGHIJK", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}},
    };
    for (const auto& [filter, tail] : cases) {
        TDravik store(rig.host);
        EXPECT_EQ(store.DownloadRecords(*rig.port, 1, 2, filter), DownloadOutcome::Complete) << filter;
        std::vector<uint8_t> want = {1, 0, 0, 0, 2, 0, 0, 0};
        want.insert(want.end(), tail.begin(), tail.end());
        rig.pty->With([&](SimReceiver& sim) { EXPECT_EQ(sim.Request, want) << filter; });
    }
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(LinkOverPty, CancelAtRecordKSaysSoKeepsTheReadingsBeforeAndSkipsTheErase) {
    PtyRig rig(200);
    ASSERT_EQ(rig.Open(115200), 7);
    TDravik store(rig.host);
    const int k = 57;
    rig.host.onProcessMessages = [&] {
        if (store.Count() == k && rig.port->GetState() > 0) rig.port->Close();
    };
    const DownloadOutcome outcome = store.DownloadRecords(*rig.port, 0, 199, "");
    EXPECT_EQ(outcome, DownloadOutcome::Cancelled);
    // The dialog erases only after a complete download.
    if (outcome == DownloadOutcome::Complete) EraseRecords(*rig.port, 0, 199);
    rig.pty->Stop();
    EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{kDownloadCancelled});
    ASSERT_EQ(store.Count(), k);
    for (int i = 0; i < k; ++i)
        EXPECT_EQ(std::memcmp(store.Measures[static_cast<size_t>(i)].get(),
                              ExpectedReading(rig.sim.Records[static_cast<size_t>(i)], true).data(), 400),
                  0);
    EXPECT_FALSE(rig.sim.EraseReceived);
}

TEST(LinkOverPty, WakeUpSwitchesTheLineRateAtTheSixthAttempt) {
    PtyRig rig(5);
    rig.sim.AnswerRate = 38400;
    ASSERT_EQ(rig.Open(9600), 7);
    std::string name, speed;
    EXPECT_TRUE(rig.port->Synchronize(name, speed));
    rig.pty->Stop();
    EXPECT_EQ(name, rig.sim.SystemLine);
    EXPECT_EQ(rig.sim.WakeUpRates, (std::vector<int>{9600, 9600, 9600, 9600, 9600, 9600, 38400}));
    EXPECT_EQ(rig.port->GetBaudRate(), 38400);
}

}  // namespace

namespace {

TEST(SerialControlQt, SettingsMadeWhileClosedApplyAtOpen) {
    EnsureApplication();
    Pty pty;
    const std::string path = pty.SlavePath();
    SerialControlQt control([path](int) { return path; });
    control.SetProperty(SerialControl::BaudRate, 38400);
    control.SetProperty(SerialControl::DataBits, 7);
    control.SetProperty(SerialControl::Parity, 2);
    control.SetProperty(SerialControl::StopBits, 2);
    EXPECT_EQ(control.WriteByte(1), -1);
    EXPECT_EQ(control.ReadByteTimed(1), -1);
    ASSERT_GT(control.Open(), 0);
    termios t{};
    ASSERT_EQ(tcgetattr(pty.Master(), &t), 0);
    EXPECT_EQ(pty.LineRate(), 38400);
    // A pty forces eight bits without parity; the stop bits show what was asked.
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    // A pty has no modem lines: setting them is tolerated and DSR reads as off.
    control.SetProperty(SerialControl::Dtr, 1);
    EXPECT_EQ(control.GetProperty(SerialControl::DsrState), 0);
    // The rate follows a change while open.
    control.SetProperty(SerialControl::BaudRate, 115200);
    EXPECT_EQ(pty.LineRate(), 115200);
    // Bytes both ways, and a timed read that times out.
    EXPECT_EQ(control.WriteByte(0x41), 0);
    uint8_t b = 0;
    pollfd pfd{pty.Master(), POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 1000), 1);
    ASSERT_EQ(read(pty.Master(), &b, 1), 1);
    EXPECT_EQ(b, 0x41);
    const uint8_t reply[2] = {0x10, 0x20};
    ASSERT_EQ(write(pty.Master(), reply, 2), 2);
    EXPECT_EQ(control.ReadByteTimed(1000), 0x10);
    EXPECT_EQ(control.GetProperty(SerialControl::RxCount), 1);
    EXPECT_EQ(control.ReadByte(), 0x20);
    EXPECT_EQ(control.ReadByteTimed(20), -1);
    control.Close();
    EXPECT_EQ(control.ReadByte(), -1);
}

TEST(FtdiLib, WithoutADeviceNothingOpensAndNothingIsCalled) {
    auto ftdi = MakeFtdiLib();
    if (!ftdi) GTEST_SKIP() << "built without libftdi1";
    int count = -1;
    ftdi->ListDevices(count);
    if (count > 0) GTEST_SKIP() << "an FTDI device is present";
    EXPECT_NE(ftdi->Open(0), Ftdi::kOk);
    int read = 7;
    uint8_t b;
    EXPECT_NE(ftdi->Read(&b, 1, read), Ftdi::kOk);
    EXPECT_EQ(read, 0);
    EXPECT_NE(ftdi->SetDtr(), Ftdi::kOk);
    InstallFtdiLib();
    EXPECT_EQ(GetUsbDeviceCount(), 0);
    SetFtdiFactory(nullptr);
}

// A tty driver whose counters and output queue the test sets.
struct FakeTty {
    TtyDriver Driver() {
        TtyDriver tty;
        tty.outputQueue = [this](int fd) { return fd >= 0 ? queued : -1000; };
        tty.lineErrors = [this](int fd, LineErrorCounts& c) {
            if (fd < 0 || !hasCounters) return false;
            c = counts;
            return true;
        };
        return tty;
    }
    LineErrorCounts counts;
    int queued = 0;
    bool hasCounters = true;
};

TEST(SerialControlQt, LineErrorsAndTheOutputQueueComeFromTheDriver) {
    EnsureApplication();
    Pty pty;
    const std::string path = pty.SlavePath();
    FakeTty tty;
    SerialControlQt control([path](int) { return path; }, tty.Driver());
    // Break, framing, overrun and parity, by the numbers the control's users know them by.
    auto errors = [&] {
        std::vector<int> v;
        for (int i : {15, 16, 17, 18}) v.push_back(control.GetProperty(i));
        return v;
    };
    tty.counts.frame = 5;  // counted before the port opened: not ours
    ASSERT_GT(control.Open(), 0);
    EXPECT_EQ(errors(), (std::vector<int>{0, 0, 0, 0}));
    tty.counts = {7, 1, 3, 1};  // frame, parity, overrun, break
    EXPECT_EQ(errors(), (std::vector<int>{1, 2, 3, 1}));
    control.ClearLineStatus();
    EXPECT_EQ(errors(), (std::vector<int>{0, 0, 0, 0}));
    tty.counts.parity = 2;
    EXPECT_EQ(errors(), (std::vector<int>{0, 0, 0, 1}));
    tty.hasCounters = false;
    EXPECT_EQ(errors(), (std::vector<int>{0, 0, 0, 0}));

    // A byte handed to the driver has not left while the driver still queues it.
    tty.queued = 3;
    EXPECT_EQ(control.GetProperty(SerialControl::TxCount), 3);
    tty.queued = 0;
    EXPECT_EQ(control.GetProperty(SerialControl::TxCount), 0);
    control.Close();
    tty.queued = 3;
    EXPECT_EQ(control.GetProperty(SerialControl::TxCount), 0);

    // The kernel's own driver: a pty keeps no counters and sends at once.
    SerialControlQt plain([path](int) { return path; });
    ASSERT_GT(plain.Open(), 0);
    EXPECT_EQ(plain.WriteByte(0x41), 0);
    for (int i : {15, 16, 17, 18}) EXPECT_EQ(plain.GetProperty(i), 0) << i;
    EXPECT_EQ(plain.GetProperty(SerialControl::TxCount), 0);
}

// An instrument that answers every wake-up byte with its echo and identification.
struct EchoingInstrument {
    void Feed(uint8_t b, std::vector<uint8_t>& out) {
        if (b != '@') return;
        ++wakeUps;
        const std::string answer = "@115200\nDRAVIK 4\n";
        out.insert(out.end(), answer.begin(), answer.end());
    }
    int wakeUps = 0;
};

// A line error counted by the driver makes the wake-up clear it and read nothing in that attempt,
// over the real port.
TEST(LinkOverPty, WakeUpClearsALineErrorCountedByTheDriver) {
    EnsureApplication();
    FakeTty tty;
    EchoingInstrument sim;
    SimPtyOf<EchoingInstrument> pty(sim);
    const std::string path = pty.SlavePath();
    ScriptedHost host{SystemClock::Instance()};
    TPortCOM port(host, std::make_unique<SerialControlQt>([path](int) { return path; }, tty.Driver()));
    host.Answer(IdOk);
    ASSERT_EQ(port.Open(7, 115200, 0, "", false, ""), 7);
    tty.counts.frame = 1;
    std::string name, speed;
    EXPECT_TRUE(port.Synchronize(name, speed));
    EXPECT_EQ(name, "DRAVIK 4");
    pty.Stop();
    EXPECT_EQ(sim.wakeUps, 2);
}

}  // namespace
