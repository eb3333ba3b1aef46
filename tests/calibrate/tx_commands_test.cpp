#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "base/NumberFormat.h"
#include "calibrate/core/TxCommands.h"
#include "support/ScratchFolder.h"
#include "tx_rig.h"

using namespace calib;
using namespace txtest;

namespace {

using Step = SimTransmitter::Step;
Step Expect(int n, std::vector<uint8_t> reply = {}) { return SimTransmitter::Expect(n, std::move(reply)); }

void SetTabMon(SimTransmitter& sim, int word, uint32_t value) {
    const auto b = U32Bytes(value);
    std::copy(b.begin(), b.end(), sim.Eeprom.begin() + 8 + 4 * word);
    sim.SealEeprom();
}

bool Has(const std::vector<uint8_t>& v, uint8_t b) { return std::find(v.begin(), v.end(), b) != v.end(); }

std::vector<uint8_t> Reading(float current, float moment, float battery, float temp) {
    return Cat({F32Bytes(current), F32Bytes(moment), F32Bytes(battery), F32Bytes(temp)});
}
std::vector<uint8_t> SupplyBytes() {
    return Cat({F32Bytes(12), F32Bytes(18), F32Bytes(24), F32Bytes(6.5f), F32Bytes(-6.5f)});
}

}  // namespace

TEST(TxCommands, DownloadInOrder) {
    TxRig rig;
    rig.sim.SleepyWakeUps = 2;
    EXPECT_TRUE(RunTxDownload(rig.tx, rig.view));
    EXPECT_EQ(rig.sim.Commands, (std::vector<uint8_t>{85, 85, 85, 85, 85, 7, 11, 8, 14}));
    ASSERT_EQ(rig.view.log.size(), 1u);
    EXPECT_EQ(rig.view.log[0].Text, "Download From Dravik Tx #1234");
    EXPECT_FALSE(rig.view.log[0].Bold);
    EXPECT_EQ(rig.view.reportsShown, 1);
    EXPECT_EQ(rig.view.labels["LabelSerialNumber"], "01234");
    EXPECT_EQ(rig.view.labels["LabelEepromOk"], "Checksum OK");
    EXPECT_GT(rig.port->GetState(), 0);  // stays open
    EXPECT_TRUE(rig.view.host.messages.empty());
}

TEST(TxCommands, DownloadOfABadImageGoesOnAfterTheWarning) {
    TxRig rig;
    rig.sim.BadChecksumReads = 2;
    EXPECT_TRUE(RunTxDownload(rig.tx, rig.view));
    EXPECT_EQ(rig.view.MessageTexts(), (std::vector<std::string>{"Transfer integrity : OK,\nEEprom integrity : BAD"}));
    EXPECT_EQ(rig.view.log.back().Text, "Download From Dravik Tx #1234");
    EXPECT_EQ(rig.view.reportsShown, 1);
}

