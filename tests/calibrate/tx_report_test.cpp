#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "tx_rig.h"

using namespace calib;
using namespace txtest;

namespace {

std::string Rule() {
    std::string s;
    for (int i = 0; i < 45; ++i) s += "\xE2\x80\x94";  // em dash
    return s;
}

// The report of a fresh record, line by line, as the layout gives it.
std::vector<std::pair<std::string, bool>> FreshReport() {
    // clang-format off
    std::vector<std::pair<std::string, bool>> l = {
        {"Dravik TX    s/n:\t00000", true}, {"", false},
        {"Hardware version:\t00000", false}, {"Software version:\t00000", false}, {Rule(), false},
        {"HEADER", true}, {"\tInitDebut:\t0", false}, {"\t  InitFin:\t0", false}, {"\t   Serial:\t0", false},
        {"\t  CalFlag:\t0", false}, {"\t  Tab_Mon:\t0,0,0,0,0,0,0,0", false}, {"\t     Size:\t0", false},
        {Rule(), false}, {"MEASURE", true}};
    // clang-format on
    const char* slopes[12] = {"X INCLINOMETER", "Y INCLINOMETER", "+24V BATTERY  ", "+18V BATTERY  ",
                              "+12V BATTERY  ", "-5V BATTERY   ", "TEMPERATURE   ", "2.5V REFERENCE",
                              "LOOP ID       ", "+5V BATTERY   ", "BRIDGE VOLTAGE", "VIN           "};
    for (const char* s : slopes) {
        l.push_back({std::string("\t") + s + " Slope :\t0.00000", false});
        l.push_back({"\t               Offset:\t0.00000", false});
        l.push_back({"", false});
    }
    l.push_back({Rule(), false});
    const char* freqs[10] = {"  110", "  220", "  440", "  880", " 1760", " 3520", " 7040", "14080", "28160", "56320"};
    l.push_back({"GAINS", true});
    for (const char* f : freqs) l.push_back({std::string("\t") + f + " Hz:\t0.0000", false});
    l.push_back({Rule(), false});
    l.push_back({"CURRENT", true});
    for (const char* f : freqs) l.push_back({std::string("\t") + f + " Hz:\t0.000000", false});
    l.push_back({Rule(), false});
    for (const char* loop : {"0", "1"}) {
        l.push_back({std::string("LOOP ") + loop + " CAPACITORS TUNING", true});
        for (const char* f : freqs) {
            l.push_back({std::string("\t") + f + " Hz Tune :\t0", false});
            l.push_back({"\t         Vpnom:\t0.00", false});
        }
        l.push_back({Rule(), false});
        l.push_back({std::string("LOOP ") + loop + " INCLINOMETERS", true});
        l.push_back({"\tX INCLINOMETER Slope :\t0.000000", false});
        l.push_back({"\t               Offset:\t0.000000", false});
        l.push_back({"\tY INCLINOMETER Slope :\t0.000000", false});
        l.push_back({"\t               Offset:\t0.000000", false});
        l.push_back({Rule(), false});
    }
    return l;
}

void SetComplete(TDravikTx& tx) {
    for (int i = 0; i < 8; ++i) tx.Eeprom.Tab_Mon[i] = TabMonComplete[static_cast<size_t>(i)];
}

}  // namespace

TEST(TxReport, FreshRecordWordForWord) {
    TDravikTx tx;
    const auto lines = tx.Report();
    const auto expected = FreshReport();
    ASSERT_EQ(lines.size(), 131u);
    ASSERT_EQ(expected.size(), 131u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Text, expected[i].first) << "line " << i;
        EXPECT_EQ(lines[i].Bold, expected[i].second) << "line " << i;
        EXPECT_EQ(lines[i].Colour, kColourBlack);
    }
}

