#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "base/NumberFormat.h"
#include "calibrate/core/DravikRx.h"
#include "calibrate/core/RxReport.h"

namespace {

using calib::ReportLine;
using calib::TDravikRx;

const std::string kRule = [] {
    std::string r;
    for (int i = 0; i < 37; ++i) r += "\u2014";
    return r;
}();
constexpr uint32_t kRed = 255, kBlue = 0xFF0000;

// The lines after the identification carry the report's tab stops; Head lines have none.
const std::vector<int>& kStops = calib::kReportTabStops;
ReportLine Plain(const std::string& t) { return {t, false, 0, kStops}; }
ReportLine Bold(const std::string& t) { return {t, true, 0, kStops}; }
ReportLine Head(const std::string& t, bool bold) { return {t, bold, 0, {}}; }

float Centre(const calib::AcceptWindow& w) { return static_cast<float>((w.Low + w.High) / 2); }

// Every tested value at its nominal value or window centre.
void FillNominal(TDravikRx& rx) {
    const auto& w = calib::ReceiverWindows();
    rx.SystemType = 2;
    rx.SerialNumber = 42;
    rx.BatPlus = rx.BatMinus = 6.5f;
    rx.Plus5A = 5.0f;
    rx.Minus5A = -5.0f;
    rx.InclinoCalibration[0] = 0.0012f;
    rx.InclinoCalibration[1] = 0.25f;
    rx.InclinoCalibration[2] = -0.0012f;
    rx.InclinoCalibration[3] = -0.5f;
    const float hzAmp[10] = {2.96f, 2.04f, 1.825f, 1.735f, 1.585f, 1.247f, 0.889f, 0.478f, 0.295f, 0.213f};
    const float hzPhase[10] = {-1.079f, -2.006f, -2.482f, -2.649f, -2.599f, -2.411f, -1.81f, -2.068f, -2.473f, -2.982f};
    for (size_t k = 0; k < 10; ++k) {
        rx.Calibration[0].AmplitudeCoef[k] = hzAmp[k];
        rx.Calibration[0].Phase[k] = hzPhase[k];
        for (size_t s = 1; s < 3; ++s) {
            rx.Calibration[s].AmplitudeCoef[k] = Centre(w.Sensor[s].Amplitude[k]);
            rx.Calibration[s].Phase[k] = Centre(w.Sensor[s].Phase[k]);
        }
        for (size_t c = 0; c < 10; ++c) rx.CableCalibration[c].Phase[k] = Centre(w.CablePhase[c][k]);
        rx.CalibrationVI.Phase[k] = Centre(w.ViPhase[k]);
    }
    for (size_t c = 0; c < 10; ++c) rx.CableCalibration[c].Length = 12.5f + static_cast<float>(c);
    for (auto& channel : rx.GainCalibration) channel.fill(1.0f);
}

std::vector<ReportLine> Report(const TDravikRx& rx) {
    SetUserDecimalSeparator('.');
    calib::ReportBox box;
    box.Add("left over");
    const_cast<TDravikRx&>(rx).Display(box);
    return box.Lines;
}

std::vector<size_t> RedLines(const std::vector<ReportLine>& lines) {
    std::vector<size_t> out;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Colour == kRed && lines[i].Bold) out.push_back(i);
    return out;
}