TEST(TxCommands, DownloadFailures) {
    struct Case {
        std::function<void(SimTransmitter&)> fault;
        std::string text;
    };
    const Case cases[] = {
        {[](SimTransmitter& s) { s.WrongEcho[11] = 0; }, "Communication Error - GetBat()"},
        {[](SimTransmitter& s) { s.WrongEcho[7] = 0; }, "Communication Error - GetNum()"},
        {[](SimTransmitter& s) { s.Silent = true; }, "Communication Error - EnterCalibMode()"},
        {[](SimTransmitter& s) { s.DisconnectAfter = 5 + 1 + 20 + 1 + 20 + 1 + 50; }, "Time out Getcom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TxRig rig;
        c.fault(rig.sim);
        EXPECT_FALSE(RunTxDownload(rig.tx, rig.view));
        ASSERT_EQ(rig.view.log.size(), 1u);
        EXPECT_EQ(rig.view.log[0].Text, "Failed To Download From Dravik Tx");
        EXPECT_TRUE(rig.view.log[0].Bold);
        EXPECT_EQ(rig.view.log[0].Colour, kColourRed);
        ASSERT_FALSE(rig.view.host.messages.empty());
        EXPECT_EQ(rig.view.host.messages.back().Text, c.text);
        EXPECT_EQ(rig.view.host.messages.back().Icon, MsgIcon::Error);
        EXPECT_EQ(rig.Sent().back(), CmdExitCalibMode);  // calibration mode left
        EXPECT_EQ(rig.port->GetState(), 0);              // port closed
        EXPECT_EQ(rig.view.reportsShown, 0);
    }
}

// STOP is the operator's act: told as such in a regular log line and an information box, not as a
// failure.
TEST(TxCommands, DownloadWakeUpStoppedSaysItWasStopped) {
    TxRig rig;
    rig.sim.Silent = true;
    int64_t stopAt = -1;
    const int64_t begun = rig.Now();
    rig.view.host.onProcessMessages = [&] {
        if (stopAt < 0 && rig.Now() - begun >= 4500) {  // in the third attempt's wait for its echo
            rig.view.stop = true;
            stopAt = rig.Now();
        }
    };
    EXPECT_FALSE(RunTxDownload(rig.tx, rig.view));
    ASSERT_EQ(rig.view.host.messages.size(), 1u);
    EXPECT_EQ(rig.view.host.messages.back().Text, "Download From Dravik Tx Stopped");
    EXPECT_EQ(rig.view.host.messages.back().Icon, MsgIcon::Information);
    ASSERT_EQ(rig.view.log.size(), 1u);
    EXPECT_EQ(rig.view.log.back().Text, "Download From Dravik Tx Stopped");
    EXPECT_FALSE(rig.view.log.back().Bold);
    EXPECT_EQ(rig.view.log.back().Colour, kColourBlack);
    // At once (the serial port's own one-second close aside), and nothing but the three wake-up
    // bytes went out: no calibration mode to leave on a transmitter that never answered.
    EXPECT_LT(rig.Now() - stopAt, 1000 + 100);
    EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{85, 85, 85}));
    EXPECT_EQ(rig.port->GetState(), 0);
}

TEST(TxCommands, WakeUpTriesSixtyTimesAndShowsEachAttempt) {
    for (int unanswered : {59, 60}) {
        SCOPED_TRACE(unanswered);
        TxRig rig;
        rig.sim.SleepyWakeUps = unanswered;
        EXPECT_EQ(RunTxDownload(rig.tx, rig.view), unanswered < 60);
        const auto& st = rig.view.host.statusTexts;
        const std::string first =
            "Waiting For Dravik TX to answer (switch it ON)... attempt 1 / 60, at most 120 s left";
        const std::string last = "Waiting For Dravik TX to answer (switch it ON)... attempt 60 / 60, at most 2 s left";
        EXPECT_NE(std::find(st.begin(), st.end(), first), st.end());
        EXPECT_NE(std::find(st.begin(), st.end(), last), st.end());
        EXPECT_EQ(rig.view.host.progressMax, 60);
        const auto& pos = rig.view.host.progressPositions;
        EXPECT_NE(std::find(pos.begin(), pos.end(), 59), pos.end());
        if (unanswered == 60) {
            EXPECT_EQ(rig.view.host.messages.back().Text, "Communication Error - EnterCalibMode()");
            EXPECT_EQ(std::count(rig.Sent().begin(), rig.Sent().end(), CmdEnterCalibMode), 60);
            EXPECT_GE(rig.Now(), 60 * 2000);  // every attempt waited its two seconds
        }
    }
}

TEST(TxCommands, CalibrationReadsTheImageOnlyForAnotherTransmitter) {
    TxRig rig;
    ASSERT_TRUE(RunTxDownload(rig.tx, rig.view));
    ASSERT_EQ(rig.sim.ImageReads, 1);
    auto gainsDialogue = [] {
        return SimTransmitter::Dialogue{SimTransmitter::Say({1}), Expect(1),
                                        Expect(1, Cat({{1}, Ticks(16), {35}, F32Bytes(3.0f)})), Expect(1),
                                        Expect(1, {1})};
    };
    rig.sim.Dialogues[CmdCalibGains] = gainsDialogue();
    for (int a : {int(IdOk), int(IdYes), int(IdYes)}) rig.view.host.Answer(a);
    EXPECT_TRUE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Gains, 2));
    EXPECT_EQ(rig.sim.ImageReads, 2);  // only after the procedure
    EXPECT_EQ(rig.view.log.back().Text, "Gain Calibrated");
    EXPECT_FALSE(rig.view.log.back().Bold);
    EXPECT_EQ(rig.Sent().back(), CmdExitCalibMode);
    EXPECT_EQ(rig.tx.WrittenMask[ItemGains], 2u);

    rig.sim.SerialNumber = 999;  // the transmitter was exchanged
    rig.sim.Dialogues[CmdCalibGains] = gainsDialogue();
    for (int a : {int(IdOk), int(IdYes), int(IdYes)}) rig.view.host.Answer(a);
    EXPECT_TRUE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Gains, 2));
    EXPECT_EQ(rig.sim.ImageReads, 4);  // before and after
}