TEST(TxReport, ValuesAndTitle) {
    TDravikTx tx;
    SetComplete(tx);
    tx.SystemType = 2;
    tx.Ident.SerialNumber = 42;
    tx.Ident.HardVersion = 123456;
    tx.Eeprom.InitDebut = 0xFFFF;
    tx.Eeprom.Size = 0xFFFFFFFF;
    tx.Eeprom.LoopCal[1].Tune[9] = 0xFFFFFFFF;
    tx.Eeprom.GainCal[0] = 1.23456f;
    tx.Eeprom.MeasureCal[11].Offset = -2.5f;
    const auto lines = tx.Report();
    ASSERT_EQ(lines.size(), 132u);
    EXPECT_EQ(lines[0].Text, "DravikTx 10");
    EXPECT_TRUE(lines[0].Bold);
    EXPECT_EQ(lines[1].Text, "Dravik TX    s/n:\t00042");
    EXPECT_EQ(lines[3].Text, "Hardware version:\t123456");
    EXPECT_EQ(lines[7].Text, "\tInitDebut:\t65535");
    EXPECT_EQ(lines[11].Text, "\t  Tab_Mon:\t1,3,1023,1023,1023,3,1023,3");
    EXPECT_EQ(lines[12].Text, "\t     Size:\t-1");
    EXPECT_EQ(lines[15 + 3 * 11 + 1].Text, "\t               Offset:\t-2.50000");
    EXPECT_EQ(lines[15 + 36 + 2].Text, "\t  110 Hz:\t1.2346");
    EXPECT_EQ(lines[123].Text, "\t56320 Hz Tune :\t-1");
    tx.SystemType = 3;
    EXPECT_EQ(tx.Report()[0].Text, "DravikTx 4");
}

TEST(TxReport, DisplayShowsTheReportThenThePages) {
    TxRig rig(false);
    rig.tx.Display(rig.view);
    EXPECT_EQ(rig.view.reportsShown, 1);
    EXPECT_EQ(rig.view.report.size(), 131u);
    EXPECT_EQ(rig.view.labels["LabelSerialNumber"], "00000");
    EXPECT_GE(rig.view.host.processMessagesCalls, 1);
}

TEST(TxReport, SerialAboveTwoToThe31IsSignedInTheReportAndUnsignedOnTheLabel) {
    TxRig rig(false);
    for (auto [serial, report, label] : {std::tuple{7u, "00007", "00007"},
                                         {2147483647u, "2147483647", "2147483647"},
                                         {0x80000000u, "-2147483648", "2147483648"},
                                         {0xFFFFFFFFu, "-0001", "4294967295"}}) {
        rig.tx.Ident.SerialNumber = serial;
        rig.tx.Display(rig.view);
        EXPECT_EQ(rig.view.report[0].Text, std::string("Dravik TX    s/n:\t") + report);
        EXPECT_EQ(rig.view.labels["LabelSerialNumber"], label);
    }
}

TEST(TxReport, TabStopsFromTheFirstSectionOn) {
    for (uint8_t type : {0, 2}) {
        TDravikTx tx;
        tx.SystemType = type;
        const auto lines = tx.Report();
        const size_t header = type == 2 ? 6 : 5;
        ASSERT_EQ(lines[header].Text, "HEADER");
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].TabStops, i >= header ? calib::kReportTabStops : std::vector<int>{}) << i;
    }
}

TEST(TxPages, VersionsAreSignedDecimal) {
    TxRig rig(false);
    rig.tx.Ident.HardVersion = 0xFFFFFFFFu;
    rig.tx.Ident.SoftVersion = 42;
    rig.tx.RefreshPages(rig.view);
    EXPECT_EQ(rig.view.labels["LabelHardVersion"], "-1");
    EXPECT_EQ(rig.view.labels["LabelSoftVersion"], "42");
}

