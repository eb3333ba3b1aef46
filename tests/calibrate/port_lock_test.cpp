#include <gtest/gtest.h>

#include <algorithm>

#include "base/Exception.h"
#include "calibrate/core/Portcom.h"
#include "calibrate/core/Portusb.h"
#include "rx_rig.h"

namespace {

using calib::LinkPort;
using calib::PortChoice;

int Count(const std::vector<std::string>& calls, const std::string& name) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

TEST(CalibPortLock, FirstSerialOpenLocksAndLaterOpensOnlySetTheRate) {
    RxRig rig;
    EXPECT_EQ(calib::ChoosePort(3, 2), PortChoice::Take);  // no port yet
    ASSERT_TRUE(rig.Open(2));
    auto* first = LinkPort.get();
    ASSERT_NE(dynamic_cast<calib::TPortCOM*>(first), nullptr);
    EXPECT_TRUE(calib::IsLocked(first));
    EXPECT_EQ(rig.control->Opens, 1);
    EXPECT_EQ(rig.control->props[SerialControl::PortNumber], 2);
    EXPECT_TRUE(rig.host.messages.empty());  // no connect prompt

    EXPECT_EQ(calib::ChoosePort(3, 2), PortChoice::RefuseLocked);
    EXPECT_EQ(calib::ChoosePort(2, 2), PortChoice::Ignore);
    EXPECT_EQ(calib::ChoosePort(0, 2), PortChoice::RefuseLocked);

    // Close does not unlock; the next command reuses the object without touching the control.
    calib::CloseLinkPort();
    EXPECT_EQ(LinkPort->GetState(), 0);
    EXPECT_TRUE(calib::IsLocked(LinkPort.get()));
    rig.control->props[SerialControl::BaudRate] = 0;
    ASSERT_TRUE(rig.Open(2));
    EXPECT_EQ(LinkPort.get(), first);
    EXPECT_EQ(rig.control->Opens, 1);
    EXPECT_EQ(rig.control->Closes, 1);  // only the one of the first Open
    EXPECT_EQ(rig.control->props[SerialControl::BaudRate], calib::kCalibBaud);
    EXPECT_EQ(LinkPort->GetState(), 2);

    // Another number: success reported, the control stays on the port it opened first.
    EXPECT_EQ(LinkPort->Open(3, 9600, 0, "", false, ""), 3);
    EXPECT_EQ(rig.control->props[SerialControl::PortNumber], 2);
    EXPECT_EQ(rig.control->Opens, 1);
}

TEST(CalibPortLock, AFailedOpenLeavesAnUnlockedObjectThatIsMadeAnew) {
    RxRig rig;
    int made = 0;
    bool fails = true;
    calib::SetSerialControlFactory([&] {
        ++made;
        auto c = std::make_unique<MemorySerialControl>(rig.link);
        c->OpenFails = fails;
        rig.control = c.get();
        return c;
    });
    EXPECT_FALSE(rig.Open(1));
    EXPECT_EQ(LinkPort->GetState(), 0);
    EXPECT_FALSE(calib::IsLocked(LinkPort.get()));
    // A port number of 0 (a damaged setting) must not pass the failed Open's 0 for success.
    EXPECT_FALSE(rig.Open(0));
    EXPECT_EQ(made, 2);  // the unlocked object was made anew
    EXPECT_FALSE(calib::IsLocked(LinkPort.get()));
    EXPECT_EQ(calib::ChoosePort(3, 1), PortChoice::Take);

    fails = false;
    ASSERT_TRUE(rig.Open(1));
    EXPECT_EQ(made, 3);
    EXPECT_EQ(rig.control->Opens, 1);
    EXPECT_TRUE(calib::IsLocked(LinkPort.get()));
}

// A port number of 0 (a damaged setting) opens nothing the program can use, and its Open leaves no
// reason: the command still ends with a message, not in silence.
TEST(CalibPortLock, APortThatFailsWithoutAReasonStillGivesAMessage) {
    RxRig rig;
    EXPECT_FALSE(rig.Open(0));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].Text, "COM 0 could not be opened: the system gave no reason.");
    EXPECT_EQ(rig.host.messages[0].Icon, MsgIcon::Error);
}

// A serial object whose control must go before the next one can open the same device.
struct TrackedControl : MemorySerialControl {
    TrackedControl(MemoryLink& link, int& alive) : MemorySerialControl(link), alive_(alive) { ++alive_; }
    ~TrackedControl() override { --alive_; }
    int& alive_;
};