// A command that fails after another transmitter answered, before its image came, leaves the
// record as it was: never one unit's serial number over another's calibration, shown or saved.
TEST(TxCommands, AFailureAfterAnotherUnitAnsweredLeavesTheRecordAsItWas) {
    TxRig rig;
    rig.sim.Eeprom[148] = 0x11;  // a gain of the first unit
    rig.sim.SealEeprom();
    ASSERT_TRUE(RunTxDownload(rig.tx, rig.view));
    const auto image = rig.tx.Eeprom.Bytes();
    const uint32_t prev = rig.tx.PrevIdent.SerialNumber;
    rig.sim.SerialNumber = 999;       // exchanged for another unit
    rig.sim.BadChecksumReads = 1000;  // whose image never comes sound
    rig.sim.NoisyImageReads = 1000;
    EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Gains, 2));
    EXPECT_EQ(rig.view.log.back().Text, "Communication Error - Import_EEP()");
    EXPECT_EQ(rig.tx.Ident.SerialNumber, 1234u);
    EXPECT_EQ(rig.tx.Eeprom.Bytes(), image);
    EXPECT_EQ(rig.tx.PrevIdent.SerialNumber, prev);
}

// The other side: another unit answered and its image came; a later step failed. The record is the
// new unit's, identification and image, even when its image reads like the first unit's.
TEST(TxCommands, AFailureAfterAnotherUnitSentItsImageKeepsTheNewUnit) {
    for (bool sameImage : {false, true}) {
        SCOPED_TRACE(sameImage ? "an image like the first unit's" : "its own image");
        TxRig rig;
        ASSERT_TRUE(RunTxDownload(rig.tx, rig.view));
        rig.sim.SerialNumber = 999;  // exchanged for another unit
        if (!sameImage) {
            rig.sim.Eeprom[148] = 0x22;  // a gain of its own
            rig.sim.SealEeprom();
        }
        std::vector<uint8_t> image(rig.sim.Eeprom.begin(), rig.sim.Eeprom.end());
        rig.sim.WrongEcho[CmdCalibGains] = 0;  // the procedure fails after the image came
        EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Gains, 2));
        EXPECT_EQ(rig.view.log.back().Text, "Communication Error - Calib_Gains()");
        EXPECT_EQ(rig.sim.ImageReads, 2);
        EXPECT_EQ(rig.tx.Ident.SerialNumber, 999u);
        EXPECT_EQ(rig.tx.Eeprom.Bytes(), image);
    }
}

