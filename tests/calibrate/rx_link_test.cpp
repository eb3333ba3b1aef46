#include <gtest/gtest.h>

#include <cstring>

#include "calibrate/core/DravikRx.h"
#include "rx_rig.h"

namespace {

using calib::TDravikRx;

std::vector<uint8_t> BlockOf(const TDravikRx& rx, int block) {
    std::vector<uint8_t> out(static_cast<size_t>(TDravikRx::BlockBytes(block)));
    rx.PutBlock(block, out.data());
    return out;
}

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::vector<uint8_t> Le32(uint32_t w) { return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)}; }

TEST(RxDownload, FillsTheRecordFromTheHeaderAndTheFiveBlocks) {
    RxRig rig;
    rig.sim.FillTables(7);
    rig.sim.Code = 0x09;
    rig.sim.SerialNumber = 4321;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    EXPECT_EQ(rx.DownloadCalibration(rig.view), calib::RxTransferResult::Done);

    EXPECT_TRUE(rig.host.messages.empty()) << rig.Messages()[0];
    EXPECT_EQ(rx.FileTag, 1u);
    EXPECT_EQ(rx.SystemType, 3);
    EXPECT_EQ(rx.SerialNumber, 4321u);
    EXPECT_EQ(Bits(rx.BatPlus), Bits(rig.sim.BatPlus));
    EXPECT_EQ(Bits(rx.Minus5A), Bits(rig.sim.Minus5A));
    for (int b = 0; b < TDravikRx::kBlockCount; ++b)
        EXPECT_EQ(BlockOf(rx, b), rig.sim.Blocks[static_cast<size_t>(b)]) << b;
    EXPECT_EQ(rig.view.Labels,
              (std::vector<std::string>{"Synchronization...", "Synchronization... attempt 1 / 20, at most 102 s left",
                                        "Connected to DRAVIK 10 Receiver v3.2 at 19200 Bds"}));
    EXPECT_EQ(rig.view.Max, 5);
    EXPECT_EQ(rig.view.Positions, (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.sim.WakeUpRates, (std::vector<int>{19200}));
}

TEST(RxDownload, ASilentReceiverEndsWithTheVersionTimeOut) {
    RxRig rig;
    rig.sim.Silent = true;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    const int64_t start = rig.host.virtualClock.TickMs();
    EXPECT_EQ(rx.DownloadCalibration(rig.view), calib::RxTransferResult::Failed);
    EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"Unknown Baudrate", "Time out Version ???"}));
    // Each attempt says how far the wake-up is and how long it may still last; a failed one claims
    // no connection.
    ASSERT_EQ(rig.view.Labels.size(), 22u);
    EXPECT_EQ(rig.view.Labels[1], "Synchronization... attempt 1 / 20, at most 102 s left");
    EXPECT_EQ(rig.view.Labels[2], "Synchronization... attempt 2 / 20, at most 97 s left");
    EXPECT_EQ(rig.view.Labels[20], "Synchronization... attempt 20 / 20, at most 6 s left");
    EXPECT_EQ(rig.view.Labels.back(), "Synchronization failed, waiting for the receiver's header...");
    // The wake-up's twenty attempts of 5.1 s, then 20 s for the first header word, once.
    EXPECT_GE(rig.host.virtualClock.TickMs() - start, 20 * 5100 + calib::kRxByteTimeoutMs);
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, 20 * 5100 + calib::kRxByteTimeoutMs + 1000);
    EXPECT_EQ(rx.FileTag, TDravikRx::kFileTag);
}

TEST(RxDownload, VersionZeroIsABadVersion) {
    RxRig rig;
    rig.sim.Version = 0;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    EXPECT_EQ(rx.DownloadCalibration(rig.view), calib::RxTransferResult::Failed);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Bad Version, Upload and Install new version."});
    EXPECT_EQ(rig.view.Positions, (std::vector<int>{0, 0}));
}

