#include <gtest/gtest.h>

#include "tx_rig.h"

using namespace calib;
using namespace txtest;

namespace {

using Step = SimTransmitter::Step;
Step Expect(int n, std::vector<uint8_t> reply = {}) { return SimTransmitter::Expect(n, std::move(reply)); }
Step Say(std::vector<uint8_t> reply) { return SimTransmitter::Say(std::move(reply)); }

// Ticks, the end of the measurement and a result block.
std::vector<uint8_t> Measured(const std::vector<uint8_t>& result) { return Cat({Ticks(16), {35}, result}); }

const std::string kIntro = "Do you want to accept the new parameters ?";

std::vector<uint8_t> Tail(const std::vector<uint8_t>& v, size_t n) {
    return std::vector<uint8_t>(v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())), v.end());
}

}  // namespace

TEST(TxProcedures, OneGainEndToEnd) {
    TxRig rig;
    rig.tx.Eeprom.GainCal[2] = 1.25f;
    rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Cat({{1}, Measured(F32Bytes(2.5f))})), Expect(1),
                                        Expect(1, {1})};
    rig.view.host.Answer(IdOk);   // calibration box set
    rig.view.host.Answer(IdYes);  // accept
    rig.view.host.Answer(IdYes);  // sure
    EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 3), TxOk);
    EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{2, 3, 1, 1, 1}));
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.GainCal[2], 2.5f);
    EXPECT_EQ(rig.tx.WrittenMask[ItemGains], 4u);
    const auto& m = rig.view.host.messages;
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].Text, "Please set the frequency of the calibration box to 440 Hz");
    EXPECT_EQ(m[0].Caption, "Waiting For Frequency Setup");
    EXPECT_EQ(m[1].Text, kIntro + "\n\n\t\tOld:\t\tNew:\n\n  440Hz Gain:\t1.2500\t\t2.5000");
    EXPECT_EQ(m[1].Caption, "Accept new parameters ?");
    EXPECT_EQ(m[2].Text, "Uploading data will erase and replace data in Dravik Tx");
    EXPECT_EQ(m[3].Text, "Eeprom write successfull");
    EXPECT_EQ(rig.view.host.statusTexts,
              (std::vector<std::string>{"Waiting For Multimeter.", "Testing Frequency.", "Calibrating Gains At 440 Hz",
                                        "Waiting For Results...", "Waiting For EEprom write...", ""}));
    EXPECT_EQ(rig.view.host.progressMax, 16);
    EXPECT_TRUE(rig.view.host.AllAnswersUsed());
}

TEST(TxProcedures, AllGainsAndStopAfterTheFrequencyInProgress) {
    auto dialogue = [](int upTo) {
        SimTransmitter::Dialogue d{Say({1})};
        for (int k = 1; k <= upTo; ++k) {
            d.push_back(Expect(1));
            d.push_back(Expect(1, Cat({{1}, Measured(F32Bytes(static_cast<float>(k)))})));
            if (k < upTo) d.push_back(Expect(1));
        }
        return d;
    };
    {
        TxRig rig;
        auto d = dialogue(10);
        d.push_back(Expect(1));
        d.push_back(Expect(1, {1}));
        rig.sim.Dialogues[CmdCalibGains] = d;
        for (int k = 0; k < 10; ++k) rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_All_Gains(rig.view), TxOk);
        EXPECT_FLOAT_EQ(rig.tx.Eeprom.GainCal[9], 10.0f);
        EXPECT_EQ(rig.tx.WrittenMask[ItemGains], 0x3FFu);
        EXPECT_EQ(rig.view.labels["LabelGain56320"], "10.0000");
        EXPECT_EQ(rig.view.colours["LabelGain56320"], kColourOrange);
        const std::string& accept = rig.view.host.messages[10].Text;
        EXPECT_EQ(accept.rfind(kIntro + "\n\n\t\tOld:\t\tNew:\n\n   110 Hz Gain:\t0.0000\t\t1.0000\n\n", 0), 0u);
        EXPECT_NE(accept.find("\n\n 14080 Hz Gain:\t0.0000\t\t8.0000"), std::string::npos);
        // The tenth index, the box's OK, 1 after the tenth frequency, then the write.
        EXPECT_EQ(Tail(rig.Sent(), 4), (std::vector<uint8_t>{10, 1, 1, 1}));
        EXPECT_EQ(rig.view.host.progressMax, 160);
    }
    {
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = dialogue(4);
        rig.view.onLabel = [&](const std::string& name, const std::string&) {
            if (name == "LabelGain880") rig.view.stop = true;
        };
        for (int k = 0; k < 4; ++k) rig.view.host.Answer(IdOk);
        EXPECT_EQ(rig.tx.Calib_All_Gains(rig.view), TxRefused);
        EXPECT_EQ(Tail(rig.Sent(), 2), (std::vector<uint8_t>{1, 0}));
        EXPECT_EQ(rig.view.labels["LabelGain880"], "4.0000");  // frequency 4 completed and shown
        EXPECT_FLOAT_EQ(rig.tx.Eeprom.GainCal[3], 0.0f);       // nothing stored
        EXPECT_EQ(rig.tx.WrittenMask[ItemGains], 0u);
        EXPECT_TRUE(rig.view.host.AllAnswersUsed());  // no accept question
    }
}