// A serial number written into the unit is what the unit holds, whatever fails after it: the record
// keeps the new number, not the one it had before the command.
TEST(TxCommands, AfterASerialChangeTheRecordHoldsTheNewSerial) {
    struct Case {
        const char* what;
        std::function<void(SimTransmitter&)> fault;
        std::string text;
    };
    const Case cases[] = {
        {"the image read fails",
         [](SimTransmitter& s) {
             s.BadChecksumReads = 1000;
             s.NoisyImageReads = 1000;
         },
         "Communication Error - Import_EEP()"},
        {"the number is never read back", [](SimTransmitter& s) { s.WrongEcho[CmdGetNum] = 0; },
         "Communication Error - GetNum()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TxRig rig;
        ASSERT_TRUE(RunTxDownload(rig.tx, rig.view));
        const auto image = rig.tx.Eeprom.Bytes();
        c.fault(rig.sim);
        EXPECT_FALSE(RunTxSerialChange(rig.tx, rig.view, 7));
        EXPECT_EQ(rig.sim.SerialNumber, 7u);
        ASSERT_GE(rig.view.log.size(), 2u);
        EXPECT_EQ(rig.view.log[rig.view.log.size() - 2].Text, "Serial Number Changed");
        EXPECT_EQ(rig.view.log.back().Text, c.text);
        EXPECT_EQ(rig.tx.Ident.SerialNumber, 7u);
        EXPECT_EQ(rig.tx.Eeprom.Bytes(), image);  // the image as last read: none came
        EXPECT_EQ(rig.tx.WrittenMask[ItemSerial], 1u);
    }
}

TEST(TxCommands, CalibrationPreconditionsInOrderBeforeAnyProcedureByte) {
    struct Case {
        TxCalibration which;
        uint32_t measureWord, gainsWord;
        int32_t loop;
        std::string text;
    };
    const Case cases[] = {
        {TxCalibration::Capa0, 0, 0, 1, "You must perform 'Measure channels calibration' prior to this calibration"},
        // One of the two measure bits is not enough, whichever it is.
        {TxCalibration::Capa0, 1, 0, 0, "You must perform 'Measure channels calibration' prior to this calibration"},
        {TxCalibration::Capa1, 2, 0, 1, "You must perform 'Measure channels calibration' prior to this calibration"},
        {TxCalibration::Capa0, 3, 0, 1, "Loop 0 must be connected - Calibration aborted"},
        {TxCalibration::Capa1, 3, 0, -1, "Loop 1 must be connected - Calibration aborted"},
        {TxCalibration::Inclino0, 0, 0, 1, "Loop 0 must be connected - Calibration aborted"},
        {TxCalibration::Current, 3, 0x3FE, 0, "You must perform gains calibration prior to this calibration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TxRig rig;
        SetTabMon(rig.sim, ItemMeasure, c.measureWord);
        SetTabMon(rig.sim, ItemGains, c.gainsWord);
        rig.sim.LoopNumber = c.loop;
        EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, c.which, 0, "100"));
        EXPECT_EQ(rig.view.log.back().Text, c.text);
        EXPECT_EQ(rig.view.log.back().Colour, kColourRed);
        EXPECT_EQ(rig.view.host.messages.back().Text, c.text);
        for (uint8_t cmd : {CmdCalibCapas, CmdCalibInclino, CmdCalibCurrent}) EXPECT_FALSE(Has(rig.sim.Commands, cmd));
        EXPECT_EQ(rig.port->GetState(), 0);
    }
}

TEST(TxCommands, ShuntValues) {
    struct Case {
        std::string text;
        bool reachesTheTransmitter;
        std::string failure;
    };
    const Case cases[] = {
        {"100", true, "Failed To Calibrate Current"},  // the scripted transmitter refuses the shunt
        {" 101.1 ", true, "Failed To Calibrate Current"},
        {"98.9", false, "Please enter a valid shunt value"},
        {"101.2", false, "Please enter a valid shunt value"},
        {"abc", false, "'abc' is not a valid floating point value"},
        {"", false, "'' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TxRig rig;
        SetTabMon(rig.sim, ItemGains, 0x3FF);
        rig.sim.Dialogues[CmdCalibCurrent] = {Expect(4, {0})};
        EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Current, 4, c.text));
        EXPECT_EQ(rig.view.host.messages.back().Text, c.failure);
        EXPECT_EQ(Has(rig.sim.Commands, CmdCalibCurrent), c.reachesTheTransmitter);
        if (!c.reachesTheTransmitter) {
            EXPECT_FALSE(Has(rig.sim.Commands, CmdEnterCalibMode));
        }
    }
}

TEST(TxCommands, ShuntTextIgnoresTheCLibraryLocale) {
    // The windows set the C library's locale from the environment; a comma locale must not refuse
    // every shunt.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    auto commaLocale = [] {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
            if (setlocale(LC_NUMERIC, name) != nullptr) return true;
        return false;
    };
    // A machine with no such locale installed: compile one from the locale sources into a folder
    // of this run's own, found through LOCPATH while the test runs.
    const ScratchFolder locales("zelmo-locales");
    struct RestoreLocPath {
        const char* old = getenv("LOCPATH");
        const std::string saved = old ? old : "";
        ~RestoreLocPath() {
            if (old)
                setenv("LOCPATH", saved.c_str(), 1);
            else
                unsetenv("LOCPATH");
        }
    } restoreLocPath;
    if (!commaLocale()) {
        const std::string make =
            "cd / && localedef -i de_DE -f UTF-8 '" + locales.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
        // localedef may warn about the sources and still write the locale: try it either way.
        [[maybe_unused]] const int rc = std::system(make.c_str());
        setenv("LOCPATH", locales.Path().c_str(), 1);
    }
    if (!commaLocale()) GTEST_SKIP() << "no comma locale on this machine";
    const char oldSep = UserDecimalSeparator();
    SetUserDecimalSeparator(',');
    TxRig rig;
    SetTabMon(rig.sim, ItemGains, 0x3FF);
    rig.sim.Dialogues[CmdCalibCurrent] = {Expect(4, {0})};
    EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Current, 4, "100,0000"));
    SetUserDecimalSeparator(oldSep);
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(rig.view.host.messages.back().Text, "Failed To Calibrate Current");
    EXPECT_TRUE(Has(rig.sim.Commands, CmdCalibCurrent));
}