TEST(RxDownload, BadVersionIsStoredWithTheHeaderAndNoBlockIsRead) {
    RxRig rig;
    rig.sim.FillTables(3);
    rig.sim.Version = 2;
    rig.sim.Code = 0x0C;  // low bits 4: type unchanged
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    rx.SystemType = 3;
    rx.DownloadCalibration(rig.view);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Bad Version, Upload and Install new version."});
    EXPECT_EQ(rx.FileTag, 2u);
    EXPECT_EQ(rx.SystemType, 3);
    EXPECT_EQ(rx.SerialNumber, 1234u);
    EXPECT_EQ(rx.BatPlus, rig.sim.BatPlus);
    EXPECT_EQ(BlockOf(rx, TDravikRx::kBlockVI), std::vector<uint8_t>(84, 0));
    EXPECT_EQ(rig.view.Positions, (std::vector<int>{0, 0}));
}

TEST(RxDownload, ModelFromTheLowThreeBitsOfCode) {
    struct Case {
        uint32_t code;
        uint8_t before, after;
    } cases[] = {{0, 0, 2}, {1, 0, 3},    {2, 3, 2},    {3, 3, 3},   {4, 0, 0},
                 {7, 2, 2}, {0x09, 2, 3}, {0x0C, 3, 3}, {0x10, 3, 2}};
    for (const auto& c : cases) EXPECT_EQ(TDravikRx::SystemTypeFromCode(c.code, c.before), c.after) << c.code;
}

TEST(RxDownload, AReceiverThatStopsMidBlockLeavesWhatCameAndTheRestUntouched) {
    RxRig rig;
    rig.sim.FillTables(11);
    // The wake-up reply, the header, the VI block and 10 bytes of the next block.
    const int64_t reply = 1 + 5 + 2 + 23 + 2;
    rig.sim.DisconnectAfter = reply + 28 + 84 + 10;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    rx.InclinoCalibration[0] = 9.0f;
    rx.Calibration[0].AmplitudeCoef[3] = -7.0f;
    EXPECT_EQ(rx.DownloadCalibration(rig.view), calib::RxTransferResult::Failed);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Time out Calibration ???"});
    EXPECT_EQ(BlockOf(rx, TDravikRx::kBlockVI), rig.sim.Blocks[0]);
    const auto partial = BlockOf(rx, TDravikRx::kBlockCalibration);
    EXPECT_TRUE(std::equal(partial.begin(), partial.begin() + 10, rig.sim.Blocks[1].begin()));
    EXPECT_EQ(rx.Calibration[0].AmplitudeCoef[3], -7.0f);
    EXPECT_EQ(rx.InclinoCalibration[0], 9.0f);
    EXPECT_EQ(rig.view.Positions.back(), 2);
}