TEST(TxProcedures, VinChannelsEndToEnd) {
    TxRig rig;
    rig.tx.Eeprom.MeasureCal[2] = {9.0f, 9.5f};
    const auto results = Cat({F32Bytes(1.0f), F32Bytes(0.1f), F32Bytes(2.0f), F32Bytes(0.2f), F32Bytes(3.0f),
                              F32Bytes(0.3f), F32Bytes(4.0f), F32Bytes(0.4f)});
    rig.sim.Dialogues[CmdCalibChannel] = {Expect(1, {1}), Expect(1, Measured(results)), Expect(1, {1})};
    rig.view.host.Answer(IdOk);
    rig.view.host.Answer(IdYes);
    rig.view.host.Answer(IdYes);
    EXPECT_EQ(rig.tx.Calib_V(rig.view), TxOk);
    EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{1, 1, 11, 1}));
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.MeasureCal[11].Slope, 1.0f);
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.MeasureCal[4].Offset, 0.2f);
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.MeasureCal[3].Slope, 3.0f);
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.MeasureCal[2].Offset, 0.4f);
    EXPECT_EQ(rig.tx.WrittenMask[ItemMeasure], 2u);
    EXPECT_EQ(rig.view.host.messages[0].Text, "Please connect Fluke 45 in voltmeter mode");
    EXPECT_EQ(rig.view.host.messages[0].Caption, "Fluke 45 Needed");
    EXPECT_EQ(rig.view.host.messages[1].Text,
              kIntro +
                  "\n\n\t\tOld:\t\tNew:"
                  "\n\nVin  slope:\t0.00000\t\t1.00000\nVin  offset:\t0.00000\t\t0.10000"
                  "\n\n+12V slope:\t0.00000\t\t2.00000\n+12V offset:\t0.00000\t\t0.20000"
                  "\n\n+18V slope:\t0.00000\t\t3.00000\n+18V offset:\t0.00000\t\t0.30000"
                  "\n\n+24V slope:\t9.00000\t\t4.00000\n+24V offset:\t9.50000\t\t0.40000");
    EXPECT_EQ(rig.view.host.statusTexts,
              (std::vector<std::string>{"Waiting For Multimeter.", "Waiting For Multimeter..", "Calibrating...",
                                        "Waiting For Results...", "Waiting For EEprom write...", ""}));
}

TEST(TxProcedures, BridgeAcceptHeaderAndBit) {
    TxRig rig;
    rig.sim.Dialogues[CmdCalibChannel] = {Expect(1, {1}), Expect(1, Measured(Cat({F32Bytes(5), F32Bytes(6)}))),
                                          Expect(1, {1})};
    rig.view.host.Answer(IdOk);
    rig.view.host.Answer(IdYes);
    rig.view.host.Answer(IdYes);
    EXPECT_EQ(rig.tx.Calib_Bridge(rig.view), TxOk);
    EXPECT_EQ(rig.Sent()[2], 10);
    EXPECT_EQ(rig.tx.WrittenMask[ItemMeasure], 1u);
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.MeasureCal[10].Offset, 6.0f);
    EXPECT_EQ(rig.view.host.messages[1].Text, kIntro +
                                                  "\n\n\t\t\tOld:\t\tNew:\n\nBridge Voltage slope:\t0.00000\t\t5.00000"
                                                  "\nBridge Voltage offset:\t0.00000\t\t6.00000");
}