TEST(TxCommands, CalibrationResultTexts) {
    const auto supply = SupplyBytes();
    {  // battery too low during capacitor tuning
        TxRig rig;
        SetTabMon(rig.sim, ItemMeasure, 3);
        rig.sim.Dialogues[CmdCalibCapas] = {Expect(1, {69})};
        EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Capa0, 0));
        EXPECT_EQ(rig.view.log.back().Text, "Tx Battery Pack Too Low To Calibrate Loop 0 Capacitors");
    }
    {  // a silent transmitter inside the procedure
        TxRig rig;
        rig.sim.Dialogues[CmdCalibInclino] = {Expect(1)};
        EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Inclino0, 0));
        EXPECT_EQ(rig.view.log.back().Text, "Communication Error - Calib_Inclino()");
    }
    {  // operator's refusal
        TxRig rig;
        rig.view.host.Answer(IdCancel);
        EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Bridge, 0));
        EXPECT_EQ(rig.view.log.back().Text, "Failed To Calibrate Bridge Voltage");
    }
    {  // a one-frequency capacitor tuning that completes
        TxRig rig;
        SetTabMon(rig.sim, ItemMeasure, 3);
        rig.sim.LoopNumber = 1;
        rig.sim.Dialogues[CmdCalibCapas] = {Expect(1, Cat({{35}, U32Bytes(5), F32Bytes(1), supply})), Expect(1),
                                            Expect(1, {1})};
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_TRUE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Capa1, 10));
        EXPECT_EQ(rig.view.log.back().Text, "Loop 1 Capacitors Calibrated");
        EXPECT_EQ(rig.tx.WrittenMask[ItemLoop1Capas], 0x200u);
    }
}

TEST(TxCommands, SerialChangeAndUpload) {
    {
        TxRig rig;
        EXPECT_TRUE(RunTxSerialChange(rig.tx, rig.view, 7));
        EXPECT_EQ(rig.view.log.back().Text, "Serial Number Changed");
        EXPECT_EQ(rig.tx.Ident.SerialNumber, 7u);
        EXPECT_EQ(rig.tx.Eeprom.Serial, 7);
        EXPECT_EQ(rig.tx.WrittenMask[0], 1u);
    }
    {
        TxRig rig;
        rig.sim.WriteResult = 0;
        EXPECT_FALSE(RunTxSerialChange(rig.tx, rig.view, 7));
        EXPECT_EQ(rig.view.log.back().Text, "Failed To Write Serial Number");
        EXPECT_EQ(rig.view.MessageTexts(),
                  (std::vector<std::string>{"Eeprom write failed", "Failed To Write Serial Number"}));
    }
    {
        TxRig rig;
        rig.tx.Eeprom.GainCal[4] = 8.0f;
        EXPECT_TRUE(RunTxUpload(rig.tx, rig.view));
        EXPECT_EQ(rig.sim.Uploaded, rig.tx.Eeprom.Bytes());
        EXPECT_EQ(rig.port->GetState(), 0);  // the upload closes the port
        EXPECT_TRUE(rig.view.log.empty());
    }
    {
        TxRig rig;
        rig.sim.BadUploadChecksum = true;
        EXPECT_FALSE(RunTxUpload(rig.tx, rig.view));
        EXPECT_TRUE(rig.view.log.empty());  // no events-log line
        EXPECT_EQ(rig.view.MessageTexts(),
                  (std::vector<std::string>{"Upload Failed", "Communication Error - Export_EEP()"}));
    }
}