// A Cancel is told once, wherever the transfer waits: not as "Unknown Baudrate" then "Error on
// Data: ", nor as the time-out of the word it was waiting for. It ends the transfer within a second.
TEST(RxDownload, CancelIsToldOnceWhereverTheTransferWaits) {
    struct Case {
        const char* what;
        bool silent;
        int64_t disconnectAfter;  // bytes the receiver sends before it falls silent
        int cancelAtCall;         // the window-message round in which the operator cancels
    } cases[] = {
        {"during the wake-up", true, -1, 3},
        {"during the header", false, 1 + 5 + 2 + 23 + 2 + 8, 40},
        {"during a block", false, 1 + 5 + 2 + 23 + 2 + 28 + 100, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RxRig rig;
        rig.sim.Silent = c.silent;
        rig.sim.DisconnectAfter = c.disconnectAfter;
        ASSERT_TRUE(rig.Open());
        TDravikRx rx(rig.host);
        int calls = 0;
        int64_t cancelledAt = -1;
        rig.host.onProcessMessages = [&] {
            if (++calls == c.cancelAtCall) {
                cancelledAt = rig.host.virtualClock.TickMs();
                rig.Cancel();
            }
        };
        EXPECT_EQ(rx.DownloadCalibration(rig.view), calib::RxTransferResult::Cancelled);
        EXPECT_EQ(calib::LinkPort, nullptr);
        EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Download cancelled"});
        ASSERT_GE(cancelledAt, 0);
        // The port's own second with the lines down, and at most one short read more.
        EXPECT_LE(rig.host.virtualClock.TickMs() - cancelledAt, 1000 + kPollMs);
    }
}

TEST(RxDownload, WithoutAPortTheTransferEndsInItsMessage) {
    RxRig rig;
    TDravikRx rx(rig.host);
    rx.DownloadCalibration(rig.view);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Error on Data: "});
}

TEST(RxDownload, OverTheUsbKind) {
    RxRig rig(true);
    rig.sim.FillTables(5);
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    rx.DownloadCalibration(rig.view);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(BlockOf(rx, TDravikRx::kBlockCable), rig.sim.Blocks[3]);
}

// A record as a download leaves it: the receiver's version in the tag, its serial number.
void MakeDownloaded(RxRig& rig, TDravikRx& rx) {
    rx.FileTag = 1;
    rx.SerialNumber = rig.sim.SerialNumber;
    rx.SystemType = 2;
    for (int b = 0; b < TDravikRx::kBlockCount; ++b) {
        std::vector<uint8_t> bytes(static_cast<size_t>(TDravikRx::BlockBytes(b)));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(b));
        rx.TakeBlock(b, bytes.data(), static_cast<int>(bytes.size()));
    }
}

TEST(RxUpload, SendsTheFiveBlocksWithTheirChecksums) {
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    rig.sim.Code = 1;
    rig.sim.StrayWordsBeforeReady = {{0, 3}, {4, 1}};
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    rx.BatPlus = 1.0f;
    EXPECT_EQ(rx.UploadCalibration(rig.view), calib::RxTransferResult::Done);

    EXPECT_TRUE(rig.host.messages.empty()) << rig.Messages()[0];
    EXPECT_EQ(rig.sim.GoWord, 1u);
    ASSERT_EQ(rig.sim.Uploaded.size(), 5u);
    for (int b = 0; b < 5; ++b) {
        const auto expected = BlockOf(rx, b);
        EXPECT_EQ(rig.sim.Uploaded[static_cast<size_t>(b)], expected);
        EXPECT_EQ(rig.sim.Blocks[static_cast<size_t>(b)], expected);
        uint32_t sum = 0;
        for (uint8_t x : expected) sum += x;
        EXPECT_EQ(rig.sim.Checksums[static_cast<size_t>(b)], sum);
    }
    // The header's supplies and model replace the record's own.
    EXPECT_EQ(rx.BatPlus, rig.sim.BatPlus);
    EXPECT_EQ(rx.SystemType, 3);
    EXPECT_EQ(rig.view.Positions, (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
    // Exactly the go word, then checksum and block five times.
    EXPECT_EQ(rig.sim.AfterHeader.size(), 4u + 5 * 4 + 84 + 336 + 204 + 480 + 48);
}

TEST(RxUpload, AnotherSerialNumberSendsFourZeroBytesAndTwoMessages) {
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    rx.SerialNumber = 99;
    rx.UploadCalibration(rig.view);
    EXPECT_EQ(rig.sim.AfterHeader, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"Serial number mismatch", "Error on Data: "}));
}

TEST(RxUpload, BadVersionSendsNothing) {
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    rig.sim.Version = 2;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    rx.UploadCalibration(rig.view);
    EXPECT_TRUE(rig.sim.AfterHeader.empty());
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Bad Version, Upload and Install new version."});
}

TEST(RxUpload, AWrongEchoEndsTheUploadAtThatBlock) {
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    rig.sim.EchoDelta = {{2, 1}};
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    EXPECT_EQ(rx.UploadCalibration(rig.view), calib::RxTransferResult::Failed);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Error GainCalibration ???"});
    EXPECT_EQ(rig.sim.Uploaded.size(), 3u);
    EXPECT_EQ(rig.view.Positions, (std::vector<int>{0, 0, 1, 2}));
}