TEST(TxProcedures, OperatorRefusals) {
    {  // Cancel on the first multimeter question: 0 sent, nothing read
        TxRig rig;
        rig.view.host.Answer(IdCancel);
        EXPECT_EQ(rig.tx.Calib_V(rig.view), TxRefused);
        EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{1, 0}));
    }
    {  // the multimeter is never found: the question after each wait, one more dot each time
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Expect(1)};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdCancel);
        const int64_t start = rig.Now();
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 1), TxRefused);
        EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{2, 1, 0}));
        EXPECT_EQ(rig.view.host.statusTexts,
                  (std::vector<std::string>{"Waiting For Multimeter.", "Waiting For Multimeter..",
                                            "Waiting For Multimeter..."}));
        EXPECT_EQ(rig.Now() - start, 2 * kTxOperatorTimeoutMs);
    }
    {  // a box answer other than 1 asks again; Cancel then ends
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, {0})};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdCancel);
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 2), TxRefused);
        EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{2, 2, 1, 0}));
        EXPECT_EQ(rig.view.host.messages.size(), 2u);
    }
    {  // No to the accept question
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Cat({{1}, Measured(F32Bytes(2))})),
                                            Expect(1)};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdNo);
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 1), TxRefused);
        EXPECT_EQ(rig.Sent().back(), 0);
        EXPECT_FLOAT_EQ(rig.tx.Eeprom.GainCal[0], 0.0f);
    }
}

TEST(TxProcedures, TransmitterSideFailures) {
    {  // it stopped waiting while the operator answered
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Cat({{1}, Measured(F32Bytes(2))})),
                                            Expect(1, {0})};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 1), TxRefused);
        EXPECT_EQ(rig.view.host.messages.back().Text, "Dialog Timeout");
        EXPECT_EQ(rig.view.host.messages.back().Caption, "You were too slow");
        EXPECT_EQ(rig.tx.WrittenMask[ItemGains], 0u);
    }
    {  // EEPROM not written
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Cat({{1}, Measured(F32Bytes(2))})),
                                            Expect(1), Expect(1, {0})};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 1), TxRefused);
        EXPECT_EQ(rig.view.host.messages.back().Text, "Eeprom write failed");
        EXPECT_FLOAT_EQ(rig.tx.Eeprom.GainCal[0], 0.0f);
    }
    {  // no answer to the write within its 2000 ms: a link failure, not a refusal
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Cat({{1}, Measured(F32Bytes(2))})),
                                            Expect(1), Expect(1)};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 1), TxLinkFailure);
        EXPECT_NE(rig.view.host.messages.back().Text, "Eeprom write failed");
        EXPECT_EQ(rig.tx.WrittenMask[ItemGains], 0u);
    }
    {  // an early end of measurement: the second end never comes
        TxRig rig;
        rig.sim.Dialogues[CmdCalibGains] = {Say({1}), Expect(1), Expect(1, Cat({{1}, Ticks(10), {35}}))};
        rig.view.host.Answer(IdOk);
        EXPECT_EQ(rig.tx.Calib_Gains(rig.view, 1), TxLinkFailure);
    }
    {  // the shunt is not acknowledged
        TxRig rig;
        rig.sim.Dialogues[CmdCalibCurrent] = {Expect(4, {0})};
        EXPECT_EQ(rig.tx.Calib_Current(rig.view, 1, 0.1f), TxRefused);
        EXPECT_EQ(rig.Sent(), Cat({{3}, F32Bytes(0.1f)}));
        EXPECT_TRUE(rig.view.host.messages.empty());
    }
}