TEST(TxEmission, EditChecks) {
    int v = -1;
    for (const char* bad : {"0", "256", "", "   ", "abc", "1.5"})
        EXPECT_EQ(CheckEmissionLevel(bad, v), "Tx Level must be in the range [1-255]") << bad;
    EXPECT_EQ(CheckEmissionLevel(" 255", v), "");
    EXPECT_EQ(v, 255);
    EXPECT_EQ(CheckEmissionLevel("1  ", v), "");
    EXPECT_EQ(v, 1);
    EXPECT_EQ(CheckEmissionLevel("+10", v), "");  // a sign is part of an integer's text
    EXPECT_EQ(v, 10);
    EXPECT_EQ(CheckDeadTime("+10", v), "");
    EXPECT_EQ(v, 10);
    for (const char* bad : {"9", "61", ""}) EXPECT_EQ(CheckDeadTime(bad, v), "Dead Time must be in the range [10-60]");
    EXPECT_EQ(CheckDeadTime("10", v), "");
    EXPECT_EQ(CheckDeadTime("60", v), "");
    EXPECT_EQ(v, 60);
}

TEST(TxEmission, MultiUntilStop) {
    TxRig rig;
    std::vector<uint8_t> readings;
    for (int i = 1; i <= 3; ++i)
        readings = Cat({readings, Reading(0.5f * static_cast<float>(i), 12345.0f, 24.5f, 31.25f), SupplyBytes()});
    rig.sim.Dialogues[CmdEmission] = {Expect(5, readings)};
    rig.view.frequencyStep = 2;
    rig.view.onLabel = [&](const std::string& name, const std::string& text) {
        if (name == "LabelTestModeMultiEmCount" && text == "3") rig.view.stop = true;
    };
    EXPECT_TRUE(RunTxEmission(rig.tx, rig.view, true, 200));
    const auto& sent = rig.Sent();
    const auto six = std::find(sent.begin(), sent.end(), CmdEmission);
    ASSERT_NE(six, sent.end());
    EXPECT_EQ(std::vector<uint8_t>(six, six + 7), (std::vector<uint8_t>{6, 2, 200, 0, 0, 0, 70}));
    EXPECT_EQ(std::vector<uint8_t>(six + 7, sent.end()), (std::vector<uint8_t>{7, 8, 14}));
    EXPECT_EQ(rig.view.labels["LabelTestModeMultiFreq"], "440 Hz");
    EXPECT_EQ(rig.view.labels["LabelTestModeMultiCurrent"], "1.500");
    EXPECT_EQ(rig.view.labels["LabelTestModeMultiMoment"], "12.3");
    EXPECT_EQ(rig.view.labels["LabelTestModeMultiTemp"], "31.3");
    EXPECT_EQ(rig.view.labels["LabelTestModeMultiBat"], "24.5");
    EXPECT_TRUE(rig.view.controls["BtnMultiEmChgFreq"]);
    const auto& st = rig.view.host.statusTexts;
    EXPECT_NE(std::find(st.begin(), st.end(), "Emetting At   440 Hz"), st.end());
    EXPECT_NE(std::find(st.begin(), st.end(), "Sleep 0.5s"), st.end());
}

TEST(TxEmission, ChangeOfFrequencyIsNotEchoed) {
    // A change of frequency between two readings: nothing answers it, so the stop byte's answer and
    // the commands after the emission stay in step.
    TxRig rig;
    const auto one = Cat({Reading(1, 1000, 24, 20), SupplyBytes()});
    rig.sim.Dialogues[CmdEmission] = {Expect(5, Cat({one, one}))};
    rig.view.onLabel = [&](const std::string& name, const std::string& text) {
        if (name != "LabelTestModeMultiEmCount") return;
        if (text == "1") {
            rig.view.frequencyStep = 1;
            rig.port->PutCom(CmdNextFrequency);
        }
        if (text == "2") rig.view.stop = true;
    };
    EXPECT_TRUE(RunTxEmission(rig.tx, rig.view, true, 9));
    EXPECT_TRUE(rig.view.log.empty()) << rig.view.log.front().Text;
    EXPECT_EQ(rig.view.labels["LabelTestModeMultiFreq"], "220 Hz");
    const auto& sent = rig.Sent();
    const auto ten = std::find(sent.begin(), sent.end(), CmdNextFrequency);
    ASSERT_NE(ten, sent.end());
    EXPECT_EQ(std::vector<uint8_t>(ten, sent.end()), (std::vector<uint8_t>{10, 70, 7, 8, 14}));
}

