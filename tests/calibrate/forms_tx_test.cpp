#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>

#include "calibrate/core/DravikTx.h"
#include "calibrate/forms/SerialNumber.h"
#include "forms_tx_rig.h"
#include "sim/MemoryLink.h"
#include "sim/SimTransmitter.h"

using namespace formstest;

namespace {

using Step = SimTransmitter::Step;
Step Expect(int n, std::vector<uint8_t> reply = {}) { return SimTransmitter::Expect(n, std::move(reply)); }
Step Say(std::vector<uint8_t> reply) { return SimTransmitter::Say(std::move(reply)); }
std::vector<uint8_t> F32(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    return {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)};
}
std::vector<uint8_t> Measured(float value) {
    std::vector<uint8_t> v(16, 46);
    v.push_back(35);
    auto r = F32(value);
    v.insert(v.end(), r.begin(), r.end());
    v.insert(v.begin(), 1);
    return v;
}

const char kConnect[] =
    "Please connect Dravik TX.\n\nAfter pressing OK button, switch ON the unit.\n(if the unit is already ON, switch it "
    "OFF and ON)";

TEST_F(TxFormsTest, DownloadEndToEnd) {
    auto& f = Downloaded();
    ASSERT_EQ(prompts.host.messages.size(), 1);
    EXPECT_EQ(prompts.host.messages[0].Text, kConnect);
    EXPECT_EQ(prompts.host.messages[0].Caption, "Connection Manager");
    ASSERT_NE(f.TxRecord, nullptr);
    EXPECT_EQ(f.TxRecord->Ident.SerialNumber, 1234u);
    EXPECT_EQ(LastLog().text, "Download From Dravik Tx #1234");
    EXPECT_FALSE(LastLog().bold);
    EXPECT_EQ(f.Label("LabelSerialNumber")->text(), "01234");
    EXPECT_EQ(f.Label("LabelHardVersion")->text(), "3");
    EXPECT_EQ(f.Label("LabelSoftVersion")->text(), "17");
    EXPECT_EQ(f.Label("LabelEepromOk")->text(), "Checksum OK");
    EXPECT_EQ(f.Label("LabelBat1bis")->text(), "12.5 V ");
    EXPECT_FALSE(f.RichEditReportTx->toPlainText().isEmpty());
    EXPECT_FALSE(f.PageControlDravikTx->isHidden());
    EXPECT_TRUE(f.ReportMemo->isHidden());
    EXPECT_TRUE(f.Fichier1->isEnabled());
    EXPECT_FALSE(f.DravikRxMnu->isEnabled());
    for (const char* c : {"BtnCalibrateAllGains", "BtnCalibrate110Capa0", "BtnCalibrate56320Capa1",
                          "BtnCalibrateCurrent440Hz", "BtnCalibrateVin", "BtnCalibrateBridge", "MaskEditShunt",
                          "SpeedButtonEditSerialNumber", "BtnStartMultiEm", "MaskEditAutoTime"})
        EXPECT_TRUE(f.Control(c)->isEnabled()) << c;
    // The port stays open and bound to COM 1: another port is refused.
    ASSERT_TRUE(calib::LinkPort);
    EXPECT_GT(calib::LinkPort->GetState(), 0);
    f.ComCheck(f.Com3);
    EXPECT_EQ(LastMessage().Text, "Communication port locked, please quit program before changing it");
    EXPECT_EQ(f.PortNum, 1);
    // Saved under the transmitter's number.
    f.EnregistrerSousClick();
    ASSERT_EQ(CalibrationFiles().size(), 1);
    EXPECT_TRUE(CalibrationFiles()[0].startsWith("DravikTx 01234 2026-07-01 09."))
        << CalibrationFiles()[0].toStdString();
    EXPECT_EQ(f.LastFileName, CalibrationFiles()[0]);
}

TEST_F(TxFormsTest, DownloadOfABadImageWarnsAndGoesOn) {
    sim.BadChecksumReads = 2;  // two reads alike, both against the transmitter's checksum
    auto& f = Downloaded();
    ASSERT_NE(f.TxRecord, nullptr);
    bool warned = false;
    for (const auto& m : prompts.host.messages)
        warned |= m.Text == "Transfer integrity : OK,\nEEprom integrity : BAD" && m.Icon == MsgIcon::Warning;
    EXPECT_TRUE(warned);
    EXPECT_TRUE(f.Control("BtnCalibrateAllGains")->isEnabled());
}

TEST_F(TxFormsTest, DownloadCancelledAtTheConnectPromptChangesNothing) {
    auto& f = Make();
    prompts.host.Answer(IdCancel);
    f.DownloadDravikTxClick();
    EXPECT_EQ(f.TxRecord, nullptr);
    EXPECT_TRUE(f.PageControlDravikTx->isHidden());
    EXPECT_FALSE(calib::LinkPort);
    EXPECT_TRUE(sim.Received.empty());
}

