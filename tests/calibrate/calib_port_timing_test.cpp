#include <gtest/gtest.h>

#include "calibrate/core/Portusb.h"
#include "rx_rig.h"

namespace {

// The calibration program's USB open: no prompt and no latency timer, but the same read and write
// time-outs and the same pauses as the download's, on the virtual clock.
TEST(CalibUsbPort, OpenSetsItsTimeOutsAndTakesItsPauses) {
    RxRig rig(true);
    ASSERT_TRUE(rig.Open());
    const FakeFtdi& f = *rig.ftdi;
    ASSERT_EQ(f.Calls, (std::vector<std::string>{"Open", "ClrDtr", "ClrRts", "SetBaudRate 19200", "SetTimeouts 500 500",
                                                 "SetDtr", "SetRts"}));
    EXPECT_EQ(f.CallAt[3] - f.CallAt[2], 1000);
    EXPECT_EQ(rig.host.virtualClock.TickMs() - f.CallAt[6], 400);
    const int64_t before = rig.host.virtualClock.TickMs();
    EXPECT_EQ(calib::LinkPort->ReadByte(), -1);
    EXPECT_EQ(rig.host.virtualClock.TickMs() - before, 500);
}

}  // namespace