TEST(TxEmission, RefusalsAndBattery) {
    {
        TxRig rig;
        rig.sim.LoopNumber = -1;
        EXPECT_FALSE(RunTxEmission(rig.tx, rig.view, true, 10));
        EXPECT_EQ(rig.view.log.back().Text, "A loop must be connected to start multi emission");
        EXPECT_FALSE(Has(rig.sim.Commands, CmdEmission));
    }
    {  // no loop, or a number no transmitter has
        for (int32_t loop : {-1, 2}) {
            TxRig rig;
            rig.sim.LoopNumber = loop;
            EXPECT_FALSE(RunTxEmission(rig.tx, rig.view, false, 10, 10));
            EXPECT_EQ(rig.view.log.back().Text, "A loop must be connected to start auto emission");
            EXPECT_FALSE(Has(rig.sim.Commands, CmdEmission));
        }
    }
    {  // a battery reading of 0 ends without the stop byte
        TxRig rig;
        rig.sim.Dialogues[CmdEmission] = {Expect(5, Cat({Reading(1, 1, 0, 1), SupplyBytes()}))};
        EXPECT_FALSE(RunTxEmission(rig.tx, rig.view, true, 10));
        EXPECT_EQ(rig.view.log.back().Text, "Battery Pack Too Low");
        EXPECT_FALSE(Has(rig.sim.Commands, CmdStopEmission));
    }
}

TEST(TxEmission, StopEndsTheWaitForAReadingAtOnce) {
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        TxRig rig;
        rig.sim.Dialogues[CmdEmission] = {Expect(multi ? 5 : 9)};  // then silent: no reading comes
        int64_t stopAt = -1;
        const int64_t begun = rig.Now();
        rig.view.host.onProcessMessages = [&] {
            if (stopAt < 0 && rig.Now() - begun >= 20000) {
                rig.view.stop = true;
                stopAt = rig.Now();
            }
        };
        EXPECT_TRUE(RunTxEmission(rig.tx, rig.view, multi, 20, 10));
        EXPECT_TRUE(rig.view.log.empty());
        EXPECT_LT(rig.Now() - stopAt, 1000);  // the half-second pause included
        const auto& sent = rig.Sent();
        const auto seventy = std::find(sent.begin(), sent.end(), CmdStopEmission);
        ASSERT_NE(seventy, sent.end());
        EXPECT_EQ(std::vector<uint8_t>(seventy, sent.end()), (std::vector<uint8_t>{70, 7, 8, 14}));
    }
}

TEST(TxEmission, ASilentTransmitterFailsWithTheEmissionsOwnText) {
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        TxRig rig;
        rig.sim.Dialogues[CmdEmission] = {Expect(multi ? 5 : 9)};
        EXPECT_FALSE(RunTxEmission(rig.tx, rig.view, multi, 20, 10));
        const std::string text = multi ? "Communication Error - EmMulti()" : "Communication Error - EmAuto()";
        EXPECT_EQ(rig.view.log.back().Text, text);
        EXPECT_EQ(rig.view.host.messages.back().Text, text);
        EXPECT_GE(rig.Now(), kTxEmissionWaitMs);
        EXPECT_FALSE(Has(rig.sim.Commands, CmdStopEmission));
    }
}

TEST(TxEmission, BytesStillArrivingAfterTheStopAreNotTakenForTheNextAnswer) {
    TxRig rig;
    rig.sim.Dialogues[CmdEmission] = {Expect(5, Cat({Reading(1, 1000, 24, 20), SupplyBytes()}))};
    rig.view.onLabel = [&](const std::string& name, const std::string&) {
        if (name != "LabelTestModeMultiEmCount") return;
        rig.view.stop = true;
        rig.sim.Stray = {0x3F, 0x80, 0x00};  // the start of a reading already under way
    };
    EXPECT_TRUE(RunTxEmission(rig.tx, rig.view, true, 20));
    EXPECT_TRUE(rig.view.log.empty()) << rig.view.log.front().Text;
    EXPECT_EQ(rig.sim.ImageReads, 1);
}

