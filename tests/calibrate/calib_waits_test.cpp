// The bounds of the calibration program's long waits, pinned in seconds: a transmitter emitting
// gets five minutes for each block of a reading, however its bytes come; a receiver taking an upload
// gets one minute to echo each block's sum.
#include <gtest/gtest.h>

#include "calibrate/core/DravikRx.h"
#include "rx_rig.h"
#include "tx_rig.h"

using namespace calib;
using namespace txtest;

namespace {

constexpr int64_t kEmissionWaitMs = 300000;
constexpr int64_t kEchoWaitMs = 60000;

std::vector<uint8_t> Reading() { return Cat({F32Bytes(1.5f), F32Bytes(1000), F32Bytes(24), F32Bytes(20)}); }
std::vector<uint8_t> Supply() {
    return Cat({F32Bytes(12), F32Bytes(18), F32Bytes(24), F32Bytes(6.5f), F32Bytes(-6.5f)});
}

// Starts an emission whose readings the test schedules on the link, and stops it after the first.
struct Emission {
    explicit Emission(bool multi) : multi(multi) {
        rig.sim.Dialogues[CmdEmission] = {SimTransmitter::Expect(multi ? 5 : 9)};
        rig.view.onLabel = [this](const std::string& name, const std::string&) {
            if (name == (this->multi ? "LabelTestModeMultiEmCount" : "LabelTestModeAutoEmCount")) rig.view.stop = true;
        };
    }
    // The reading's blocks as the mode sends them: the reading, the automatic mode's count, the supplies.
    std::vector<uint8_t> Blocks() const {
        return multi ? Cat({Reading(), Supply()}) : Cat({Reading(), U32Bytes(1), Supply()});
    }
    int Run() { return multi ? rig.tx.EmMulti(rig.view, 5) : rig.tx.EmAuto(rig.view, 5, 10); }
    bool ReadingShown() {
        return rig.view.labels.count(multi ? "LabelTestModeMultiEmCount" : "LabelTestModeAutoEmCount") > 0;
    }

    bool multi;
    TxRig rig;
};

TEST(CalibrationWaits, AnEmittingTransmitterGetsFiveMinutesForAReading) {
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "multi" : "auto");
        {  // the first reading after four minutes and a half is taken
            Emission e(multi);
            e.rig.link.ArriveAt(e.rig.Now() + kEmissionWaitMs - 30000, e.Blocks());
            EXPECT_EQ(e.Run(), TxOk);
            EXPECT_TRUE(e.ReadingShown());
        }
        {  // a transmitter silent for five minutes fails the emission then, not before or long after
            Emission e(multi);
            const int64_t start = e.rig.Now();
            EXPECT_EQ(e.Run(), TxLinkFailure);
            EXPECT_GE(e.rig.Now() - start, kEmissionWaitMs);
            EXPECT_LT(e.rig.Now() - start, kEmissionWaitMs + 1000);
            EXPECT_FALSE(e.ReadingShown());
        }
    }
}

// The five minutes hold for a block, not for each of its bytes: a transmitter trickling a byte every
// twenty seconds never completes a reading in time.
TEST(CalibrationWaits, TheEmissionBoundIsForTheWholeBlock) {
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "multi" : "auto");
        {
            Emission e(multi);
            const int64_t start = e.rig.Now();
            e.rig.link.ArriveAt(start + 1000, e.Blocks(), 20000);  // the 16th byte of the reading at 301 s
            EXPECT_EQ(e.Run(), TxLinkFailure);
            EXPECT_FALSE(e.ReadingShown());
            EXPECT_LT(e.rig.Now() - start, kEmissionWaitMs + 1000);
        }
        {  // a reading that trickles in within the five minutes is taken
            Emission e(multi);
            e.rig.link.ArriveAt(e.rig.Now() + 1000, e.Blocks(), 10000);
            EXPECT_EQ(e.Run(), TxOk);
            EXPECT_TRUE(e.ReadingShown());
        }
    }
}

void Downloaded(RxRig& rig, TDravikRx& rx) {
    rx.FileTag = 1;
    rx.SerialNumber = rig.sim.SerialNumber;
    rx.SystemType = 2;
}

// The echo of the last block's sum, scheduled `afterMs` after the block has gone out; never when negative.
// Returns when the block went out, by the virtual clock.
int64_t UploadWithEchoAfter(RxRig& rig, TDravikRx& rx, int64_t afterMs) {
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    rig.sim.SilentEchoBlock = 4;
    EXPECT_TRUE(rig.Open());
    Downloaded(rig, rx);
    int64_t sentAt = -1;
    rig.host.onProcessMessages = [&] {
        if (sentAt >= 0 || rig.sim.Uploaded.size() < 5 || rig.sim.Uploaded[4].size() < 48) return;
        sentAt = rig.host.virtualClock.TickMs();
        const uint32_t sum = rig.sim.Checksums.back();
        if (afterMs >= 0)
            rig.link.ArriveAt(sentAt + afterMs,
                              {uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16), uint8_t(sum >> 24)});
    };
    rx.UploadCalibration(rig.view);
    return sentAt;
}

TEST(CalibrationWaits, AReceiverGetsOneMinuteToEchoABlock) {
    {
        RxRig rig;
        TDravikRx rx(rig.host);
        ASSERT_GE(UploadWithEchoAfter(rig, rx, kEchoWaitMs - 5000), 0);
        EXPECT_EQ(rig.Messages(), std::vector<std::string>{});
        EXPECT_EQ(rig.view.Positions.back(), 5);
    }
    {
        RxRig rig;
        TDravikRx rx(rig.host);
        const int64_t sentAt = UploadWithEchoAfter(rig, rx, -1);
        ASSERT_GE(sentAt, 0);
        EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Error InclinoCalibration ???"});
        EXPECT_GE(rig.host.virtualClock.TickMs() - sentAt, kEchoWaitMs - 1000);
        EXPECT_LT(rig.host.virtualClock.TickMs() - sentAt, kEchoWaitMs + 1000);
    }
}

}  // namespace
