#include <gtest/gtest.h>

#include "base/Exception.h"
#include "tx_rig.h"

using namespace calib;
using namespace txtest;

TEST(TxProtocol, NoPortOrClosedPortSendsNothing) {
    TxRig rig;
    rig.view.port = nullptr;
    EXPECT_EQ(rig.tx.EnterCalibMode(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.tx.GetNum(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.tx.Import_EEP(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.tx.Export_EEP(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.tx.Calib_All_Gains(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.tx.EmMulti(rig.view, 5), TxLinkFailure);
    rig.view.port = rig.port.get();
    rig.port->Close();
    EXPECT_EQ(rig.tx.GetBat(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.tx.WakeUp(rig.view), TxLinkFailure);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_TRUE(rig.view.host.messages.empty());
}

TEST(TxProtocol, CalibrationModeAndBlocks) {
    TxRig rig;
    rig.sim.SerialNumber = 512;
    rig.sim.LoopNumber = 1;
    ASSERT_EQ(rig.tx.EnterCalibMode(rig.view), TxOk);
    ASSERT_EQ(rig.tx.GetNum(rig.view), TxOk);
    EXPECT_EQ(rig.tx.Ident.SerialNumber, 512u);
    EXPECT_EQ(rig.tx.Ident.HardVersion, 3u);
    EXPECT_EQ(rig.tx.Ident.SoftVersion, 17u);
    EXPECT_EQ(rig.tx.Ident.LoopNumber, 1);
    EXPECT_EQ(rig.tx.PrevIdent.SerialNumber, 0u);  // what Ident held before
    ASSERT_EQ(rig.tx.GetNum(rig.view), TxOk);
    EXPECT_EQ(rig.tx.PrevIdent.SerialNumber, 512u);  // same transmitter twice: equal
    ASSERT_EQ(rig.tx.GetBat(rig.view), TxOk);
    EXPECT_FLOAT_EQ(rig.tx.SupplyStatus.Plus24V, 24.1f);
    EXPECT_EQ(rig.view.labels["LabelBat3"], "24.1 V");  // the supply labels follow each block
    EXPECT_EQ(rig.view.labels["LabelBat3bis"], "24.1 V ");
    ASSERT_EQ(rig.tx.ExitCalibMode(rig.view), TxOk);
    EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{85, 85, 7, 7, 11, 14}));
}

TEST(TxProtocol, WrongOrMissingEchoFailsAtOnce) {
    struct Case {
        uint8_t command;
        std::function<int(TDravikTx&, TxView&)> op;
    };
    const std::vector<Case> cases = {
        {85, [](TDravikTx& t, TxView& v) { return t.EnterCalibMode(v); }},
        {14, [](TDravikTx& t, TxView& v) { return t.ExitCalibMode(v); }},
        {7, [](TDravikTx& t, TxView& v) { return t.GetNum(v); }},
        {11, [](TDravikTx& t, TxView& v) { return t.GetBat(v); }},
        {8, [](TDravikTx& t, TxView& v) { return t.Import_EEP(v); }},
        {0, [](TDravikTx& t, TxView& v) { return t.GetIdent(v, 5); }},
        {2, [](TDravikTx& t, TxView& v) { return t.Calib_Gains(v, 1); }},
        {6, [](TDravikTx& t, TxView& v) { return t.EmAuto(v, 5, 10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.command));
        TxRig wrong;
        wrong.sim.WrongEcho[c.command] = static_cast<uint8_t>(c.command == 0 ? 85 : 0);
        EXPECT_EQ(c.op(wrong.tx, wrong.view), TxLinkFailure);
        EXPECT_EQ(wrong.sim.Commands.size(), 1u);  // no second try
        TxRig silent;
        silent.sim.Silent = true;
        const int64_t start = silent.Now();
        EXPECT_EQ(c.op(silent.tx, silent.view), TxLinkFailure);
        EXPECT_EQ(silent.Now() - start, 2000);  // one echo time-out, virtual
    }
}

TEST(TxProtocol, StrayByteBeforeEchoIsAWrongEcho) {
    TxRig rig;
    rig.sim.Stray = {0x33};
    EXPECT_EQ(rig.tx.ExitCalibMode(rig.view), TxLinkFailure);
}

TEST(TxProtocol, ImportReadsOnceWhenTheChecksumMatches) {
    TxRig rig;
    rig.sim.Eeprom[100] = 0x42;
    rig.sim.SealEeprom();
    EXPECT_EQ(rig.tx.Import_EEP(rig.view), TxOk);
    EXPECT_EQ(rig.sim.ImageReads, 1);
    EXPECT_EQ(rig.tx.Eeprom.Bytes()[100], 0x42);
    EXPECT_TRUE(rig.tx.ChecksumOk());
    EXPECT_EQ(std::vector<uint8_t>(rig.tx.EepromTrailer, rig.tx.EepromTrailer + 4),
              (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST(TxProtocol, ImportRetriesAfterAMismatch) {
    TxRig rig;
    rig.sim.BadChecksumReads = 1;
    EXPECT_EQ(rig.tx.Import_EEP(rig.view), TxOk);
    EXPECT_EQ(rig.sim.ImageReads, 2);
    EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{8, 8}));
}

TEST(TxProtocol, ImportSameImageTwiceWithBadChecksumIsABadImage) {
    TxRig rig;
    rig.sim.Eeprom[7] = 9;  // stored checksum no longer sound either
    rig.sim.BadChecksumReads = 2;
    EXPECT_EQ(rig.tx.Import_EEP(rig.view), TxBadImage);
    EXPECT_EQ(rig.sim.ImageReads, 2);
    EXPECT_EQ(rig.tx.Eeprom.CalFlag, 9 << 8);
}

TEST(TxProtocol, ImportOnALineThatKeepsCorruptingEndsAsLinkFailure) {
    TxRig rig;
    rig.sim.BadChecksumReads = 1000;
    rig.sim.NoisyImageReads = 1000;
    rig.tx.Eeprom.GainCal[0] = 7.5f;
    rig.tx.EepromTrailer[0] = 0x42;
    const auto before = rig.tx.Eeprom.Bytes();
    EXPECT_EQ(rig.tx.Import_EEP(rig.view), TxLinkFailure);
    EXPECT_EQ(rig.sim.ImageReads, 2 * kTxImportPasses);
    // None of the images that failed their checks reaches the record.
    EXPECT_EQ(rig.tx.Eeprom.Bytes(), before);
    EXPECT_EQ(rig.tx.EepromTrailer[0], 0x42);
    // Noise that stops in time is recovered.
    TxRig rig2;
    rig2.sim.NoisyImageReads = 3;
    rig2.sim.BadChecksumReads = 3;
    EXPECT_EQ(rig2.tx.Import_EEP(rig2.view), TxOk);
    EXPECT_EQ(rig2.sim.ImageReads, 4);
}

TEST(TxProtocol, BlockCutShortEndsWithAnExceptionNotAHang) {
    TxRig rig;
    rig.sim.DisconnectAfter = 1 + 100;  // echo and 100 bytes of the image
    const int64_t start = rig.Now();
    EXPECT_THROW(rig.tx.Import_EEP(rig.view), Exception);
    EXPECT_GE(rig.Now() - start, kGetComTimeoutMs);
}

TEST(TxProtocol, ExportWritesTheImage) {
    TxRig rig;
    rig.tx.Eeprom.Serial = 77;
    rig.tx.Eeprom.GainCal[0] = 1.5f;
    EXPECT_EQ(rig.tx.Export_EEP(rig.view), TxOk);
    EXPECT_EQ(rig.sim.Uploaded, rig.tx.Eeprom.Bytes());
    EXPECT_EQ(rig.sim.Received.back(), 1);
    ASSERT_EQ(rig.view.host.messages.size(), 1u);
    EXPECT_EQ(rig.view.host.messages[0].Text, "Upload successfull\nEeprom write successfull");
    EXPECT_EQ(rig.view.host.messages[0].Caption, "Upload Sucessful");
}

TEST(TxProtocol, ExportFailures) {
    {
        TxRig rig;
        rig.sim.BadUploadChecksum = true;
        EXPECT_EQ(rig.tx.Export_EEP(rig.view), TxLinkFailure);
        EXPECT_EQ(rig.sim.Received.size(), 1u + 440u + 1u);
        EXPECT_EQ(rig.sim.Received.back(), 0);
        EXPECT_EQ(rig.view.MessageTexts(), (std::vector<std::string>{"Upload Failed"}));
    }
    {
        TxRig rig;
        rig.sim.WriteResult = 0;
        EXPECT_EQ(rig.tx.Export_EEP(rig.view), TxLinkFailure);
        EXPECT_EQ(rig.view.MessageTexts(), (std::vector<std::string>{"Upload successfull but Eeprom write failed"}));
    }
    {
        TxRig rig;
        rig.sim.WrongEcho[9] = 0;
        EXPECT_EQ(rig.tx.Export_EEP(rig.view), TxLinkFailure);
        EXPECT_EQ(rig.view.MessageTexts(), (std::vector<std::string>{"Communication Error - Export_EEP()"}));
        EXPECT_EQ(rig.view.host.messages[0].Icon, MsgIcon::Error);
    }
    {
        TxRig rig;  // the write result never comes
        rig.sim.DisconnectAfter = 1 + 4;
        EXPECT_EQ(rig.tx.Export_EEP(rig.view), TxLinkFailure);
        EXPECT_EQ(rig.view.MessageTexts(), (std::vector<std::string>{"Communication Error - Export_EEP()"}));
    }
}

TEST(TxProtocol, GetIdentWritesTheSerialNumber) {
    TxRig rig;
    EXPECT_EQ(rig.tx.GetIdent(rig.view, 0x1234), TxOk);
    EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{0, 0x34, 0x12}));
    EXPECT_EQ(rig.tx.WrittenMask[0], 1u);
    EXPECT_EQ(rig.sim.SerialNumber, 0x1234u);
    EXPECT_EQ(rig.view.host.statusTexts, (std::vector<std::string>{"Waiting For EEprom write...", ""}));
    EXPECT_EQ(rig.view.host.messages.at(0).Caption, "Sucess");

    TxRig failed;
    failed.sim.WriteResult = 0;
    EXPECT_EQ(failed.tx.GetIdent(failed.view, 3), TxRefused);
    EXPECT_EQ(failed.tx.WrittenMask[0], 0u);
    EXPECT_EQ(failed.view.MessageTexts(), (std::vector<std::string>{"Eeprom write failed"}));

    TxRig silent;
    silent.sim.DisconnectAfter = 1;
    EXPECT_EQ(silent.tx.GetIdent(silent.view, 3), TxLinkFailure);
    EXPECT_TRUE(silent.view.host.messages.empty());
}

TEST(TxProtocol, WakeUpIsBoundedAndCancellable) {
    TxRig sleepy;
    sleepy.sim.SleepyWakeUps = 3;
    EXPECT_EQ(sleepy.tx.WakeUp(sleepy.view), TxOk);
    EXPECT_EQ(sleepy.Sent(), (std::vector<uint8_t>{85, 85, 85, 85}));

    TxRig silent;
    silent.sim.Silent = true;
    const int64_t start = silent.Now();
    EXPECT_EQ(silent.tx.WakeUp(silent.view), TxLinkFailure);
    EXPECT_EQ(silent.Sent().size(), static_cast<size_t>(kTxWakeUpAttempts));
    EXPECT_EQ(silent.Now() - start, int64_t{kTxWakeUpAttempts} * kTxEchoTimeoutMs);

    TxRig cancelled;
    cancelled.sim.Silent = true;
    int64_t stopAt = -1;
    const int64_t begun = cancelled.Now();
    cancelled.view.host.onProcessMessages = [&] {
        if (stopAt < 0 && cancelled.Now() - begun >= 4500) {  // half-way through the third attempt's wait
            cancelled.view.stop = true;
            stopAt = cancelled.Now();
        }
    };
    EXPECT_EQ(cancelled.tx.WakeUp(cancelled.view), TxRefused);
    EXPECT_EQ(cancelled.Sent().size(), 3u);
    EXPECT_LE(cancelled.Now() - stopAt, kPollMs);

    TxRig wrongByte;  // another byte is simply answered with another 85
    wrongByte.sim.WrongEcho[85] = 0;
    EXPECT_EQ(wrongByte.tx.WakeUp(wrongByte.view), TxLinkFailure);
    EXPECT_EQ(wrongByte.Sent().size(), static_cast<size_t>(kTxWakeUpAttempts));
}