TEST(TxEmission, AutoDeadTimeAndStop) {
    TxRig rig;
    std::vector<uint8_t> readings;
    for (int i = 1; i <= 10; ++i)
        readings = Cat({readings, Reading(1, 1000, 24, 20), U32Bytes(static_cast<uint32_t>(100 + i)), SupplyBytes()});
    rig.sim.Dialogues[CmdEmission] = {Expect(9, readings)};
    rig.view.host.onProcessMessages = [&] {
        const auto& st = rig.view.host.statusTexts;
        if (!st.empty() && st.back() == "Dead time, 9s remaining...") rig.view.stop = true;
    };
    const int64_t start = rig.Now();
    EXPECT_TRUE(RunTxEmission(rig.tx, rig.view, false, 20, 10));
    const auto& sent = rig.Sent();
    const auto six = std::find(sent.begin(), sent.end(), CmdEmission);
    ASSERT_NE(six, sent.end());
    EXPECT_EQ(std::vector<uint8_t>(six, six + 11), (std::vector<uint8_t>{6, 1, 20, 0, 0, 0, 10, 0, 0, 0, 70}));
    EXPECT_EQ(rig.view.labels["LabelTestModeAutoEmCount"], "110 / 10");
    EXPECT_EQ(rig.view.labels["LabelTestModeAutoFreq"], "56320 Hz");
    const auto& st = rig.view.host.statusTexts;
    EXPECT_NE(std::find(st.begin(), st.end(), "Dead time, 10s remaining..."), st.end());
    EXPECT_EQ(std::find(st.begin(), st.end(), "Dead time, 8s remaining..."), st.end());
    EXPECT_LT(rig.Now() - start, 10000);  // the stop ended the pause within a second
}

TEST(TxCommands, OneCommandAtATime) {
    TxRig rig;
    bool inner = true;
    size_t sentBefore = 0;
    rig.view.host.onProcessMessages = [&] {
        if (!TxCommandRunning() || !inner) return;
        sentBefore = rig.Sent().size();
        inner = RunTxCalibration(rig.tx, rig.view, TxCalibration::Gains, 1);
        EXPECT_EQ(rig.Sent().size(), sentBefore);
    };
    EXPECT_TRUE(RunTxDownload(rig.tx, rig.view));
    EXPECT_FALSE(inner);
    EXPECT_FALSE(TxCommandRunning());
    // A failed command frees the way as well.
    rig.sim.Silent = true;
    EXPECT_FALSE(RunTxSerialChange(rig.tx, rig.view, 1));
    EXPECT_FALSE(TxCommandRunning());
}

TEST(TxCommands, TagBeyondTheTenFrequenciesSendsNoProcedureByte) {
    TxRig rig;
    EXPECT_FALSE(RunTxCalibration(rig.tx, rig.view, TxCalibration::Gains, 11));
    EXPECT_FALSE(Has(rig.sim.Commands, CmdCalibGains));
    EXPECT_EQ(rig.view.log.back().Text, "Communication Error - Calib_Gains()");
}

TEST(TxEmission, AutoDeadTimeCountsDownAfterTheTenthReading) {
    TxRig rig;
    std::vector<uint8_t> readings;
    for (int i = 1; i <= 10; ++i)
        readings = Cat({readings, Reading(1, 1000, 24, 20), U32Bytes(static_cast<uint32_t>(i)), SupplyBytes()});
    rig.sim.Dialogues[CmdEmission] = {Expect(9, readings)};
    int64_t pauseStart = -1;
    rig.view.onLabel = [&](const std::string& name, const std::string& text) {
        if (name == "LabelTestModeAutoEmCount" && text == "10 / 10") pauseStart = rig.Now();
    };
    rig.view.host.onProcessMessages = [&] {
        const auto& st = rig.view.host.statusTexts;
        // STOP half-way through the last second ends the pause then.
        if (!st.empty() && st.back() == "Dead time, 1s remaining..." && rig.Now() - pauseStart >= 9 * 999 + 500)
            rig.view.stop = true;
    };
    EXPECT_TRUE(RunTxEmission(rig.tx, rig.view, false, 20, 10));
    std::vector<std::string> countdown;
    for (const auto& s : rig.view.host.statusTexts)
        if (s.rfind("Dead time, ", 0) == 0) countdown.push_back(s);
    ASSERT_EQ(countdown.size(), 10u);
    EXPECT_EQ(countdown.front(), "Dead time, 10s remaining...");
    EXPECT_EQ(countdown.back(), "Dead time, 1s remaining...");
    ASSERT_GE(pauseStart, 0);
    const int64_t stopped = rig.Now() - pauseStart - 500;  // the half-second pause after the emission
    EXPECT_GE(stopped, 9 * 999 + 500);
    EXPECT_LT(stopped, 9 * 999 + 600);
    EXPECT_TRUE(Has(rig.sim.Commands, CmdStopEmission));
}
