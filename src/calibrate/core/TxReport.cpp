#include <cmath>
#include <string>

#include "base/NumberFormat.h"
#include "calibrate/core/DravikTx.h"

namespace calib {

namespace {

// 45 em dashes.
std::string RuleLine() {
    std::string s;
    for (int i = 0; i < 45; ++i) s += "\xE2\x80\x94";
    return s;
}

std::string F(const char* pattern, float v) { return FormatFloat(pattern, static_cast<double>(v)); }
std::string Signed(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }
std::string Pad5(uint32_t v) { return StrPrintf("%05d", static_cast<int>(v)); }

const char* const kSlopeLabels[12] = {
    "\tX INCLINOMETER Slope :\t", "\tY INCLINOMETER Slope :\t", "\t+24V BATTERY   Slope :\t",
    "\t+18V BATTERY   Slope :\t", "\t+12V BATTERY   Slope :\t", "\t-5V BATTERY    Slope :\t",
    "\tTEMPERATURE    Slope :\t", "\t2.5V REFERENCE Slope :\t", "\tLOOP ID        Slope :\t",
    "\t+5V BATTERY    Slope :\t", "\tBRIDGE VOLTAGE Slope :\t", "\tVIN            Slope :\t"};
const char* const kOffsetLabel = "\t               Offset:\t";

struct SupplyRow {
    const char* page;
    const char* toolbar;
    double maroonBelow, orangeBelow;
};
const SupplyRow kSupplyRows[5] = {{"LabelBat1", "LabelBat1bis", 11.0, 11.7},
                                  {"LabelBat2", "LabelBat2bis", 16.5, 17.5},
                                  {"LabelBat3", "LabelBat3bis", 22.0, 23.3},
                                  {"LabelBat4", "LabelBat4bis", 5.6, 6.0},
                                  {"LabelBat5", "LabelBat5bis", 5.6, 6.0}};

}  // namespace

uint32_t SupplyColour(float v, double maroonBelow, double orangeBelow) {
    // The stored single against the exact threshold: 11.7 read as a single lies below 11.7. A voltage
    // that is no number is no good voltage.
    if (!(static_cast<double>(v) >= maroonBelow)) return kColourMaroon;
    if (static_cast<double>(v) < orangeBelow) return kColourOrange;
    return kColourGreen;
}

std::vector<ReportLine> TDravikTx::Report() const {
    std::vector<ReportLine> lines;
    std::vector<int> tabStops;
    auto add = [&](std::string text, bool bold = false) {
        lines.push_back({std::move(text), bold, kColourBlack, tabStops});
    };
    const std::string rule = RuleLine();
    if (SystemType == 2) add("DravikTx 10", true);
    if (SystemType == 3) add("DravikTx 4", true);
    add("Dravik TX    s/n:\t" + Pad5(Ident.SerialNumber), true);
    add("");
    add("Hardware version:\t" + Pad5(Ident.HardVersion));
    add("Software version:\t" + Pad5(Ident.SoftVersion));
    add(rule);
    tabStops = kReportTabStops;

    const TTxEeprom& e = Eeprom;
    add("HEADER", true);
    add("\tInitDebut:\t" + std::to_string(e.InitDebut));
    add("\t  InitFin:\t" + std::to_string(e.InitFin));
    add("\t   Serial:\t" + std::to_string(e.Serial));
    add("\t  CalFlag:\t" + std::to_string(e.CalFlag));
    std::string tabMon;
    for (int i = 0; i < 8; ++i) tabMon += (i ? "," : "") + Signed(e.Tab_Mon[i]);
    add("\t  Tab_Mon:\t" + tabMon);
    add("\t     Size:\t" + Signed(e.Size));
    add(rule);

    add("MEASURE", true);
    for (int i = 0; i < 12; ++i) {
        add(kSlopeLabels[i] + F("0.00000", e.MeasureCal[i].Slope));
        add(kOffsetLabel + F("0.00000", e.MeasureCal[i].Offset));
        add("");
    }
    add(rule);

    auto frequencyLabel = [](int k) { return StrPrintf("\t%5d Hz:\t", TxFrequencyHz(k)); };
    add("GAINS", true);
    for (int k = 1; k <= 10; ++k) add(frequencyLabel(k) + F("0.0000", e.GainCal[k - 1]));
    add(rule);
    add("CURRENT", true);
    for (int k = 1; k <= 10; ++k) add(frequencyLabel(k) + F("0.000000", e.CurrentCal[k - 1]));
    add(rule);

    for (int loop = 0; loop < 2; ++loop) {
        const TLoopCal& l = e.LoopCal[loop];
        const std::string n = std::to_string(loop);
        add("LOOP " + n + " CAPACITORS TUNING", true);
        for (int k = 1; k <= 10; ++k) {
            add(StrPrintf("\t%5d Hz Tune :\t", TxFrequencyHz(k)) + Signed(l.Tune[k - 1]));
            add("\t         Vpnom:\t" + F("0.00", l.Vpnom[k - 1]));
        }
        add(rule);
        add("LOOP " + n + " INCLINOMETERS", true);
        add("\tX INCLINOMETER Slope :\t" + F("0.000000", l.XSlope));
        add(kOffsetLabel + F("0.000000", l.XOffset));
        add("\tY INCLINOMETER Slope :\t" + F("0.000000", l.YSlope));
        add(kOffsetLabel + F("0.000000", l.YOffset));
        add(rule);
    }
    return lines;
}

void TDravikTx::Display(TxView& view) const {
    view.ShowTxReport(Report());
    RefreshPages(view);
}

uint32_t TDravikTx::CalibrationItemColour(int item, uint32_t mask) const {
    if (item < 0 || item > 7) return kColourMaroon;
    if ((WrittenMask[item] & mask) == mask) return kColourBlue;
    if ((Eeprom.Tab_Mon[item] & mask) == mask) return kColourBlack;
    return kColourMaroon;
}

void TDravikTx::ShowLoopPage(TxView& view, int loop) const {
    if (loop != 0 && loop != 1) return;
    const TLoopCal& l = Eeprom.LoopCal[loop];
    const std::string prefix = loop == 0 ? "LabelCapaBo0" : "LabelCapaBo1";
    const int capas = ItemLoop0Capas + 2 * loop, inclino = ItemLoop0Inclino + 2 * loop;
    for (int k = 1; k <= 10; ++k) {
        const uint32_t colour = CalibrationItemColour(capas, 1u << (k - 1));
        const std::string tune = prefix + "Tune" + TxFrequencyName(k), vp = prefix + "VPNom" + TxFrequencyName(k);
        view.SetLabel(tune, Signed(l.Tune[k - 1]));
        view.SetLabelColour(tune, colour);
        view.SetLabel(vp, F("0.00", l.Vpnom[k - 1]));
        view.SetLabelColour(vp, colour);
    }
    const struct {
        const char* name;
        float value;
        uint32_t mask;
    } incl[4] = {
        {"XSlope", l.XSlope, 1}, {"XOffset", l.XOffset, 1}, {"YSlope", l.YSlope, 2}, {"YOffset", l.YOffset, 2}};
    for (const auto& i : incl) {
        view.SetLabel(prefix + i.name, F("0.000000", i.value));
        view.SetLabelColour(prefix + i.name, CalibrationItemColour(inclino, i.mask));
    }
}

void TDravikTx::ShowGainsPage(TxView& view) const {
    for (int k = 1; k <= 10; ++k) {
        const std::string name = "LabelGain" + TxFrequencyName(k);
        view.SetLabel(name, F("0.0000", Eeprom.GainCal[k - 1]));
        view.SetLabelColour(name, CalibrationItemColour(ItemGains, 1u << (k - 1)));
    }
}

void TDravikTx::ShowCurrentPage(TxView& view) const {
    for (int k = 1; k <= 10; ++k) {
        const std::string name = "LabelCurrent" + TxFrequencyName(k);
        view.SetLabel(name, F("0.000000", Eeprom.CurrentCal[k - 1]));
        view.SetLabelColour(name, CalibrationItemColour(ItemCurrent, 1u << (k - 1)));
    }
}

void TDravikTx::ShowChannelsPage(TxView& view) const {
    for (int i = 1; i <= 12; ++i) {
        const std::string slope = "LabelChan" + std::to_string(i) + "Slope";
        const std::string offset = "LabelChan" + std::to_string(i) + "Offset";
        view.SetLabel(slope, F("0.00000", Eeprom.MeasureCal[i - 1].Slope));
        view.SetLabel(offset, F("0.00000", Eeprom.MeasureCal[i - 1].Offset));
        uint32_t mask = 0;
        if (i == 3 || i == 4 || i == 5 || i == 12) mask = 2;
        if (i == 11) mask = 1;
        if (mask == 0) continue;  // the other channels keep the page's own colour
        view.SetLabelColour(slope, CalibrationItemColour(ItemMeasure, mask));
        view.SetLabelColour(offset, CalibrationItemColour(ItemMeasure, mask));
    }
}

void TDravikTx::ShowSupplyStatus(TxView& view) const {
    const float values[5] = {SupplyStatus.Plus12V, SupplyStatus.Plus18V, SupplyStatus.Plus24V, SupplyStatus.Plus5V,
                             -SupplyStatus.Minus5V};
    for (int i = 0; i < 5; ++i) {
        const SupplyRow& row = kSupplyRows[i];
        const uint32_t colour = SupplyColour(values[i], row.maroonBelow, row.orangeBelow);
        const std::string text = F("0.0", values[i]) + " V";
        view.SetLabel(row.page, text);
        view.SetLabelColour(row.page, colour);
        view.SetLabel(row.toolbar, text + " ");
        view.SetLabelColour(row.toolbar, colour);
    }
}

void TDravikTx::RefreshPages(TxView& view) const {
    // The label's "00000" pattern reads the serial as the unsigned number it is (the report's "%05d" does not).
    view.SetLabel("LabelSerialNumber", FormatFloat("00000", Ident.SerialNumber));
    view.SetLabel("LabelHardVersion", Signed(Ident.HardVersion));
    view.SetLabel("LabelSoftVersion", Signed(Ident.SoftVersion));
    ShowSupplyStatus(view);

    const bool sumOk = ChecksumOk();
    view.SetLabel("LabelEepromOk", sumOk ? "Checksum OK" : "Bad Checksum");
    view.SetLabelColour("LabelEepromOk", sumOk ? kColourGreen : kColourMaroon);

    auto complete = [this](int item) { return Eeprom.Tab_Mon[item] == TabMonComplete[static_cast<size_t>(item)]; };
    auto showDone = [&](const char* label, int item) {
        view.SetLabel(label, complete(item) ? "Done" : "Not done");
        view.SetLabelColour(label, complete(item) ? kColourGreen : kColourMaroon);
    };

    // Only loops 0 and 1 exist; any other number is taken as no loop.
    const int loop = Ident.LoopNumber == 0 || Ident.LoopNumber == 1 ? Ident.LoopNumber : -1;
    const bool hasLoop = loop >= 0;
    const std::string n = hasLoop ? std::to_string(loop) : "X";
    view.SetLabel("LabelLoopXCapaTitle", "Loop " + n + " capacitors tuning :");
    view.SetLabel("LabelLoopXInclTitle", "Loop " + n + " inclinometers :");
    for (const char* name : {"LabelLoopXCapaTitle", "LabelLoopXInclTitle", "LabelLoopXCapaOk", "LabelLoopXInclOk"})
        view.SetLabelEnabled(name, hasLoop);
    if (hasLoop) {
        showDone("LabelLoopXCapaOk", ItemLoop0Capas + 2 * loop);
        showDone("LabelLoopXInclOk", ItemLoop0Inclino + 2 * loop);
    } else {
        for (const char* name : {"LabelLoopXCapaOk", "LabelLoopXInclOk"}) {
            view.SetLabel(name, "-");
            view.SetLabelColour(name, kColourBlack);
        }
    }
    showDone("LabelGainsOk", ItemGains);
    showDone("LabelCurrentOk", ItemCurrent);
    showDone("LabelMeasureOk", ItemMeasure);

    ShowLoopPage(view, 0);
    ShowLoopPage(view, 1);
    ShowGainsPage(view);
    ShowCurrentPage(view);
    ShowChannelsPage(view);

    view.SetTabHighlighted("TabSheetLoop0Capas", !complete(ItemLoop0Capas) || !complete(ItemLoop0Inclino));
    view.SetTabHighlighted("TabSheetLoop1Capas", !complete(ItemLoop1Capas) || !complete(ItemLoop1Inclino));
    view.SetTabHighlighted("TabSheetGains", !complete(ItemGains));
    view.SetTabHighlighted("TabSheetCurrent", !complete(ItemCurrent));
    view.SetTabHighlighted("TabSheetChannels", !complete(ItemMeasure));
    view.ProcessMessages();
}

void ClearTxPages(TxView& view) {
    auto blank = [&view](const std::string& name, bool coloured = true) {
        view.SetLabel(name, "-");
        if (coloured) view.SetLabelColour(name, kColourBlack);
    };
    view.ShowTxReport({});
    for (const char* name :
         {"LabelSerialNumber", "LabelHardVersion", "LabelSoftVersion", "LabelEepromOk", "LabelLoopXCapaOk",
          "LabelLoopXInclOk", "LabelGainsOk", "LabelCurrentOk", "LabelMeasureOk"})
        blank(name);
    for (const SupplyRow& row : kSupplyRows) {
        blank(row.page);
        blank(row.toolbar);
    }
    view.SetLabel("LabelLoopXCapaTitle", "Loop X capacitors tuning :");
    view.SetLabel("LabelLoopXInclTitle", "Loop X inclinometers :");
    for (const char* name : {"LabelLoopXCapaTitle", "LabelLoopXInclTitle", "LabelLoopXCapaOk", "LabelLoopXInclOk"})
        view.SetLabelEnabled(name, false);
    for (const char* prefix : {"LabelCapaBo0", "LabelCapaBo1"}) {
        for (int k = 1; k <= 10; ++k) {
            blank(prefix + std::string("Tune") + TxFrequencyName(k));
            blank(prefix + std::string("VPNom") + TxFrequencyName(k));
        }
        for (const char* value : {"XSlope", "XOffset", "YSlope", "YOffset"}) blank(prefix + std::string(value));
    }
    for (int k = 1; k <= 10; ++k) {
        blank("LabelGain" + TxFrequencyName(k));
        blank("LabelCurrent" + TxFrequencyName(k));
    }
    for (int i = 1; i <= 12; ++i) {
        // The channels without a calibration keep the page's own colour.
        const bool calibrated = i == 3 || i == 4 || i == 5 || i == 11 || i == 12;
        blank("LabelChan" + std::to_string(i) + "Slope", calibrated);
        blank("LabelChan" + std::to_string(i) + "Offset", calibrated);
    }
    for (const char* tab :
         {"TabSheetLoop0Capas", "TabSheetLoop1Capas", "TabSheetGains", "TabSheetCurrent", "TabSheetChannels"})
        view.SetTabHighlighted(tab, false);
    view.ProcessMessages();
}

}  // namespace calib