TEST(CalibPortLock, ReleaseEndsTheLockAndFreesTheDeviceBeforeTheNextObject) {
    RxRig rig;
    int alive = 0, aliveWhenMade = -1;
    calib::SetSerialControlFactory([&] {
        aliveWhenMade = alive;
        return std::make_unique<TrackedControl>(rig.link, alive);
    });
    ASSERT_TRUE(rig.Open(2));
    calib::ReleaseLinkPort();
    EXPECT_EQ(LinkPort, nullptr);
    EXPECT_EQ(calib::ChoosePort(3, 2), PortChoice::Take);
    ASSERT_TRUE(rig.Open(3));
    EXPECT_EQ(aliveWhenMade, 0);
    EXPECT_EQ(alive, 1);
}

TEST(CalibPortLock, DroppingThePortsDeletesTheReleasedObjectToo) {
    RxRig rig;
    int alive = 0;
    calib::SetSerialControlFactory([&] { return std::make_unique<TrackedControl>(rig.link, alive); });
    ASSERT_TRUE(rig.Open(2));
    calib::ReleaseLinkPort();
    EXPECT_EQ(alive, 1);  // kept, closed, for a transfer that may still wait inside it
    calib::DropLinkPorts();
    EXPECT_EQ(alive, 0);
    ASSERT_TRUE(rig.Open(2));
    calib::DropLinkPorts();
    EXPECT_EQ(LinkPort, nullptr);
    EXPECT_EQ(alive, 0);
    calib::DropLinkPorts();  // nothing left: nothing happens
}

TEST(CalibPortLock, UsbOpenClosesAndReopensTheDeviceEveryTimeWithoutPrompt) {
    RxRig rig(true);
    ASSERT_TRUE(rig.Open());
    ASSERT_NE(dynamic_cast<calib::TPortUSB*>(LinkPort.get()), nullptr);
    EXPECT_TRUE(calib::IsLocked(LinkPort.get()));
    auto* first = LinkPort.get();
    EXPECT_EQ(Count(rig.ftdi->Calls, "Open"), 1);
    EXPECT_EQ(Count(rig.ftdi->Calls, "ListDevices"), 0);
    EXPECT_EQ(Count(rig.ftdi->Calls, "SetBaudRate 19200"), 1);
    for (const auto& c : rig.ftdi->Calls) EXPECT_EQ(c.rfind("SetLatencyTimer", 0), std::string::npos) << c;

    EXPECT_EQ(LinkPort->Open(kUsbPortNumber, 38400, 0, "", false, ""), kUsbPortNumber);
    EXPECT_EQ(LinkPort.get(), first);
    EXPECT_EQ(Count(rig.ftdi->Calls, "Close"), 1);
    EXPECT_EQ(Count(rig.ftdi->Calls, "Open"), 2);
    EXPECT_EQ(rig.ftdi->Calls.back(), "SetRts");
    EXPECT_EQ(Count(rig.ftdi->Calls, "SetBaudRate 38400"), 1);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(CalibPortLock, UsbWithoutDeviceFailsUnlockedWithStateMinusOne) {
    RxRig rig(true);
    SetFtdiFactory([&rig] {
        auto f = std::make_unique<FakeFtdi>(rig.link);
        f->Devices = 0;
        rig.ftdi = f.get();
        return f;
    });
    EXPECT_FALSE(rig.Open());
    EXPECT_EQ(LinkPort->GetState(), -1);
    EXPECT_FALSE(calib::IsLocked(LinkPort.get()));
    // The command ends with one message that says why.
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].Text, "The USB adapter could not be opened: no USB adapter was found.");
}

TEST(CalibPortLock, SetStateZeroKeepsTheLockAndPlainLinkPortsHaveNone) {
    ScriptedHost host;
    calib::TPortCOM port(host, nullptr);
    EXPECT_EQ(port.Open(1, 19200, 0, "", false, ""), 0);  // no control: never opens
    EXPECT_FALSE(calib::IsLocked(&port));
    port.SetState(4);
    EXPECT_EQ(port.Locked, 1);
    port.SetState(0);
    EXPECT_EQ(port.Locked, 1);
    TPortCOM zelmoPort(host, nullptr);
    EXPECT_FALSE(calib::IsLocked(&zelmoPort));
    EXPECT_FALSE(calib::IsLocked(nullptr));
}

TEST(CalibPortLock, PutBufferSendsInOrderAndFailsOnAClosedPort) {
    RxRig rig;
    ASSERT_TRUE(rig.Open(1));
    const uint8_t bytes[] = {1, 2, 0xFE, 0};
    rig.link.Written.clear();
    calib::PutBuffer(*LinkPort, bytes, 4);
    EXPECT_EQ(rig.link.Written, std::vector<uint8_t>(bytes, bytes + 4));
    calib::CloseLinkPort();
    EXPECT_THROW(calib::PutBuffer(*LinkPort, bytes, 4), Exception);
}

}  // namespace
