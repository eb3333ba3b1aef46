#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A pty whose lock files are looked for in a folder of the test's own; the port is set as the
// pty's own name, or as a link to it.
struct LockedPty {
    QTemporaryDir folder;
    Pty pty;
    std::string portName = pty.SlavePath();
    ProcessProbe probe;
    std::string Folder() const { return folder.path().toStdString(); }
    // The port is set as a link to the pty, as /dev/serial/by-id/... is to its device.
    void SetAsLink() {
        portName = Folder() + "/usb-Dravik_link-if00";
        std::filesystem::create_symlink(pty.SlavePath(), portName);
    }
    std::unique_ptr<SerialControlQt> Control() const {
        const std::string device = portName;
        auto c = std::make_unique<SerialControlQt>([device](int p) { return p == 7 ? device : std::string(); },
                                                   TtyDriver::Kernel(), std::vector<std::string>{Folder()}, probe);
        c->SetProperty(SerialControl::PortNumber, 7);
        return c;
    }
    std::string InUse(const std::string& detail) const {
        return "Bluetooth COM 7 (" + portName +
               ") could not be opened: it is in use by another program or held by a lock file (" + detail + ").";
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
                  rig.InUse("lock file " + lock + ", process " + std::to_string(holder.Pid()) + " (cat)"));
        EXPECT_EQ(FileBytes(lock), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(lock), written);
    }
}

// A port set as a link (/dev/serial/by-id/...) is locked by its device's name, as a terminal program
// given the device locks it; the message keeps the name the port was set as.
TEST(SerialOpenFailure, APortSetAsALinkIsHeldByTheLockOfItsDevice) {
    EnsureApplication();
    ForeignProcess holder;
    ASSERT_GT(holder.Pid(), 0);
    LockedPty rig;
    rig.SetAsLink();
    const std::string lock = WriteLockFile(rig.Folder(), rig.pty.SlavePath(), holder.Pid(), LockFormat::Padded);
    const std::string bytes = FileBytes(lock);
    auto control = rig.Control();
    EXPECT_EQ(control->Open(), -1);
    EXPECT_EQ(OpenFailureMessage(7, control->LastOpenFailure()),
              rig.InUse("lock file " + lock + ", process " + std::to_string(holder.Pid()) + " (cat)"));
    EXPECT_EQ(FileBytes(lock), bytes);
}

// Opened through a link, the port takes its device's lock: a program opening the device itself
// finds it held.
TEST(SerialOpenFailure, APortOpenedThroughALinkTakesTheLockOfItsDevice) {
    EnsureApplication();
    Pty pty;
    QTemporaryDir dir;
    const std::string link = dir.path().toStdString() + "/usb-Dravik_link-if00";
    std::filesystem::create_symlink(pty.SlavePath(), link);
    auto holder = ControlOn(link);
    ASSERT_GT(holder->Open(), 0);
    auto direct = ControlOn(pty.SlavePath());
    EXPECT_EQ(direct->Open(), -1);
    const OpenFailureInfo f = direct->LastOpenFailure();
    EXPECT_EQ(f.Reason, OpenFailure::InUse);
    EXPECT_NE(f.Detail.find(LockFileName(pty.SlavePath()) + ", process " + std::to_string(::getpid())),
              std::string::npos)
        << f.Detail;
    holder->Close();
    EXPECT_GT(direct->Open(), 0);
}