// The waits of the block handshake had no limit: a receiver that stops answering ends the upload
// with the block's message, and the operator's Cancel ends it at once.
TEST(RxUpload, SilentHandshakesEndInTheBlockMessage) {
    struct Case {
        int silentBeforeBlock, silentEchoBlock;
        const char* message;
        size_t uploaded;
    } cases[] = {{0, -1, "Error CalibrationVI ???", 0},
                 {3, -1, "Error CableCalibration ???", 3},
                 {-1, 4, "Error InclinoCalibration ???", 5}};
    for (const auto& c : cases) {
        RxRig rig;
        rig.sim.Mode = SimRxCalibration::Menu::Upload;
        rig.sim.SilentBeforeBlock = c.silentBeforeBlock;
        rig.sim.SilentEchoBlock = c.silentEchoBlock;
        ASSERT_TRUE(rig.Open());
        TDravikRx rx(rig.host);
        MakeDownloaded(rig, rx);
        const int64_t start = rig.host.virtualClock.TickMs();
        rx.UploadCalibration(rig.view);
        EXPECT_EQ(rig.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(rig.sim.Uploaded.size(), c.uploaded);
        EXPECT_LE(rig.host.virtualClock.TickMs() - start, 2 * calib::kBlockReadyTimeoutMs + 1000);
    }
}

TEST(RxUpload, ARecordThatNeverMetTheReceiverWaitsForItsTagUntilTheTimeOut) {
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    rx.FileTag = TDravikRx::kFileTag;
    rig.link.ChatterBytes = 1 << 22;  // and the receiver chatters meanwhile
    const int64_t start = rig.host.virtualClock.TickMs();
    rx.UploadCalibration(rig.view);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Error CalibrationVI ???"});
    EXPECT_TRUE(rig.sim.Uploaded.empty());
    // 60 s from the first wrong word, however many more come.
    EXPECT_LE(rig.host.virtualClock.TickMs() - start, calib::kBlockReadyTimeoutMs + 10000);
}

TEST(RxUpload, CancelDuringTheHandshakeClosesThePortAndIsToldOnce) {
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    rig.sim.SilentBeforeBlock = 1;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    int calls = 0;
    rig.host.onProcessMessages = [&] {
        // The dialog's Cancel, once the first block is through.
        if (rig.sim.Uploaded.size() == 1 && ++calls == 50) rig.Cancel();
    };
    EXPECT_EQ(rx.UploadCalibration(rig.view), calib::RxTransferResult::Cancelled);
    EXPECT_EQ(calib::LinkPort, nullptr);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{"Upload cancelled"});
    EXPECT_EQ(rig.view.Positions, (std::vector<int>{0, 0, 1}));
}

TEST(RxUpload, BlockChecksumIsTheWrappingByteSum) {
    const std::vector<uint8_t> ff84(84, 0xFF), ff480(480, 0xFF);
    EXPECT_EQ(TDravikRx::BlockChecksum(ff84.data(), 84), 0x000053ACu);
    EXPECT_EQ(TDravikRx::BlockChecksum(ff480.data(), 480), 0x0001DE20u);
    EXPECT_EQ(TDravikRx::BlockChecksum(nullptr, 0), 0u);
    RxRig rig;
    rig.sim.Mode = SimRxCalibration::Menu::Upload;
    ASSERT_TRUE(rig.Open());
    TDravikRx rx(rig.host);
    MakeDownloaded(rig, rx);
    rx.UploadCalibration(rig.view);
    // The checksum goes out little-endian ahead of its block.
    const auto& sent = rig.sim.AfterHeader;
    const auto vi = BlockOf(rx, 0);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 4, sent.begin() + 8), Le32(TDravikRx::BlockChecksum(vi.data(), 84)));
}

}  // namespace
