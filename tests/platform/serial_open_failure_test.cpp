#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SerialControlQt.h"
#include "support/QtApplication.h"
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

}  // namespace