TEST(RxReport, NominalRecordWordForWord) {
    TDravikRx rx;
    FillNominal(rx);
    const auto lines = Report(rx);
    ASSERT_EQ(lines.size(), 234u);
    // clang-format off
    const std::vector<ReportLine> head = {
        Head("Dravik 10", true), Head("s/n:\t00042", true), Head(kRule, false), Bold("POWER"), Plain("\tBat pos:\t6.5 V"),
        Plain("\tBat neg:\t6.5 V"), Plain("\t  V pos:\t+5.0 V"), Plain("\t  V neg:\t-5.0 V"), Plain(kRule),
        Bold("INCLINOMETER 1"), Plain("\t  Slope:\t1.200"), Plain("\t Offset:\t0.250"), Bold("INCLINOMETER 2"),
        Plain("\t  Slope:\t-1.200"), Plain("\t Offset:\t-0.500"), Plain(kRule), Bold("SENSOR HZ"),
        Bold("Amplitude Coef"), Plain("\t  110 Hz:\t2.9600"), Plain("\t  220 Hz:\t2.0400"),
        Plain("\t  440 Hz:\t1.8250"), Plain("\t  880 Hz:\t1.7350"), Plain("\t 1760 Hz:\t1.5850"),
        Plain("\t 3520 Hz:\t1.2470"), Plain("\t 7040 Hz:\t0.8890"), Plain("\t14080 Hz:\t0.4780"),
        Plain("\t28160 Hz:\t0.2950"), Plain("\t56320 Hz:\t0.2130"), Bold("Phase"), Plain("\t  110 Hz:\t-1079.0 mRd"),
        Plain("\t  220 Hz:\t-2006.0 mRd"), Plain("\t  440 Hz:\t-2482.0 mRd"), Plain("\t  880 Hz:\t-2649.0 mRd"),
        Plain("\t 1760 Hz:\t-2599.0 mRd"), Plain("\t 3520 Hz:\t-2411.0 mRd"), Plain("\t 7040 Hz:\t-1810.0 mRd"),
        Plain("\t14080 Hz:\t-2068.0 mRd"), Plain("\t28160 Hz:\t-2473.0 mRd"), Plain("\t56320 Hz:\t-2982.0 mRd"),
        Plain(kRule), Bold("SENSOR HX")};
    // clang-format on
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i << ": " << lines[i].Text;

    // Gains, then the first cable heading, after the three sensors.
    const std::vector<ReportLine> gains = {
        Bold("Gain HZ"),
        Plain("\t1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000/1.000"),
        Plain("\t1.000"), Plain(kRule)};
    for (size_t i = 0; i < gains.size(); ++i) EXPECT_EQ(lines[88 + i], gains[i]) << 88 + i;
    EXPECT_EQ(lines[100], Bold("Phase Cable 12.5 m"));
    EXPECT_EQ(lines[101], Plain("\t  110 Hz:\t0.0 mRd"));
    EXPECT_EQ(lines[124], Bold("Phase Cable 14.5 m"));
    EXPECT_EQ(lines[125], Plain("\t  110 Hz:\t-10.0 mRd"));

    // clang-format off
    const std::vector<ReportLine> tail = {
        Bold("PHASE VI"), Plain("\t  110 Hz:\t0.0 mRd"), Plain("\t  220 Hz:\t0.0 mRd"), Plain("\t  440 Hz:\t0.0 mRd"),
        Plain("\t  880 Hz:\t1.0 mRd"), Plain("\t 1760 Hz:\t2.0 mRd"), Plain("\t 3520 Hz:\t1.0 mRd"),
        Plain("\t 7040 Hz:\t5.0 mRd"), Plain("\t14080 Hz:\t11.0 mRd"), Plain("\t28160 Hz:\t10.0 mRd"),
        Plain("\t56320 Hz:\t16.0 mRd"), Plain(kRule), ReportLine{"Values OK", true, kBlue, kStops}, Plain(kRule)};
    // clang-format on
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[220 + i], tail[i]) << 220 + i;
    EXPECT_TRUE(RedLines(lines).empty());
}