TEST_F(TxFormsTest, DownloadFailuresAreLoggedShownAndDropTheRecord) {
    struct Case {
        const char* what;
        std::function<void(SimTransmitter&)> fault;
        const char* text;
    } cases[] = {
        {"wrong GetNum echo", [](SimTransmitter& s) { s.WrongEcho[calib::CmdGetNum] = 99; },
         "Communication Error - GetNum()"},
        {"wrong GetBat echo", [](SimTransmitter& s) { s.WrongEcho[calib::CmdGetBat] = 99; },
         "Communication Error - GetBat()"},
        {"wrong exit echo", [](SimTransmitter& s) { s.WrongEcho[calib::CmdExitCalibMode] = 99; },
         "Communication Error - ExitCalibMode()"},
    };
    for (const auto& c : cases) {
        sim = SimTransmitter();
        sim.SealEeprom();
        c.fault(sim);
        prompts.host.messages.clear();
        auto& f = Downloaded();
        EXPECT_EQ(f.TxRecord, nullptr) << c.what;
        EXPECT_EQ(LastLog().text, "Failed To Download From Dravik Tx") << c.what;
        EXPECT_TRUE(LastLog().bold);
        EXPECT_EQ(LastLog().colour, QColor(255, 0, 0));
        EXPECT_EQ(LastMessage().Text, c.text) << c.what;
        EXPECT_EQ(LastMessage().Icon, MsgIcon::Error);
        EXPECT_EQ(LastMessage().Caption, "");
        EXPECT_TRUE(f.PageControlDravikTx->isHidden());
        EXPECT_FALSE(f.ReportMemo->isHidden());
        EXPECT_TRUE(f.Fichier1->isEnabled());
        EXPECT_TRUE(f.DravikRxMnu->isEnabled());
        EXPECT_EQ(calib::LinkPort->GetState(), 0) << c.what;  // closed
        frm.reset();
        calib::ReleaseLinkPort();
    }
}

TEST_F(TxFormsTest, ReportTabStopsStartAtTheFirstSection) {
    auto& f = Downloaded();
    QTextDocument* doc = f.RichEditReportTx->document();
    EXPECT_TRUE(doc->firstBlock().blockFormat().tabPositions().isEmpty());
    const QTextBlock header = doc->findBlockByNumber(5);
    ASSERT_EQ(header.text(), "HEADER");
    const auto tabs = header.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_LT(tabs[0].position, tabs[1].position);
    EXPECT_LT(tabs[1].position, tabs[2].position);
    EXPECT_EQ(doc->lastBlock().blockFormat().tabPositions().size(), 3);
}

TEST_F(TxFormsTest, AStopLeftFromAnEarlierCommandDoesNotCancelTheWakeUp) {
    auto& f = Make({"/KW"});
    f.StopRequest = true;   // as an emission test leaves it
    sim.SleepyWakeUps = 2;  // a unit still starting misses the first bytes
    prompts.host.Answer(IdOk);
    f.DownloadDravikTxClick();
    ASSERT_NE(f.TxRecord, nullptr);
    EXPECT_EQ(f.TxRecord->Ident.SerialNumber, 1234u);
    EXPECT_EQ(LastLog().text, "Download From Dravik Tx #1234");
}