TEST(TxProcedures, CapacitorTuning) {
    const auto supply = Cat({F32Bytes(11.0f), F32Bytes(18), F32Bytes(24), F32Bytes(6.5f), F32Bytes(-6.5f)});
    {
        TxRig rig;
        rig.sim.Dialogues[CmdCalibCapas] = {Expect(1, Cat({{46, 46, 46, 35}, U32Bytes(4242), F32Bytes(3.5f), supply})),
                                            Expect(1), Expect(1, {1})};
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_Capas(rig.view, 1, 5), TxOk);
        EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{4, 5, 1, 1}));
        EXPECT_EQ(rig.tx.Eeprom.LoopCal[1].Tune[4], 4242u);
        EXPECT_EQ(rig.tx.Eeprom.LoopCal[0].Tune[4], 0u);
        EXPECT_EQ(rig.tx.WrittenMask[ItemLoop1Capas], 16u);
        EXPECT_EQ(rig.view.labels["LabelBat1"], "11.0 V");  // the supply block refreshed the labels
        EXPECT_EQ(rig.view.colours["LabelBat1"], kColourOrange);
        EXPECT_EQ(rig.view.host.messages[0].Text,
                  kIntro + "\n\n\t\tOld:\t\tNew:\n\n 1760 Hz Tune:\t0\t\t4242\n              VPNom:\t0.00\t\t3.50");
        EXPECT_EQ(rig.view.host.progressMax, 200);
        EXPECT_EQ(rig.view.host.progressPositions, (std::vector<int>{0, 1, 2, 3, 0}));  // one step a tick
    }
    {  // battery too low in the middle of an all-frequency run
        TxRig rig;
        rig.sim.Dialogues[CmdCalibCapas] = {Expect(1, Cat({{35}, U32Bytes(1), F32Bytes(1), supply})), Expect(1),
                                            Expect(1, {46, 46, 69})};
        EXPECT_EQ(rig.tx.Calib_All_Capas(rig.view, 0), TxBatteryLow);
        EXPECT_EQ(rig.Sent(), (std::vector<uint8_t>{4, 1, 0, 2}));
        EXPECT_EQ(rig.view.labels["LabelCapaBo0Tune110"], "1");
        EXPECT_EQ(rig.tx.Eeprom.LoopCal[0].Tune[0], 0u);
    }
    {  // no end of tuning within its 200 reads
        TxRig rig;
        rig.sim.Dialogues[CmdCalibCapas] = {Expect(1)};
        const int64_t start = rig.Now();
        EXPECT_EQ(rig.tx.Calib_Capas(rig.view, 0, 1), TxLinkFailure);
        EXPECT_EQ(rig.Now() - start, 200 * 250);
    }
}

TEST(TxProcedures, AllCapacitorsAcceptText) {
    TxRig rig;
    const auto supply = Cat({F32Bytes(12), F32Bytes(18), F32Bytes(24), F32Bytes(6.5f), F32Bytes(-6.5f)});
    SimTransmitter::Dialogue d;
    for (int k = 1; k <= 10; ++k) {
        d.push_back(Expect(1, Cat({{35}, U32Bytes(static_cast<uint32_t>(100 * k)), F32Bytes(1.5f), supply})));
        d.push_back(Expect(1));
    }
    d.push_back(Expect(1, {1}));
    rig.sim.Dialogues[CmdCalibCapas] = d;
    rig.view.host.Answer(IdYes);
    rig.view.host.Answer(IdYes);
    EXPECT_EQ(rig.tx.Calib_All_Capas(rig.view, 0), TxOk);
    EXPECT_EQ(rig.tx.WrittenMask[ItemLoop0Capas], 0x3FFu);
    EXPECT_EQ(rig.tx.Eeprom.LoopCal[0].Tune[9], 1000u);
    const std::string& text = rig.view.host.messages[0].Text;
    EXPECT_NE(text.find("\n\n   110 Hz Tune:\t0\t\t100\n" + std::string(15, ' ') + "Vpnom:\t0.00\t\t1.50"),
              std::string::npos);
    EXPECT_NE(text.find("\n\n  1760 Hz Tune:\t0\t\t500\n" + std::string(16, ' ') + "Vpnom:"), std::string::npos);
    EXPECT_NE(text.find("\n\n 56320 Hz Tune:\t0\t\t1000\n" + std::string(17, ' ') + "Vpnom:"), std::string::npos);
    EXPECT_EQ(rig.view.host.progressMax, 2000);
    // Each frequency done moves the bar to k * 200 of its 2000, then the accept question resets it.
    std::vector<int> steps;
    for (int p : rig.view.host.progressPositions)
        if (p != 0) steps.push_back(p);
    EXPECT_EQ(steps, (std::vector<int>{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000}));
}