TEST(RxReport, SingleValuesAtTheBoundsOfTheirWindows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(TDravikRx&)> set;
        int red;
    } cases[] = {
        {"BatPlus 7.7 stored below the bound", [](TDravikRx& r) { r.BatPlus = 7.7f; }, 0},
        {"BatMinus 5.8", [](TDravikRx& r) { r.BatMinus = 5.8f; }, 0},
        {"Plus5A 5.15 stored above", [](TDravikRx& r) { r.Plus5A = 5.15f; }, 1},
        {"Plus5A 4.85 stored below", [](TDravikRx& r) { r.Plus5A = 4.85f; }, 1},
        {"Minus5A -4.85", [](TDravikRx& r) { r.Minus5A = -4.85f; }, 1},
        {"Minus5A NaN", [nan](TDravikRx& r) { r.Minus5A = nan; }, 1},
        {"gain 0.95", [](TDravikRx& r) { r.GainCalibration[1][7] = 0.95f; }, 1},
        {"gain 1.05", [](TDravikRx& r) { r.GainCalibration[1][7] = 1.05f; }, 0},
        {"gain 1.2 in one line", [](TDravikRx& r) { r.GainCalibration[0][15] = 1.2f; }, 1},
        {"two gains bad in one line count once",
         [](TDravikRx& r) { r.GainCalibration[2][1] = r.GainCalibration[2][2] = 2.0f; }, 1},
        {"gain 0 is not tested", [](TDravikRx& r) { r.GainCalibration[0][0] = 1.2f; }, 0},
        {"gain 16 at 1.011", [](TDravikRx& r) { r.GainCalibration[2][16] = 1.011f; }, 1},
        {"gain 16 NaN", [nan](TDravikRx& r) { r.GainCalibration[2][16] = nan; }, 1},
        {"slope 0.00132 negative", [](TDravikRx& r) { r.InclinoCalibration[2] = -0.00131f; }, 0},
        {"slope too small", [](TDravikRx& r) { r.InclinoCalibration[0] = 0.00107f; }, 1},
        {"offset is not tested", [](TDravikRx& r) { r.InclinoCalibration[1] = 1e9f; }, 0},
        {"slope NaN", [nan](TDravikRx& r) { r.InclinoCalibration[2] = nan; }, 1},
        {"fourth sensor slot and VI amplitudes are not shown",
         [nan](TDravikRx& r) {
             r.Calibration[3].Phase.fill(nan);
             r.CalibrationVI.AmplitudeCoef.fill(nan);
         },
         0},
    };
    for (const auto& c : cases) {
        TDravikRx rx;
        FillNominal(rx);
        c.set(rx);
        const auto lines = Report(rx);
        // The verdict adds its two red lines.
        EXPECT_EQ(RedLines(lines).size(), static_cast<size_t>(c.red == 0 ? 0 : c.red + 2)) << c.what;
        if (c.red == 1) {
            ASSERT_EQ(lines.size(), 235u) << c.what;
            EXPECT_EQ(lines[lines.size() - 3], (ReportLine{"Out of range values on 1 lines.", true, kRed, kStops}))
                << c.what;
        }
    }
}