TEST_F(TxFormsTest, DownloadWaitShowsWhatItWaitsForAndItsStopButtonEndsIt) {
    auto& f = Downloaded();  // a first transmitter, #1234
    ASSERT_NE(f.TxRecord, nullptr);
    EXPECT_TRUE(f.BtnStopDownload->isHidden());
    sim = SimTransmitter();
    sim.Silent = true;
    VirtualClock& clock = prompts.host.virtualClock;
    const int64_t begun = clock.TickMs();
    int64_t stopAt = -1;
    QString status, serial;
    QStringList verdicts;
    bool stopShown = false, highlighted = true;
    int progressMax = 0;
    prompts.host.onProcessMessages = [&] {
        if (stopAt >= 0 || clock.TickMs() - begun < 5000) return;
        status = f.StatusText(1);
        serial = f.Label("LabelSerialNumber")->text();
        // No verdict on an image of which not one byte has come.
        for (const char* name : {"LabelEepromOk", "LabelGainsOk", "LabelCurrentOk", "LabelMeasureOk",
                                 "LabelLoopXCapaOk", "LabelGain440", "LabelBat1", "LabelBat1bis"})
            verdicts << f.Label(name)->text();
        highlighted = false;
        for (const char* tab :
             {"TabSheetLoop0Capas", "TabSheetLoop1Capas", "TabSheetGains", "TabSheetCurrent", "TabSheetChannels"})
            highlighted |= f.TabHighlighted(tab);
        highlighted |= !f.RichEditReportTx->toPlainText().isEmpty();
        // Nor a command that could do nothing before the unit has answered.
        for (QWidget* w : {f.Control("BtnCalibrateGains440Hz"), f.Control("BtnCalibrateAllCapa0"),
                           static_cast<QWidget*>(f.BtnCalibrateVin), static_cast<QWidget*>(f.BtnStartMultiEm),
                           static_cast<QWidget*>(f.SpeedButtonEditSerialNumber)})
            highlighted |= w->isEnabled();
        stopShown = !f.BtnStopDownload->isHidden() && f.BtnStopDownload->isEnabled();
        progressMax = f.ProgressBar1->maximum();
        stopAt = clock.TickMs();
        f.BtnStopDownload->click();
    };
    prompts.host.Answer(IdOk);
    f.DownloadDravikTxClick();
    EXPECT_TRUE(status.startsWith("Waiting For Dravik TX")) << status.toStdString();
    EXPECT_TRUE(stopShown);
    EXPECT_EQ(progressMax, 60);
    EXPECT_EQ(serial, "-");  // not the transmitter downloaded before
    EXPECT_EQ(verdicts, QStringList(8, "-"));
    EXPECT_FALSE(highlighted);  // nor any command button enabled
    ASSERT_GE(stopAt, 0);
    EXPECT_LT(clock.TickMs() - stopAt, 1100);  // the port's one-second close aside
    // The operator's own act, said as such: no failure.
    EXPECT_EQ(LastMessage().Text, "Download From Dravik Tx Stopped");
    EXPECT_EQ(LastMessage().Icon, MsgIcon::Information);
    EXPECT_EQ(LastLog().text, "Download From Dravik Tx Stopped");
    EXPECT_FALSE(LastLog().bold);
    EXPECT_EQ(f.TxRecord, nullptr);
    EXPECT_TRUE(f.PageControlDravikTx->isHidden());
    EXPECT_TRUE(f.BtnStopDownload->isHidden());
    EXPECT_TRUE(f.StatusText(1).isEmpty());

    // The unit switched on, the next download goes through.
    prompts.host.onProcessMessages = nullptr;
    sim.Silent = false;
    prompts.host.Answer(IdOk);
    f.DownloadDravikTxClick();
    EXPECT_EQ(LastLog().text, "Download From Dravik Tx #1234");
    ASSERT_NE(f.TxRecord, nullptr);
}

TEST_F(TxFormsTest, SilentTransmitterEndsInAMessage) {
    sim.Silent = true;
    auto& f = Downloaded();
    EXPECT_EQ(f.TxRecord, nullptr);
    EXPECT_EQ(LastLog().text, "Failed To Download From Dravik Tx");
    EXPECT_TRUE(LastLog().bold);
    // The connect prompt, then one message.
    ASSERT_EQ(prompts.host.messages.size(), 2u);
    EXPECT_EQ(LastMessage().Text, "Communication Error - EnterCalibMode()");
    EXPECT_EQ(LastMessage().Icon, MsgIcon::Error);

    // Bold red marks the failure line only: the next download's line is regular black again.
    sim.Silent = false;
    prompts.host.Answer(IdOk);
    f.DownloadDravikTxClick();
    EXPECT_EQ(LastLog().text, "Download From Dravik Tx #1234");
    EXPECT_FALSE(LastLog().bold);
    EXPECT_EQ(LastLog().colour, QColor(0, 0, 0));
}