TEST(TxProcedures, InclinometersByPosition) {
    TxRig rig;
    const auto pairs = Cat({F32Bytes(1.5f), F32Bytes(-0.25f), F32Bytes(2.5f), F32Bytes(0.125f)});
    rig.sim.Dialogues[CmdCalibInclino] = {
        Expect(1, {35}), Expect(1, {35}), Expect(1, {35}), Expect(1, {35}), Expect(1, Cat({{35}, pairs})),
        Expect(1, {1})};
    rig.view.host.Answer(IdYes);
    rig.view.host.Answer(IdYes);
    EXPECT_EQ(rig.tx.Calib_Inclino(rig.view, 1), TxOk);
    EXPECT_EQ(rig.tx.WrittenMask[ItemLoop1Inclino], 3u);
    EXPECT_FLOAT_EQ(rig.tx.Eeprom.LoopCal[1].YOffset, 0.125f);
    const auto texts = rig.view.MessageTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
              (std::vector<std::string>{"Position X+", "Position X-", "Position Y+", "Position Y-", "Position Zero"}));
    EXPECT_EQ(texts[5], kIntro +
                            "\n\n\t\tOld:\t\tNew:\n\n  X Axis Slope:\t0.000000   \t1.500000"
                            "\n             Offset:\t0.000000   \t-0.250000"
                            "\n\n  Y Axis Slope:\t0.000000   \t2.500000\n             Offset:\t0.000000   \t0.125000");
    EXPECT_EQ(rig.view.labels["LabelCapaBo1XOffset"], "-0.250000");
    EXPECT_EQ(rig.view.colours["LabelCapaBo1XOffset"], kColourOrange);
    EXPECT_EQ(rig.view.host.progressPositions.back(), 0);
}

TEST(TxProcedures, CurrentSensorOneAndAll) {
    {
        TxRig rig;
        rig.sim.Dialogues[CmdCalibCurrent] = {Expect(4, {1, 1}), Expect(1),
                                              Expect(1, Cat({{1}, Measured(F32Bytes(0.123456f))})), Expect(1),
                                              Expect(1, {1})};
        rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_Current(rig.view, 10, 0.1f), TxOk);
        EXPECT_EQ(rig.Sent(), Cat({{3}, F32Bytes(0.1f), {10, 1, 1, 1}}));
        EXPECT_FLOAT_EQ(rig.tx.Eeprom.CurrentCal[9], 0.123456f);
        EXPECT_EQ(rig.tx.WrittenMask[ItemCurrent], 0x200u);
        EXPECT_EQ(rig.view.labels["LabelCurrent56320"], "0.123456");
        EXPECT_EQ(rig.view.host.messages[1].Text,
                  kIntro + "\n\n\t\tOld:\t\tNew:\n\n56320Hz Current:\t0.000000\t\t0.123456");
        // The current members set no results or EEPROM text.
        EXPECT_EQ(rig.view.host.statusTexts, (std::vector<std::string>{"Waiting For Multimeter.", "Testing Frequency.",
                                                                       "Calibrating Current At 56320 Hz"}));
    }
    {
        TxRig rig;
        SimTransmitter::Dialogue d{Expect(4, {1, 1})};
        for (int k = 1; k <= 10; ++k) {
            d.push_back(Expect(1));
            d.push_back(Expect(1, Cat({{1}, Measured(F32Bytes(0.5f + static_cast<float>(k)))})));
            d.push_back(Expect(1));
        }
        d.push_back(Expect(1, {1}));
        rig.sim.Dialogues[CmdCalibCurrent] = d;
        for (int k = 0; k < 10; ++k) rig.view.host.Answer(IdOk);
        rig.view.host.Answer(IdYes);
        rig.view.host.Answer(IdYes);
        EXPECT_EQ(rig.tx.Calib_All_Current(rig.view, 0.1f), TxOk);
        EXPECT_EQ(rig.tx.WrittenMask[ItemCurrent], 0x3FFu);
        EXPECT_FLOAT_EQ(rig.tx.Eeprom.CurrentCal[0], 1.5f);
        EXPECT_NE(rig.view.host.messages[10].Text.find("\n\n   220 Hz Current:\t0.000000\t\t2.500000"),
                  std::string::npos);
        // 0 after frequencies 1 to 9, 1 after the tenth.
        size_t zeros = 0;
        for (uint8_t b : rig.Sent()) zeros += b == 0;
        EXPECT_EQ(zeros, 9u);  // the shunt 0.1 has no zero byte
    }
}