TEST(TxPages, FreshRecord) {
    TxRig rig(false);
    rig.tx.RefreshPages(rig.view);
    auto& v = rig.view;
    EXPECT_EQ(v.labels["LabelEepromOk"], "Bad Checksum");
    EXPECT_EQ(v.colours["LabelEepromOk"], kColourMaroon);
    for (const char* l : {"LabelGainsOk", "LabelCurrentOk", "LabelMeasureOk", "LabelLoopXCapaOk", "LabelLoopXInclOk"}) {
        EXPECT_EQ(v.labels[l], "Not done") << l;
        EXPECT_EQ(v.colours[l], kColourMaroon) << l;
    }
    EXPECT_EQ(v.labels["LabelLoopXCapaTitle"], "Loop 0 capacitors tuning :");
    EXPECT_EQ(v.labels["LabelLoopXInclTitle"], "Loop 0 inclinometers :");
    EXPECT_TRUE(v.enabled["LabelLoopXCapaTitle"]);
    for (const char* t :
         {"TabSheetLoop0Capas", "TabSheetLoop1Capas", "TabSheetGains", "TabSheetCurrent", "TabSheetChannels"})
        EXPECT_TRUE(v.tabs[t]) << t;
    EXPECT_EQ(v.labels["LabelGain440"], "0.0000");
    EXPECT_EQ(v.colours["LabelGain440"], kColourMaroon);
    EXPECT_EQ(v.colours["LabelCapaBo1VPNom56320"], kColourMaroon);
    EXPECT_EQ(v.labels["LabelChan12Offset"], "0.00000");
    EXPECT_EQ(v.colours["LabelChan12Offset"], kColourMaroon);
    EXPECT_EQ(v.colours.count("LabelChan1Slope"), 0u);  // keeps the page's own colour
}

TEST(TxPages, CompleteAndWrittenSinceTheRecordWasMade) {
    TxRig rig(false);
    SetComplete(rig.tx);
    rig.tx.Eeprom.Checksum = EepromChecksum(rig.tx.Eeprom.Bytes().data(), 436);
    rig.tx.RefreshPages(rig.view);
    auto& v = rig.view;
    EXPECT_EQ(v.labels["LabelEepromOk"], "Checksum OK");
    EXPECT_EQ(v.colours["LabelEepromOk"], kColourGreen);
    EXPECT_EQ(v.labels["LabelGainsOk"], "Done");
    EXPECT_EQ(v.colours["LabelGainsOk"], kColourGreen);
    for (const auto& [tab, on] : v.tabs) EXPECT_FALSE(on) << tab;
    for (const auto& [label, colour] : v.colours)
        if (label.rfind("LabelGain", 0) == 0 && label != "LabelGainsOk") {
            EXPECT_EQ(colour, kColourBlack) << label;
        }

    // A gain written at 440 Hz since the record was made turns blue; the done label follows Tab_Mon.
    TxRig rig2(false);
    rig2.tx.Eeprom.Tab_Mon[ItemGains] = 0x3FF & ~4u;
    rig2.tx.WrittenMask[ItemGains] = 4;
    rig2.tx.WrittenMask[ItemLoop1Inclino] = 2;
    rig2.tx.RefreshPages(rig2.view);
    EXPECT_EQ(rig2.view.colours["LabelGain440"], kColourBlue);
    EXPECT_EQ(rig2.view.colours["LabelGain220"], kColourBlack);
    EXPECT_EQ(rig2.view.labels["LabelGainsOk"], "Not done");
    EXPECT_EQ(rig2.view.colours["LabelCapaBo1YSlope"], kColourBlue);
    EXPECT_EQ(rig2.view.colours["LabelCapaBo1XSlope"], kColourMaroon);
    // Written takes precedence over the masks.
    rig2.tx.Eeprom.Tab_Mon[ItemGains] = 0x3FF;
    EXPECT_EQ(rig2.tx.CalibrationItemColour(ItemGains, 4), kColourBlue);
    EXPECT_EQ(rig2.tx.CalibrationItemColour(ItemGains, 8), kColourBlack);
    EXPECT_EQ(rig2.tx.CalibrationItemColour(ItemCurrent, 1), kColourMaroon);
    // Blue only when every bit of the mask was written: Y alone is not the whole inclinometer.
    EXPECT_EQ(rig2.tx.CalibrationItemColour(ItemLoop1Inclino, 3), kColourMaroon);
    rig2.tx.Eeprom.Tab_Mon[ItemLoop1Inclino] = 3;
    EXPECT_EQ(rig2.tx.CalibrationItemColour(ItemLoop1Inclino, 3), kColourBlack);
}