TEST_F(TxFormsTest, AllGainsWithStopAfterTheFrequencyInProgress) {
    auto& f = Downloaded();
    ASSERT_NE(f.TxRecord, nullptr);
    SimTransmitter::Dialogue d{Say({1})};
    for (int k = 1; k <= 4; ++k) {
        d.push_back(Expect(1));
        d.push_back(Expect(1, Measured(float(k))));
        if (k < 4) d.push_back(Expect(1));
    }
    sim.Dialogues[calib::CmdCalibGains] = d;
    for (int k = 0; k < 4; ++k) prompts.host.Answer(IdOk);  // the calibration box at each frequency
    bool stopSeen = false, othersHidden = true;
    prompts.host.onProcessMessages = [&] {
        if (f.BtnStopCalibrateAllGains->isHidden()) return;
        stopSeen = true;
        othersHidden &= !f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetLoop0Capas));
        othersHidden &= !f.Fichier1->isEnabled() && !f.Communication1->isEnabled() && !f.Voir1->isEnabled();
        // Pressed while the fourth frequency runs: it stops after that one.
        if (f.Label("LabelGain440")->text() == "3.0000" && !f.StopRequest) f.BtnStopCalibrateAllGains->click();
    };
    qobject_cast<QPushButton*>(f.Control("BtnCalibrateAllGains"))->click();
    prompts.host.onProcessMessages = nullptr;

    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(othersHidden);
    EXPECT_TRUE(f.StopRequest);
    EXPECT_EQ(LastLog().text, "Failed To Calibrate Gains");
    EXPECT_TRUE(LastLog().bold);
    EXPECT_EQ(LastMessage().Text, "Failed To Calibrate Gains");
    EXPECT_EQ(LastMessage().Icon, MsgIcon::Error);
    EXPECT_EQ(calib::LinkPort->GetState(), 0);
    // Restored: STOP hidden, buttons, menus and tabs back (super-user mode keeps the workshop tabs).
    EXPECT_TRUE(f.BtnStopCalibrateAllGains->isHidden());
    EXPECT_TRUE(f.Control("BtnCalibrateGains440Hz")->isEnabled());
    EXPECT_TRUE(f.Fichier1->isEnabled() && f.Communication1->isEnabled() && f.Voir1->isEnabled());
    for (QWidget* tab : {f.TabSheetLoop0Capas, f.TabSheetGains, f.TabSheetChannels, f.TabSheetTestMode})
        EXPECT_TRUE(f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(tab)));
    EXPECT_FLOAT_EQ(f.TxRecord->Eeprom.GainCal[3], 0.0f);
    EXPECT_TRUE(prompts.host.AllAnswersUsed());
}

// While one command runs, the window still takes clicks: every other command is refused, and the
// window takes commands again when the first has ended, however it ended.
TEST_F(TxFormsTest, NoSecondCommandStartsWhileOneRuns) {
    auto& f = Downloaded();
    ASSERT_NE(f.TxRecord, nullptr);
    sim.Dialogues[calib::CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Measured(1.0f))};
    prompts.host.Answer(IdOk);  // the calibration box at 110 Hz
    int dialogs = 0;
    f.RxDialog = [&](QDialog&) { ++dialogs; };
    bool tried = false;
    prompts.host.onProcessMessages = [&] {
        if (tried || !f.Busy()) return;
        tried = true;
        const size_t messages = prompts.host.messages.size();
        f.DownloadDravikTxClick();  // would ask for the unit to be connected
        f.DownloadDravikRxClick();  // would run the receiver dialog
        f.UploadDravikRxClick();
        f.BtnCalibrateVinClick();
        f.BtnStartAutoEmClick();
        f.SpeedButtonEditSerialNumberClick();
        EXPECT_EQ(prompts.host.messages.size(), messages);
        EXPECT_EQ(f.SpeedButtonEditSerialNumber->property("Tag").toInt(), 0);
        f.BtnStopCalibrateAllGains->click();  // ends the calibration after 110 Hz
    };
    qobject_cast<QPushButton*>(f.Control("BtnCalibrateAllGains"))->click();
    prompts.host.onProcessMessages = nullptr;
    EXPECT_TRUE(tried);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(f.Busy());  // the calibration ended in a failure: the window is free all the same
    f.DownloadDravikRxClick();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(TxFormsTest, CalibrationPreconditionsFailWithTheirTexts) {
    struct Case {
        const char* button;
        std::function<void(SimTransmitter&)> setup;
        const char* text;
    } cases[] = {
        {"BtnCalibrate110Capa0", [](SimTransmitter&) {},
         "You must perform 'Measure channels calibration' prior to this calibration"},
        {"BtnCalibrateAllCapa0",
         [](SimTransmitter& s) {
             s.Eeprom[8 + 4] = 3;  // Tab_Mon[1]: measure channels done
             s.SealEeprom();
             s.LoopNumber = 1;
         },
         "Loop 0 must be connected - Calibration aborted"},
        {"BtnCalibrateIncCapa1", [](SimTransmitter&) {}, "Loop 1 must be connected - Calibration aborted"},
        {"BtnCalibrateCurrent110Hz", [](SimTransmitter&) {},
         "You must perform gains calibration prior to this calibration"},
    };
    for (const auto& c : cases) {
        sim = SimTransmitter();
        c.setup(sim);
        sim.SealEeprom();
        prompts.host.messages.clear();
        auto& f = Downloaded({});  // normal mode
        ASSERT_NE(f.TxRecord, nullptr) << c.button;
        sim.Commands.clear();
        f.PageControlDravikTx->setTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetCurrent), true);
        qobject_cast<QPushButton*>(f.Control(c.button))->click();
        EXPECT_EQ(LastLog().text, c.text) << c.button;
        EXPECT_TRUE(LastLog().bold);
        EXPECT_EQ(LastMessage().Text, c.text);
        EXPECT_EQ(LastMessage().Icon, MsgIcon::Error);
        // No procedure byte went out: only calibration mode, supplies, identification and its exit.
        for (uint8_t cmd : sim.Commands)
            EXPECT_TRUE(cmd == calib::CmdEnterCalibMode || cmd == calib::CmdGetBat || cmd == calib::CmdGetNum ||
                        cmd == calib::CmdExitCalibMode || cmd == calib::CmdImportEep)
                << c.button << " sent " << int(cmd);
        // Normal mode: the workshop tabs stay hidden after the restore.
        EXPECT_FALSE(f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetGains)));
        EXPECT_TRUE(f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetLoop0Capas)));
        frm.reset();
        calib::ReleaseLinkPort();
    }
}