// Each per-frequency window is wired to its own line: a value just outside it makes that line,
// and only that one, red.
TEST(RxReport, EveryFrequencyWindowGuardsItsOwnLine) {
    const auto& w = calib::ReceiverWindows();
    struct Target {
        std::string section, heading;
        std::function<float&(TDravikRx&, size_t)> value;
        std::function<const calib::AcceptWindow&(size_t)> window;
    };
    std::vector<Target> targets;
    const char* sensors[3] = {"SENSOR HZ", "SENSOR HX", "SENSOR HY"};
    for (size_t s = 0; s < 3; ++s) {
        targets.push_back({sensors[s], "Amplitude Coef",
                           [s](TDravikRx& r, size_t k) -> float& { return r.Calibration[s].AmplitudeCoef[k]; },
                           [&w, s](size_t k) -> const calib::AcceptWindow& { return w.Sensor[s].Amplitude[k]; }});
        targets.push_back({sensors[s], "Phase",
                           [s](TDravikRx& r, size_t k) -> float& { return r.Calibration[s].Phase[k]; },
                           [&w, s](size_t k) -> const calib::AcceptWindow& { return w.Sensor[s].Phase[k]; }});
    }
    for (size_t c = 0; c < 10; ++c)
        targets.push_back({"", FormatFloat("Phase Cable 0.0 m", 12.5 + static_cast<double>(c), '.'),
                           [c](TDravikRx& r, size_t k) -> float& { return r.CableCalibration[c].Phase[k]; },
                           [&w, c](size_t k) -> const calib::AcceptWindow& { return w.CablePhase[c][k]; }});
    targets.push_back({"", "PHASE VI", [](TDravikRx& r, size_t k) -> float& { return r.CalibrationVI.Phase[k]; },
                       [&w](size_t k) -> const calib::AcceptWindow& { return w.ViPhase[k]; }});
    const char* labels[10] = {"\t  110 Hz:\t", "\t  220 Hz:\t", "\t  440 Hz:\t", "\t  880 Hz:\t", "\t 1760 Hz:\t",
                              "\t 3520 Hz:\t", "\t 7040 Hz:\t", "\t14080 Hz:\t", "\t28160 Hz:\t", "\t56320 Hz:\t"};

    for (const auto& t : targets) {
        for (size_t k = 0; k < 10; ++k) {
            const auto& win = t.window(k);
            for (bool high : {false, true}) {
                TDravikRx rx;
                FillNominal(rx);
                const double bound = high ? win.High : win.Low;
                float outside = static_cast<float>(bound);
                while (win.Accepts(outside)) outside = std::nextafter(outside, high ? INFINITY : -INFINITY);
                float inside = static_cast<float>(bound);
                while (!win.Accepts(inside)) inside = std::nextafter(inside, high ? -INFINITY : INFINITY);
                t.value(rx, k) = inside;
                EXPECT_TRUE(RedLines(Report(rx)).empty()) << t.section << t.heading << k;
                t.value(rx, k) = outside;
                const auto lines = Report(rx);
                const auto red = RedLines(lines);
                ASSERT_EQ(red.size(), 3u) << t.section << t.heading << k;  // and the verdict
                EXPECT_EQ(lines[red[0]].Text.rfind(labels[k], 0), 0u) << lines[red[0]].Text;
                EXPECT_EQ(lines[red[0] - k - 1].Text, t.heading);
                if (!t.section.empty()) {
                    size_t i = red[0];
                    while (i > 0 && lines[i].Text.rfind("SENSOR", 0) != 0) --i;
                    EXPECT_EQ(lines[i].Text, t.section);
                }
            }
        }
    }
}

TEST(RxReport, VerdictCountsLinesAndTitleFollowsTheType) {
    TDravikRx rx;
    FillNominal(rx);
    rx.SystemType = 0;
    rx.BatPlus = 9.0f;
    rx.Calibration[1].Phase[4] = 0.0f;
    rx.CableCalibration[9].Phase[9] = std::numeric_limits<float>::infinity();
    auto lines = Report(rx);
    EXPECT_EQ(lines[0], Head("s/n:\t00042", true));
    ASSERT_EQ(lines.size(), 234u);
    EXPECT_EQ(RedLines(lines).size(), 5u);  // three values and the two verdict lines
    EXPECT_EQ(lines[3], (ReportLine{"\tBat pos:\t9.0 V", true, kRed, kStops}));
    EXPECT_EQ(lines[231], (ReportLine{"Out of range values on 3 lines.", true, kRed, kStops}));
    EXPECT_EQ(lines[232], (ReportLine{" Verify red lines.", true, kRed, kStops}));
    EXPECT_EQ(lines[233], Plain(kRule));

    rx.SystemType = 3;
    rx.SerialNumber = 123456;
    lines = Report(rx);
    EXPECT_EQ(lines[0], Head("Dravik 4", true));
    EXPECT_EQ(lines[1], Head("s/n:\t123456", true));
    // "%05d" of the 32-bit serial, as the transmitter report writes its own.
    rx.SerialNumber = 0xFFFFFFFF;
    EXPECT_EQ(Report(rx)[1], Head("s/n:\t-0001", true));
}

TEST(RxReport, DecimalSeparatorOfTheUser) {
    TDravikRx rx;
    FillNominal(rx);
    SetUserDecimalSeparator(',');
    calib::ReportBox box;
    rx.Display(box);
    SetUserDecimalSeparator('.');
    EXPECT_EQ(box.Lines[4].Text, "\tBat pos:\t6,5 V");
    EXPECT_EQ(box.TabStops, (std::vector<int>{20, 26, 30}));
}

}  // namespace