// A transmitter that falls silent in the middle of a procedure: its long reads let the window run,
// so a Cancel that closes the port is seen within a second and ends the read within another.
TEST(TxProcedures, PortClosedDuringALongReadEndsItWithinASecond) {
    struct Case {
        const char* where;
        uint8_t cmd;
        SimTransmitter::Dialogue dialogue;
        std::vector<int> answers;
        std::function<int(TDravikTx&, FakeTxView&)> run;
        int expected;
    };
    const std::vector<Case> cases = {
        // clang-format off
        {"the multimeter, transmitter first", CmdCalibGains, {}, {IdCancel},
         [](TDravikTx& tx, FakeTxView& v) { return tx.Calib_Gains(v, 1); }, TxRefused},
        {"the multimeter, operator first", CmdCalibChannel, {}, {IdOk},
         [](TDravikTx& tx, FakeTxView& v) { return tx.Calib_Bridge(v); }, TxLinkFailure},
        {"the calibration box", CmdCalibGains, {Say({1}), Expect(1)}, {IdOk, IdCancel},
         [](TDravikTx& tx, FakeTxView& v) { return tx.Calib_Gains(v, 1); }, TxRefused},
        {"the end of the measurement", CmdCalibGains, {Say({1}), Expect(1), Expect(1, Cat({{1}, Ticks(16)}))}, {IdOk},
         [](TDravikTx& tx, FakeTxView& v) { return tx.Calib_Gains(v, 1); }, TxLinkFailure},
        {"the shunt's acknowledgement", CmdCalibCurrent, {}, {},
         [](TDravikTx& tx, FakeTxView& v) { return tx.Calib_Current(v, 1, 0.1f); }, TxRefused},
        {"an inclinometer position", CmdCalibInclino, {}, {},
         [](TDravikTx& tx, FakeTxView& v) { return tx.Calib_Inclino(v, 0); }, TxLinkFailure},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TxRig rig;
        rig.sim.Dialogues[c.cmd] = c.dialogue;
        rig.sim.Dialogues[c.cmd].push_back(Expect(1000));  // then takes every byte and says nothing
        for (int a : c.answers) rig.view.host.Answer(a);
        const int64_t closeAt = rig.Now() + 2 * kTxEchoTimeoutMs;
        int64_t closedAt = -1;
        rig.view.host.onProcessMessages = [&] {
            if (closedAt < 0 && rig.Now() >= closeAt) {
                rig.port->Close();
                closedAt = rig.Now();
            }
        };
        EXPECT_EQ(c.run(rig.tx, rig.view), c.expected);
        EXPECT_GE(closedAt, 0) << "the window never ran during the read";
        if (closedAt < 0) continue;
        // Close itself keeps the lines down for a second.
        EXPECT_LE(closedAt - closeAt, 1000 + 1000);
        EXPECT_LE(rig.Now() - closedAt, 1000);
        EXPECT_TRUE(rig.view.host.AllAnswersUsed());
    }
}

// The two-second answers (a command's echo, the stop byte's answer, the EEPROM write of a serial
// number) let the window run too, so a Cancel that closes the port ends them within a second.
TEST(TxProcedures, ShortAnswersLetTheWindowRunAndEndOnAClose) {
    struct Case {
        const char* where;
        std::function<int(TDravikTx&, FakeTxView&)> run;
    };
    const std::vector<Case> cases = {
        {"a command's echo", [](TDravikTx& tx, FakeTxView& v) { return tx.EnterCalibMode(v); }},
        {"the serial number's write", [](TDravikTx& tx, FakeTxView& v) { return tx.GetIdent(v, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TxRig rig;
        rig.sim.Silent = true;
        const int64_t closeAt = rig.Now() + 300;
        int64_t closedAt = -1;
        rig.view.host.onProcessMessages = [&] {
            if (closedAt < 0 && rig.Now() >= closeAt) {
                rig.port->Close();
                closedAt = rig.Now();
            }
        };
        EXPECT_EQ(c.run(rig.tx, rig.view), TxLinkFailure);
        ASSERT_GE(closedAt, 0) << "the window never ran during the wait";
        // Close itself keeps the lines down for a second.
        EXPECT_LE(rig.Now() - closeAt, 1000 + 1000);
    }
}