// Another unit answered, and its image came twice alike against its checksum: a bad image, but the
// one that unit holds. The command fails there; the pages show that unit, bad image and all, never
// the unit downloaded before nor one unit's number over another's values.
TEST_F(TxFormsTest, AnotherUnitsBadImageStaysOnThePagesAfterTheFailure) {
    auto& f = Downloaded();
    ASSERT_NE(f.TxRecord, nullptr);
    ASSERT_EQ(f.Label("LabelSerialNumber")->text(), "01234");
    ASSERT_EQ(f.Label("LabelEepromOk")->text(), "Checksum OK");
    sim.SerialNumber = 999;  // exchanged for another unit
    const auto gain = F32(2.5f);
    std::copy(gain.begin(), gain.end(), sim.Eeprom.begin() + 148);  // its gain at 110 Hz, its stored checksum stale
    sim.BadChecksumReads = 2;
    qobject_cast<QPushButton*>(f.Control("BtnCalibrateGains110Hz"))->click();

    EXPECT_EQ(LastLog().text.toStdString(), "Communication Error - Import_EEP()");
    EXPECT_EQ(LastMessage().Text, "Communication Error - Import_EEP()");
    EXPECT_EQ(sim.ImageReads, 3);  // the download's, then the bad image twice
    EXPECT_EQ(f.TxRecord->Ident.SerialNumber, 999u);
    const auto held = f.TxRecord->Eeprom.Bytes();
    EXPECT_TRUE(std::equal(held.begin(), held.end(), sim.Eeprom.begin(), sim.Eeprom.end()));
    EXPECT_EQ(f.Label("LabelSerialNumber")->text().toStdString(), "00999");
    EXPECT_EQ(f.Label("LabelGain110")->text().toStdString(), "2.5000");
    EXPECT_EQ(f.Label("LabelEepromOk")->text().toStdString(), "Bad Checksum");
}

TEST_F(TxFormsTest, ShuntValueIsCheckedBeforeAnyByte) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"98.8", "Please enter a valid shunt value"},
                 {"101.2", "Please enter a valid shunt value"},
                 {"", "'.' is not a valid floating point value"}};  // the mask keeps its point
    auto& f = Downloaded();
    for (const auto& c : cases) {
        sim.Commands.clear();
        f.MaskEditShunt->setText(c.text);
        qobject_cast<QPushButton*>(f.Control("BtnCalibrateAllCurrent"))->click();
        EXPECT_EQ(LastMessage().Text, c.message) << c.text;
        EXPECT_EQ(LastLog().text, c.message);
        for (uint8_t cmd : sim.Commands) EXPECT_EQ(cmd, calib::CmdExitCalibMode) << c.text;
    }
}

TEST_F(TxFormsTest, SerialNumberChangeKeepsItsSaveStateOnBadInput) {
    auto& f = Downloaded();
    auto* button = f.SpeedButtonEditSerialNumber;
    button->click();
    EXPECT_EQ(button->text(), "Save");
    EXPECT_FALSE(f.MaskEditSN->isHidden());
    EXPECT_EQ(f.MaskEditSN->text(), "01234");
    EXPECT_FALSE(f.Fichier1->isEnabled());
    EXPECT_FALSE(f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetTextLog)));

    f.MaskEditSN->setText("99999");
    button->click();
    EXPECT_EQ(LastMessage().Text, "Serial Number must be in the range [0-65535]");
    EXPECT_EQ(LastMessage().Caption, "Value out of bounds");
    EXPECT_EQ(button->text(), "Save");

    f.MaskEditSN->setText("");
    size_t shown = prompts.host.messages.size();
    button->click();
    EXPECT_EQ(prompts.host.messages.size(), shown);
    EXPECT_EQ(button->text(), "Save");

    sim.Dialogues[calib::CmdWriteSerial] = {Expect(2, {1})};
    f.MaskEditSN->setText("00042");
    button->click();
    EXPECT_EQ(button->text(), "Change");
    EXPECT_TRUE(f.MaskEditSN->isHidden());
    EXPECT_TRUE(f.Fichier1->isEnabled());
    EXPECT_TRUE(f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetTextLog)));
}

