#include <gtest/gtest.h>

#include <QApplication>

#include "calibrate/core/Portcom.h"
#include "calibrate/core/TxCommands.h"
#include "platform/SerialControlQt.h"
#include "tx_rig.h"
#include "support/QtApplication.h"

using namespace calib;
using namespace txtest;

TEST(TxOverPty, DownloadAndUploadThroughTheRealSerialPort) {
    EnsureQtApplication("test_calibrate");
    SimTransmitter sim;
    sim.SerialNumber = 31337;
    sim.Eeprom[148] = 0x11;  // a byte of the gains table
    sim.SealEeprom();
    SimTxPty pty(sim);
    const std::string path = pty.SlavePath();
    ReleaseLinkPort();
    SetSerialControlFactory(
        [path] { return std::make_unique<SerialControlQt>([path](int p) { return p == 7 ? path : std::string(); }); });
    FakeTxView view;
    view.clock = &SystemClock::Instance();
    ASSERT_TRUE(OpenLinkPort(view, false, 7));
    view.port = calib::LinkPort.get();

    TDravikTx tx;
    ASSERT_TRUE(RunTxDownload(tx, view));
    EXPECT_EQ(tx.Ident.SerialNumber, 31337u);
    EXPECT_EQ(tx.Eeprom.Bytes()[148], 0x11);
    EXPECT_TRUE(tx.ChecksumOk());
    EXPECT_EQ(view.log.back().Text, "Download From Dravik Tx #31337");

    tx.Eeprom.GainCal[5] = 4.5f;
    ASSERT_TRUE(RunTxUpload(tx, view));
    pty.Stop();
    EXPECT_EQ(sim.Uploaded, tx.Eeprom.Bytes());
    EXPECT_EQ(view.MessageTexts(), (std::vector<std::string>{"Upload successfull\nEeprom write successfull"}));
    ReleaseLinkPort();
    SetSerialControlFactory(nullptr);
}
