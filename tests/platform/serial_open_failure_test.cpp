#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SerialControlQt.h"
#include "support/QtApplication.h"
#include "sim/ForeignLock.h"
#include "sim/SimPty.h"

namespace {

void EnsureApplication() { EnsureQtApplication("test_platform"); }

// A control whose port 7 is the given device.
std::unique_ptr<SerialControlQt> ControlOn(const std::string& device) {
    auto c = std::make_unique<SerialControlQt>([device](int p) { return p == 7 ? device : std::string(); });
    c->SetProperty(SerialControl::PortNumber, 7);
    return c;
}

TEST(SerialOpenFailure, AnAbsentDeviceIsNamedWithTheSystemsReason) {
    EnsureApplication();
    QTemporaryDir dir;
    const std::string device = dir.path().toStdString() + "/rfcomm7";
    auto c = ControlOn(device);
    EXPECT_EQ(c->Open(), -1);
    const OpenFailureInfo f = c->LastOpenFailure();
    EXPECT_EQ(f.Reason, OpenFailure::NoDevice);
    EXPECT_EQ(f.Device, device);
    EXPECT_EQ(OpenFailureMessage(7, f),
              "Bluetooth COM 7 (" + device + ") could not be opened: no such device (No such file or directory).");
}

// Another program (here another control, as Zelmo and DravikCalibrate each hold one) has the port:
// its lock file is named, with the process that holds it.
TEST(SerialOpenFailure, APortHeldByAnotherOpenerIsInUse) {
    EnsureApplication();
    Pty pty;
    auto holder = ControlOn(pty.SlavePath());
    ASSERT_GT(holder->Open(), 0);
    auto second = ControlOn(pty.SlavePath());
    EXPECT_EQ(second->Open(), -1);
    const OpenFailureInfo f = second->LastOpenFailure();
    EXPECT_EQ(f.Reason, OpenFailure::InUse);
    EXPECT_NE(f.Detail.find("lock file "), std::string::npos) << f.Detail;
    EXPECT_NE(f.Detail.find("process " + std::to_string(::getpid())), std::string::npos) << f.Detail;
    EXPECT_EQ(OpenFailureMessage(7, f).rfind(
                  "Bluetooth COM 7 (" + pty.SlavePath() + ") could not be opened: it is in use", 0),
              0u);
    // Once the holder lets go, the port opens, and the failure is forgotten.
    holder->Close();
    EXPECT_GT(second->Open(), 0);
    EXPECT_EQ(second->LastOpenFailure().Reason, OpenFailure::None);
}

// The mode bits refuse the device. Root passes any mode bits, so this runs only for other users;
// the programs' tests cover the message with a fake control.
TEST(SerialOpenFailure, APortTheUserMayNotOpenIsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any device whatever its mode";
    EnsureApplication();
    Pty pty;
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);
    auto c = ControlOn(pty.SlavePath());
    EXPECT_EQ(c->Open(), -1);
    EXPECT_EQ(c->LastOpenFailure().Reason, OpenFailure::PermissionDenied);
    ::chmod(pty.SlavePath().c_str(), 0620);
}

// A pty whose lock files are looked for in a folder of the test's own.
struct LockedPty {
    QTemporaryDir folder;
    Pty pty;
    std::string Folder() const { return folder.path().toStdString(); }
    std::unique_ptr<SerialControlQt> Control() const {
        const std::string device = pty.SlavePath();
        auto c = std::make_unique<SerialControlQt>([device](int p) { return p == 7 ? device : std::string(); },
                                                   TtyDriver::Kernel(), std::vector<std::string>{Folder()});
        c->SetProperty(SerialControl::PortNumber, 7);
        return c;
    }
};

struct LockCase {
    const char* what;
    LockFormat format;
};
const LockCase kLockFormats[] = {
    {"ten space-padded digits", LockFormat::Padded},
    {"plain digits", LockFormat::Plain},
    {"binary pid", LockFormat::Binary},
};

// A terminal program holds the port: its lock is respected, named in the message with the process,
// and left exactly as it was (the serial library would have rewritten it with our pid).
TEST(SerialOpenFailure, APortLockedByAnotherLiveProgramIsInUseAndItsLockIsLeftAlone) {
    EnsureApplication();
    ForeignProcess holder;
    ASSERT_GT(holder.Pid(), 0);
    for (const LockCase& c : kLockFormats) {
        SCOPED_TRACE(c.what);
        LockedPty rig;
        const std::string lock = WriteLockFile(rig.Folder(), rig.pty.SlavePath(), holder.Pid(), c.format);
        const std::string bytes = FileBytes(lock);
        const auto written = std::filesystem::last_write_time(lock);
        auto control = rig.Control();
        EXPECT_EQ(control->Open(), -1);
        const OpenFailureInfo f = control->LastOpenFailure();
        EXPECT_EQ(f.Reason, OpenFailure::InUse);
        EXPECT_EQ(OpenFailureMessage(7, f),
                  "Bluetooth COM 7 (" + rig.pty.SlavePath() +
                      ") could not be opened: it is in use by another program or held by a lock file (lock file " +
                      lock + ", process " + std::to_string(holder.Pid()) + " (sleep)).");
        EXPECT_EQ(FileBytes(lock), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(lock), written);
    }
}

// A pipe where the lock file should be is refused at once: read, it would wait for a writer for good.
TEST(SerialOpenFailure, ALockThatIsNoFileHoldsThePortWithoutAWait) {
    EnsureApplication();
    LockedPty rig;
    const std::string lock = rig.Folder() + "/" + LockFileName(rig.pty.SlavePath());
    ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
    auto control = rig.Control();
    EXPECT_EQ(control->Open(), -1);
    const OpenFailureInfo f = control->LastOpenFailure();
    EXPECT_EQ(f.Reason, OpenFailure::InUse);
    EXPECT_EQ(f.Detail, "lock file " + lock + ", which is not a regular file");
}

// A lock whose process is gone no longer holds the port.
TEST(SerialOpenFailure, ALockOfAProcessThatIsGoneIsTakenOver) {
    EnsureApplication();
    const int gone = GonePid();
    ASSERT_GT(gone, 0);
    for (const LockCase& c : kLockFormats) {
        SCOPED_TRACE(c.what);
        LockedPty rig;
        const std::string lock = WriteLockFile(rig.Folder(), rig.pty.SlavePath(), gone, c.format);
        auto control = rig.Control();
        EXPECT_GT(control->Open(), 0);
        EXPECT_EQ(control->LastOpenFailure().Reason, OpenFailure::None);
        EXPECT_FALSE(std::filesystem::exists(lock));
        control->Close();
    }
}

TEST(SerialOpenFailure, TheHolderOfALockFileIsReadFromEachFormat) {
    auto binary = [](int32_t pid) { return std::string(reinterpret_cast<const char*>(&pid), 4); };
    const std::pair<std::string, int> cases[] = {
        {"      4242\n", 4242},
        {"4242\n", 4242},
        {"4242\nZelmo\nhost\n", 4242},  // the serial library's own
        {"      4242 term user\n", 4242},
        {"4242", 4242},
        {binary(4242), 4242},
        {binary(0x34), 0x34},  // a binary pid whose low byte is a digit
        {"", 0},
        {"\n", 0},
        {"pid 4242\n", 0},
        {"99999999999\n", 0},
        {binary(0), 0},
        {binary(-5), 0},
    };
    for (const auto& [bytes, pid] : cases) EXPECT_EQ(LockFilePid(bytes), pid) << bytes;
}

}  // namespace