TEST(SerialNumberDialog, AcceptsZeroTo65535) {
    EnsureApplication();
    struct Case {
        const char* text;
        bool accepted;
        int serial;
    } cases[] = {{"     ", false, 0},    {"7", true, 7},      {"00007", true, 7},
                 {"65535", true, 65535}, {"65536", false, 0}, {"99999", false, 0}};
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        calib::TSerialNumberFrm dialog(nullptr, prompts);
        EXPECT_EQ(dialog.windowTitle(), "Please Enter Serial Number");
        dialog.MaskEditSN->setText(c.text);
        dialog.SpeedButtonEditSerialNumber->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.text;
        if (c.accepted)
            EXPECT_EQ(dialog.RequestedSerial, c.serial);
        else {
            ASSERT_EQ(prompts.host.messages.size(), 1u) << c.text;
            EXPECT_EQ(prompts.host.messages[0].Text, "Serial Number must be in the range [0-65535]");
            EXPECT_EQ(prompts.host.messages[0].Caption, "Value out of bounds");
            EXPECT_EQ(dialog.MaskEditSN->text(), QString(c.text).trimmed());
        }
    }
    calib::TDravikTxFrm tx(nullptr);
    EXPECT_EQ(tx.windowTitle(), "DravikTx data download");
}

TEST_F(TxFormsTest, UploadOfASavedImage) {
    auto& f = Make();
    // A saved image of transmitter 7, written from the layout: image, identification, supplies.
    QByteArray image(480, '\0');
    for (int i = 0; i < 436; ++i) image[i] = char(i * 7);
    PutU32(image, 440, 7);
    QDir().mkpath(Path("Calibration"));
    QString name = Path("Calibration/DravikTx 00007 2026-01-01 10.00.00.dtx");
    WriteFile(name, image);

    f.SerialNumberAsker = [](uint16_t& s) {
        s = 7;
        return true;
    };
    prompts.openAnswers = {name};
    sim.Dialogues[calib::CmdExportEep] = {};
    prompts.host.Answer(IdOk);  // "Uploading data will erase all data in Dravik Tx"
    f.UploadDravikTxClick();
    ASSERT_EQ(prompts.openAsked.size(), 1);
    EXPECT_EQ(prompts.openAsked[0].fileName, "DravikTx 00007 *.dtx");
    EXPECT_EQ(prompts.openAsked[0].folder, Path("Calibration/"));
    EXPECT_EQ(prompts.openAsked[0].filter, "Dravik Tx calibration (*.dtx)|*.dtx");
    EXPECT_EQ(prompts.openAsked[0].defaultExt, "dtx");
    EXPECT_EQ(f.windowTitle(), "DRAVIK Tx");
    EXPECT_EQ(LastLog().text, "File Opened : DravikTx 00007 2026-01-01 10.00.00.dtx");
    bool confirmed = false;
    for (const auto& m : prompts.host.messages)
        confirmed |= m.Text == "Uploading data will erase all data in Dravik Tx" && m.Caption == "Are you sure ?";
    EXPECT_TRUE(confirmed);
    ASSERT_GE(sim.Uploaded.size(), 436u);
    EXPECT_TRUE(std::equal(sim.Uploaded.begin(), sim.Uploaded.begin() + 436, image.begin(),
                           [](uint8_t a, char b) { return a == uint8_t(b); }));

    // Another extension does nothing.
    WriteFile(Path("other.txt"), image);
    prompts.openAnswers = {Path("other.txt")};
    size_t before = prompts.host.messages.size();
    f.UploadDravikTxClick();
    EXPECT_EQ(prompts.host.messages.size(), before);
    // A folder or a pipe chosen by mistake is refused in one message, before the port is touched;
    // the record uploaded stays the one shown.
    QDir().mkpath(Path("Calibration/folder.dtx"));
    ASSERT_EQ(::mkfifo(Path("Calibration/pipe.dtx").toLocal8Bit().constData(), 0600), 0);
    const calib::TDravikTx* shown = f.TxRecord.get();
    for (const char* chosen : {"Calibration/folder.dtx", "Calibration/pipe.dtx"}) {
        SCOPED_TRACE(chosen);
        prompts.openAnswers = {Path(chosen)};
        before = prompts.host.messages.size();
        const size_t commands = sim.Commands.size();
        f.UploadDravikTxClick();
        ASSERT_EQ(prompts.host.messages.size(), before + 1);
        EXPECT_EQ(prompts.host.messages.back().Text.rfind("Cannot open \"" + Path(chosen).toStdString() + "\": ", 0),
                  0u)
            << prompts.host.messages.back().Text;
        EXPECT_EQ(sim.Commands.size(), commands);
        EXPECT_EQ(f.TxRecord.get(), shown);
    }
}

}  // namespace

