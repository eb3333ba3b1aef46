#include <gtest/gtest.h>

#include <QApplication>

#include "calibrate/core/DravikRx.h"
#include "calibrate/core/Portcom.h"
#include "platform/SerialControlQt.h"
#include "rx_rig.h"
#include "support/QtApplication.h"

namespace {

using calib::TDravikRx;

// LinkPort as the program makes it, over QSerialPort on a pty with the simulated receiver behind.
struct PtyRxRig {
    PtyRxRig() {
        EnsureQtApplication("test_calibrate");
        calib::ReleaseLinkPort();
        pty = std::make_unique<SimRxCalibrationPty>(sim);
        const std::string path = pty->SlavePath();
        calib::SetSerialControlFactory([path] {
            return std::make_unique<SerialControlQt>([path](int p) { return p == 7 ? path : std::string(); });
        });
    }
    ~PtyRxRig() {
        calib::ReleaseLinkPort();
        calib::SetSerialControlFactory(nullptr);
        pty->Stop();
    }
    ScriptedHost host{SystemClock::Instance()};
    SimRxCalibration sim;
    std::unique_ptr<SimRxCalibrationPty> pty;
    RecordingView view;
};

std::vector<uint8_t> BlockOf(const TDravikRx& rx, int block) {
    std::vector<uint8_t> out(static_cast<size_t>(TDravikRx::BlockBytes(block)));
    rx.PutBlock(block, out.data());
    return out;
}

TEST(RxOverPty, DownloadThenUploadThroughTheRealSerialPort) {
    std::vector<std::vector<uint8_t>> downloaded;
    {
        PtyRxRig rig;
        rig.sim.FillTables(21);
        rig.sim.Code = 1;
        ASSERT_TRUE(calib::OpenLinkPort(rig.host, false, 7));
        ASSERT_NE(dynamic_cast<calib::TPortCOM*>(calib::LinkPort.get()), nullptr);
        TDravikRx rx(rig.host);
        rx.DownloadCalibration(rig.view);
        rig.pty->Stop();
        for (const auto& m : rig.host.messages) ADD_FAILURE() << m.Text;
        EXPECT_EQ(rx.FileTag, 1u);
        EXPECT_EQ(rx.SystemType, 3);
        EXPECT_EQ(rx.SerialNumber, rig.sim.SerialNumber);
        for (int b = 0; b < TDravikRx::kBlockCount; ++b) {
            EXPECT_EQ(BlockOf(rx, b), rig.sim.Blocks[static_cast<size_t>(b)]) << b;
            downloaded.push_back(BlockOf(rx, b));
        }
        EXPECT_EQ(rig.sim.WakeUpRates.front(), 19200);
    }
    {
        PtyRxRig rig;
        rig.sim.Mode = SimRxCalibration::Menu::Upload;
        ASSERT_TRUE(calib::OpenLinkPort(rig.host, false, 7));
        TDravikRx rx(rig.host);
        rx.FileTag = 1;
        rx.SerialNumber = rig.sim.SerialNumber;
        for (int b = 0; b < TDravikRx::kBlockCount; ++b)
            rx.TakeBlock(b, downloaded[static_cast<size_t>(b)].data(), TDravikRx::BlockBytes(b));
        rx.UploadCalibration(rig.view);
        rig.pty->Stop();
        for (const auto& m : rig.host.messages) ADD_FAILURE() << m.Text;
        EXPECT_EQ(rig.sim.GoWord, 1u);
        for (int b = 0; b < TDravikRx::kBlockCount; ++b)
            EXPECT_EQ(rig.sim.Blocks[static_cast<size_t>(b)], downloaded[static_cast<size_t>(b)]) << b;
        EXPECT_EQ(rig.view.Positions.back(), 5);
    }
}

}  // namespace