// A lock that cannot be judged holds the port, and the message says what it is: the serial
// library would only say that it could not lock the device.
TEST(SerialOpenFailure, ALockThatCannotBeReadIsNamedAsItIs) {
    EnsureApplication();
    struct Case {
        const char* what;
        std::function<void(const std::string& lock)> make;
        std::function<std::string(const std::string& lock)> detail;
    };
    const Case cases[] = {
        {"unreadable",
         [](const std::string& lock) {
             std::ofstream(lock) << "4242\n";
             std::filesystem::permissions(lock, std::filesystem::perms::none);
         },
         [](const std::string& lock) { return "lock file " + lock + ", which cannot be read (Permission denied)"; }},
        {"broken link",
         [](const std::string& lock) { std::filesystem::create_symlink("/nonexistent/LCK..gone", lock); },
         [](const std::string& lock) {
             return "lock file " + lock + ", which is a broken link to /nonexistent/LCK..gone";
         }},
        {"link loop", [](const std::string& lock) { std::filesystem::create_symlink(lock, lock); },
         [](const std::string& lock) {
             return "lock file " + lock + ", which is a broken link to " + lock +
                    " (Too many levels of symbolic links)";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockedPty rig;
        const std::string lock = rig.Folder() + "/" + LockFileName(rig.pty.SlavePath());
        c.make(lock);
        auto control = rig.Control();
        {
            WithoutOverrides ordinaryUser;
            EXPECT_EQ(control->Open(), -1);
        }
        EXPECT_EQ(OpenFailureMessage(7, control->LastOpenFailure()), rig.InUse(c.detail(lock)));
        EXPECT_TRUE(std::filesystem::is_symlink(lock) || std::filesystem::exists(lock));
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
        EXPECT_TRUE(std::filesystem::is_empty(rig.Folder()));  // nothing set aside is left
        control->Close();
    }
}

// A lock of a process that is gone, in a folder that does not let us remove it, stays; the port
// is held by it, and the message says so rather than name a holder that is gone.
TEST(SerialOpenFailure, AStaleLockThatCannotBeRemovedIsToldAsStale) {
    EnsureApplication();
    const int gone = GonePid();
    ASSERT_GT(gone, 0);
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        fs::perms folderMode;
        bool otherUsers;  // the folder and the lock are another user's
        const char* why;
    };
    const Case cases[] = {
        {"read-only folder", fs::perms::owner_read | fs::perms::owner_exec, false, "Permission denied"},
        {"another user's lock in a sticky folder", fs::perms::all | fs::perms::sticky_bit, true,
         "Operation not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUsers && OtherUser() < 0) continue;  // only root makes another user's files
        LockedPty rig;
        const std::string lock = WriteLockFile(rig.Folder(), rig.pty.SlavePath(), gone, LockFormat::Padded);
        if (c.otherUsers) {
            ASSERT_EQ(::chown(lock.c_str(), OtherUser(), OtherUser()), 0);
            ASSERT_EQ(::chown(rig.Folder().c_str(), OtherUser(), OtherUser()), 0);
        }
        fs::permissions(rig.Folder(), c.folderMode);
        auto control = rig.Control();
        {
            WithoutOverrides ordinaryUser;
            EXPECT_EQ(control->Open(), -1);
        }
        EXPECT_EQ(OpenFailureMessage(7, control->LastOpenFailure()),
                  rig.InUse("lock file " + lock + ", left by process " + std::to_string(gone) +
                            ", which has ended; the lock cannot be removed (" + c.why + ")"));
        fs::permissions(rig.Folder(), fs::perms::owner_all);
        EXPECT_TRUE(fs::exists(lock));
        EXPECT_EQ(std::distance(fs::directory_iterator(rig.Folder()), fs::directory_iterator()), 1);
    }
}

// Another user's live program cannot be signalled by us (EPERM): it is alive all the same, and
// its lock holds the port.
TEST(SerialOpenFailure, ALockOfAnotherUsersLiveProgramHoldsThePort) {
    EnsureApplication();
    std::unique_ptr<ForeignProcess> other;
    int pid = 1;  // the system's first process, which is root's, when we are not root
    if (OtherUser() >= 0) {
        other = std::make_unique<ForeignProcess>(OtherUser());
        pid = other->Pid();
    } else {
        struct stat st {};
        if (::stat("/proc/1", &st) != 0 || st.st_uid == ::geteuid()) GTEST_SKIP() << "no other user's process here";
    }
    ASSERT_GT(pid, 0);
    LockedPty rig;
    const std::string lock = WriteLockFile(rig.Folder(), rig.pty.SlavePath(), pid, LockFormat::Padded);
    const std::string bytes = FileBytes(lock);
    auto control = rig.Control();
    {
        WithoutOverrides ordinaryUser;
        ASSERT_EQ(::kill(pid, 0), -1);
        ASSERT_EQ(errno, EPERM);
        EXPECT_EQ(control->Open(), -1);
    }
    EXPECT_EQ(control->LastOpenFailure().Reason, OpenFailure::InUse);
    EXPECT_NE(control->LastOpenFailure().Detail.find("process " + std::to_string(pid)), std::string::npos);
    EXPECT_EQ(FileBytes(lock), bytes);
}

// Another program takes the stale lock over between our look at it and our removing it: its lock
// is moved aside and read again before it goes, so it gets its lock back and the port stays its.
TEST(SerialOpenFailure, AStaleLockTakenOverByAnotherProgramMeanwhileStaysItsLock) {
    EnsureApplication();
    const int gone = GonePid();
    ForeignProcess other;
    ASSERT_GT(gone, 0);
    ASSERT_GT(other.Pid(), 0);
    LockedPty rig;
    const std::string lock = WriteLockFile(rig.Folder(), rig.pty.SlavePath(), gone, LockFormat::Padded);
    std::string othersBytes;
    ino_t othersLock = 0;
    bool replaced = false;
    rig.probe = [&](int pid) {
        // Asked about the stale lock's process for the first time: the other program takes over.
        if (pid == gone && !replaced) {
            replaced = true;
            std::filesystem::remove(lock);
            WriteLockFile(rig.Folder(), rig.pty.SlavePath(), other.Pid(), LockFormat::Plain);
            othersBytes = FileBytes(lock);
            struct stat st {};
            ::stat(lock.c_str(), &st);
            othersLock = st.st_ino;
        }
        return KernelProcessProbe()(pid);
    };
    auto control = rig.Control();
    EXPECT_EQ(control->Open(), -1);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(OpenFailureMessage(7, control->LastOpenFailure()),
              rig.InUse("lock file " + lock + ", process " + std::to_string(other.Pid()) + " (cat)"));
    EXPECT_EQ(FileBytes(lock), othersBytes);
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, othersLock);  // the very file: a lock held on it holds still
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.Folder()), std::filesystem::directory_iterator()),
              1);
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