namespace {

TEST_F(TxFormsTest, EmissionLevelsAreCheckedBeforeThePortIsTouched) {
    auto& f = Downloaded();
    struct Case {
        bool multi;
        const char *level, *deadTime, *text;
    } cases[] = {{true, "0", "", "Tx Level must be in the range [1-255]"},
                 {true, "256", "", "Tx Level must be in the range [1-255]"},
                 {true, "", "", "Tx Level must be in the range [1-255]"},
                 {false, "20", "9", "Dead Time must be in the range [10-60]"},
                 {false, "20", "61", "Dead Time must be in the range [10-60]"},
                 {false, "x", "30", "Tx Level must be in the range [1-255]"}};
    for (const auto& c : cases) {
        sim.Commands.clear();
        (c.multi ? f.MaskEditMultiLVL : f.MaskEditAutoLVL)->setText(c.level);
        f.MaskEditAutoTime->setText(c.deadTime);
        (c.multi ? f.BtnStartMultiEm : f.BtnStartAutoEm)->click();
        EXPECT_EQ(LastMessage().Text, c.text) << c.level << "/" << c.deadTime;
        EXPECT_EQ(LastMessage().Caption, "Value out of bounds");
        EXPECT_TRUE(sim.Commands.empty());
        EXPECT_TRUE((c.multi ? f.BtnStartMultiEm : f.BtnStartAutoEm)->isEnabled());
        EXPECT_FALSE(f.Control("GroupBox16")->isHidden());
        EXPECT_FALSE(f.Control("GroupBox17")->isHidden());
    }
}

TEST_F(TxFormsTest, EmissionWithoutALoopIsRefusedBeforeCommandSix) {
    sim.LoopNumber = -1;
    auto& f = Downloaded();
    sim.Commands.clear();
    f.MaskEditMultiLVL->setText("100");
    f.BtnStartMultiEm->click();
    EXPECT_EQ(LastLog().text, "A loop must be connected to start multi emission");
    EXPECT_EQ(LastMessage().Text, "A loop must be connected to start multi emission");
    for (uint8_t cmd : sim.Commands) EXPECT_NE(cmd, calib::CmdEmission);
    EXPECT_TRUE(f.BtnStopMultiEm->isHidden());
    EXPECT_FALSE(f.BtnMultiEmChgFreq->isEnabled());
    EXPECT_TRUE(f.PageControlDravikTx->isTabVisible(f.PageControlDravikTx->indexOf(f.TabSheetGains)));
}

TEST_F(TxFormsTest, StopButtonsEndAnEmissionWaitingForItsReading) {
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        sim = SimTransmitter();
        sim.SealEeprom();
        sim.Dialogues[calib::CmdEmission] = {Expect(multi ? 5 : 9)};  // no reading ever comes
        auto& f = Downloaded();
        (multi ? f.MaskEditMultiLVL : f.MaskEditAutoLVL)->setText("20");
        f.MaskEditAutoTime->setText("10");
        QPushButton* stop = multi ? f.BtnStopMultiEm : f.BtnStopAutoEm;
        VirtualClock& clock = prompts.host.virtualClock;
        const int64_t begun = clock.TickMs();
        int64_t stopAt = -1;
        prompts.host.onProcessMessages = [&] {
            if (stopAt >= 0 || clock.TickMs() - begun < 10000) return;
            EXPECT_TRUE(!stop->isHidden() && stop->isEnabled());
            stopAt = clock.TickMs();
            stop->click();
        };
        (multi ? f.BtnStartMultiEm : f.BtnStartAutoEm)->click();
        prompts.host.onProcessMessages = nullptr;
        ASSERT_GE(stopAt, 0);
        EXPECT_LT(clock.TickMs() - stopAt, 1000);                    // the half-second pause included
        EXPECT_EQ(LastLog().text, "Download From Dravik Tx #1234");  // no failure
        EXPECT_EQ(sim.Commands.back(), calib::CmdExitCalibMode);
        EXPECT_TRUE(stop->isHidden());
        frm.reset();
        calib::ReleaseLinkPort();
    }
}