TEST(TxPages, SupplyColours) {
    struct Case {
        float value;
        int index;  // 0 +12, 1 +18, 2 +24, 3 +5, 4 -5
        const char* text;
        uint32_t colour;
    };
    const Case cases[] = {
        {11.7f, 0, "11.7 V", kColourOrange},  // stored as 11.6999998
        {11.8f, 0, "11.8 V", kColourGreen},  {10.9f, 0, "10.9 V", kColourMaroon}, {NAN, 0, "NAN V", kColourMaroon},
        {16.4f, 1, "16.4 V", kColourMaroon}, {17.5f, 1, "17.5 V", kColourGreen},  {23.0f, 2, "23.0 V", kColourOrange},
        {5.9f, 3, "5.9 V", kColourOrange},   {-6.5f, 4, "6.5 V", kColourGreen},   {-5.8f, 4, "5.8 V", kColourOrange},
        {-5.0f, 4, "5.0 V", kColourMaroon},
    };
    const char* page[5] = {"LabelBat1", "LabelBat2", "LabelBat3", "LabelBat4", "LabelBat5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TxRig rig(false);
        float* fields[5] = {&rig.tx.SupplyStatus.Plus12V, &rig.tx.SupplyStatus.Plus18V, &rig.tx.SupplyStatus.Plus24V,
                            &rig.tx.SupplyStatus.Plus5V, &rig.tx.SupplyStatus.Minus5V};
        *fields[c.index] = c.value;
        rig.tx.ShowSupplyStatus(rig.view);
        const std::string name = page[c.index];
        EXPECT_EQ(rig.view.labels[name], c.text);
        EXPECT_EQ(rig.view.labels[name + "bis"], std::string(c.text) + " ");
        EXPECT_EQ(rig.view.colours[name], c.colour);
        EXPECT_EQ(rig.view.colours[name + "bis"], c.colour);
    }
}

TEST(TxPages, ChannelColoursFollowTheirOwnBit) {
    // Bit 0 of the measure item is the bridge voltage (channel 11), bit 1 the supplies and VIN.
    struct Case {
        uint32_t written;
        std::vector<int> blue, maroon;
    } cases[] = {{1, {11}, {3, 4, 5, 12}}, {2, {3, 4, 5, 12}, {11}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        TxRig rig(false);
        rig.tx.WrittenMask[ItemMeasure] = c.written;
        rig.tx.ShowChannelsPage(rig.view);
        for (const char* part : {"Slope", "Offset"}) {
            for (int i : c.blue) EXPECT_EQ(rig.view.colours["LabelChan" + std::to_string(i) + part], kColourBlue) << i;
            for (int i : c.maroon)
                EXPECT_EQ(rig.view.colours["LabelChan" + std::to_string(i) + part], kColourMaroon) << i;
        }
    }
}

TEST(TxPages, LoopNumbers) {
    for (int32_t loop : {-1, 1, 2, 7}) {
        SCOPED_TRACE(loop);
        TxRig rig(false);
        rig.tx.Ident.LoopNumber = loop;
        rig.tx.Eeprom.Tab_Mon[ItemLoop1Capas] = 0x3FF;
        rig.tx.RefreshPages(rig.view);
        if (loop == 1) {
            EXPECT_EQ(rig.view.labels["LabelLoopXCapaTitle"], "Loop 1 capacitors tuning :");
            EXPECT_EQ(rig.view.labels["LabelLoopXCapaOk"], "Done");
            EXPECT_TRUE(rig.view.enabled["LabelLoopXInclOk"]);
        } else {  // none, or a number no transmitter has
            EXPECT_EQ(rig.view.labels["LabelLoopXCapaTitle"], "Loop X capacitors tuning :");
            EXPECT_EQ(rig.view.labels["LabelLoopXInclTitle"], "Loop X inclinometers :");
            EXPECT_EQ(rig.view.labels["LabelLoopXCapaOk"], "-");
            EXPECT_EQ(rig.view.colours["LabelLoopXInclOk"], kColourBlack);
            EXPECT_FALSE(rig.view.enabled["LabelLoopXCapaTitle"]);
            EXPECT_FALSE(rig.view.enabled["LabelLoopXInclOk"]);
        }
    }
}