// "Change Freq" is off from the start of a multi emission until its first reading: a click earlier
// would put byte 10 between the emission command and its echo, or among the level bytes.
TEST_F(TxFormsTest, ChangeFreqWaitsForTheFirstReading) {
    auto& f = Downloaded();
    auto le = [](std::initializer_list<float> values) {
        std::vector<uint8_t> out;
        for (float v : values) {
            uint32_t u;
            std::memcpy(&u, &v, 4);
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
        }
        return out;
    };
    std::vector<uint8_t> reading = le({1.0f, 1000.0f, 24.0f, 20.0f});
    const std::vector<uint8_t> supply = le({12.0f, 18.0f, 24.0f, 6.0f, -6.0f});
    reading.insert(reading.end(), supply.begin(), supply.end());
    // The second reading answers the change of frequency.
    sim.Dialogues[calib::CmdEmission] = {Expect(5, reading), Expect(1, reading)};
    f.MaskEditMultiLVL->setText("20");
    f.Label("LabelTestModeMultiEmCount")->setText("none");
    link.Written.clear();
    QString countWhenEnabled;
    prompts.host.onProcessMessages = [&] {
        if (countWhenEnabled.isEmpty() && f.BtnMultiEmChgFreq->isEnabled()) {
            countWhenEnabled = f.Label("LabelTestModeMultiEmCount")->text();
            f.BtnMultiEmChgFreq->click();
        }
        if (f.Label("LabelTestModeMultiEmCount")->text() == "2" && f.BtnStopMultiEm->isEnabled())
            f.BtnStopMultiEm->click();
    };
    f.BtnStartMultiEm->click();
    prompts.host.onProcessMessages = nullptr;
    EXPECT_EQ(countWhenEnabled, "1");
    const auto& sent = link.Written;
    const auto six = std::find(sent.begin(), sent.end(), calib::CmdEmission);
    ASSERT_NE(six, sent.end());
    ASSERT_GE(sent.end() - six, 8);
    EXPECT_EQ(std::vector<uint8_t>(six, six + 8), (std::vector<uint8_t>{6, 2, 20, 0, 0, 0, 10, 70}));
    EXPECT_EQ(LastLog().text, "Download From Dravik Tx #1234");  // no failure
}

// A close during a command waits for its end, as in Zelmo: the port is not closed under it.
TEST_F(TxFormsTest, CloseDuringACommandWaitsForItsEnd) {
    auto& f = Downloaded();
    f.show();
    sim = SimTransmitter();
    sim.Silent = true;
    bool closeAsked = false, stillOpen = false;
    prompts.host.onProcessMessages = [&] {
        if (closeAsked || !f.Busy() || f.BtnStopDownload->isHidden()) return;
        closeAsked = true;
        f.close();
        stillOpen = f.isVisible() && calib::LinkPort && calib::LinkPort->GetState() > 0;
        f.BtnStopDownload->click();
    };
    prompts.host.Answer(IdOk);
    f.DownloadDravikTxClick();
    prompts.host.onProcessMessages = nullptr;
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(LastMessage().Text, "Download From Dravik Tx Stopped");
    for (int i = 0; i < 100 && f.isVisible(); ++i) QTest::qWait(5);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TxFormsTest, TenFrequencyChangesComeBackToTheFirstCaption) {
    auto& f = Downloaded();
    ASSERT_GT(calib::LinkPort->GetState(), 0);
    link.Written.clear();
    for (int i = 1; i <= 10; ++i) {
        f.BtnMultiEmChgFreq->setEnabled(true);  // a reading came
        f.BtnMultiEmChgFreq->click();
        EXPECT_EQ(f.BtnMultiEmChgFreq->text(), QString::fromStdString(calib::TxChangeFreqCaption(i % 10)));
        EXPECT_FALSE(f.BtnMultiEmChgFreq->isEnabled());
    }
    EXPECT_EQ(f.BtnMultiEmChgFreq->text(), "Change Freq 110->220 Hz");
    EXPECT_EQ(link.Written, std::vector<uint8_t>(10, calib::CmdNextFrequency));
    f.StopRequest = true;
    f.BtnMultiEmChgFreq->setEnabled(true);
    f.BtnMultiEmChgFreq->click();
    EXPECT_EQ(link.Written.size(), 10u);
}

}  // namespace

#include "platform/SerialControlQt.h"

namespace {

// The whole chain of the program: the window, the calibration port over the real serial layer, a
// transmitter in a thread behind a pseudo-terminal.
TEST_F(FormsTest, TransmitterDownloadOverAPty) {
    SimTransmitter sim;
    sim.SerialNumber = 4242;
    sim.SealEeprom();
    SimTxPty pty(sim);
    const std::string path = pty.SlavePath();
    calib::SetSerialControlFactory([path]() -> std::unique_ptr<SerialControl> {
        return std::make_unique<SerialControlQt>([path](int p) { return p == 7 ? path : std::string(); });
    });
    prompts.clock = &SystemClock::Instance();
    auto& f = Make({"/KW"});
    f.PortNum = 7;
    prompts.host.Answer(IdOk);
    f.DownloadDravikTxClick();
    ASSERT_NE(f.TxRecord, nullptr);
    EXPECT_EQ(f.Label("LabelSerialNumber")->text(), "04242");
    EXPECT_EQ(f.RichEditEventsLog->document()->lastBlock().text(), "Download From Dravik Tx #4242");
    frm.reset();  // closes and drops the port before the transmitter goes
    pty.Stop();
}

}  // namespace
