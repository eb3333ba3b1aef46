#include "calibrate/core/RxReport.h"

#include <cmath>

#include "base/Frequencies.h"
#include "base/NumberFormat.h"
#include "calibrate/core/DravikRx.h"

namespace calib {

namespace {
constexpr AcceptWindow kCableFlat{-0.01, 0.01};
constexpr std::array<AcceptWindow, 10> kFlatCable{kCableFlat, kCableFlat, kCableFlat, kCableFlat, kCableFlat,
                                                  kCableFlat, kCableFlat, kCableFlat, kCableFlat, kCableFlat};

const RxWindows kWindows{
    {5.8, 7.7},
    {4.85, 5.15},
    {-5.15, -4.85},
    {0.00108, 0.00132},
    {{
        // HZ
        // clang-format off
        {{{{2.812, 3.108}, {1.938, 2.142}, {1.73375, 1.91625}, {1.64825, 1.82175}, {1.50575, 1.66425},
           {1.18465, 1.30935}, {0.84455, 0.93345}, {0.4541, 0.5019}, {0.28025, 0.30975}, {0.20235, 0.22365}}},
         {{{-1.11137, -1.04663}, {-2.06618, -1.94582}, {-2.55646, -2.40754}, {-2.72847, -2.56953},
           {-2.67697, -2.52103}, {-2.48333, -2.33867}, {-1.8643, -1.7557}, {-2.13004, -2.00596},
           {-2.54719, -2.39881}, {-3.07146, -2.89254}}}},
        // clang-format on
        // HX
        // clang-format off
        {{{{3.5815, 3.9585}, {2.47, 2.73}, {2.204, 2.436}, {2.09, 2.31}, {1.9095, 2.1105}, {1.4915, 1.6485},
           {1.0545, 1.1655}, {0.5605, 0.6195}, {0.3306, 0.3654}, {0.23085, 0.25515}}},
         {{{-1.10313, -1.03887}, {-2.06, -1.94}, {-2.55028, -2.40172}, {-2.72126, -2.56274}, {-2.66255, -2.50745},
           {-2.45758, -2.31442}, {-1.82001, -1.71399}, {-2.06, -1.94}, {-2.45964, -2.31636},
           // clang-format on
           {-2.99318, -2.81882}}}},
        // HY
        // clang-format off
        {{{{4.56, 5.04}, {3.1255, 3.4545}, {2.793, 3.087}, {2.6505, 2.9295}, {2.4225, 2.6775}, {1.9095, 2.1105},
           {1.3585, 1.5015}, {0.7125, 0.7875}, {0.40565, 0.44835}, {0.26885, 0.29715}}},
         {{{-1.09489, -1.03111}, {-2.05485, -1.93515}, {-2.54719, -2.39881}, {-2.71817, -2.55983},
           {-2.66049, -2.50551}, {-2.45037, -2.30763}, {-1.79014, -1.68586}, {-2.00438, -1.88762},
           {-2.36694, -2.22906}, {-2.8737, -2.7063}}}},
        // clang-format on
    }},
    {0.95, 1.05},
    {0.99, 1.01},
    {{
        kFlatCable,
        kFlatCable,
        // clang-format off
        {{{-0.02, 0}, {-0.015, 0.005}, {-0.009, 0.011}, {-0.003, 0.017}, {0.007, 0.027}, {0.025, 0.045},
          {0.057, 0.077}, {0.118, 0.138}, {0.236, 0.256}, {0.467, 0.487}}},
        {{{-0.02, 0}, {-0.013, 0.007}, {-0.007, 0.013}, {0.002, 0.022}, {0.016, 0.036}, {0.043, 0.063},
          {0.094, 0.114}, {0.19, 0.21}, {0.376, 0.396}, {0.717, 0.737}}},
        {{{-0.019, 0.001}, {-0.01, 0.01}, {-0.001, 0.019}, {0.013, 0.033}, {0.039, 0.059}, {0.088, 0.108},
          {0.184, 0.204}, {0.363, 0.383}, {0.682, 0.702}, {1.162, 1.182}}},
        // clang-format on
        kFlatCable,
        kFlatCable,
        kFlatCable,
        kFlatCable,
        kFlatCable,
    }},
    // clang-format off
    {{{-0.03, 0.03}, {-0.03, 0.03}, {-0.03, 0.03}, {-0.029, 0.031}, {-0.028, 0.032}, {-0.029, 0.031},
      {-0.025, 0.035}, {-0.019, 0.041}, {-0.02, 0.04}, {-0.014, 0.046}}},
    // clang-format on
};

constexpr const char* kSensorNames[3] = {"SENSOR HZ", "SENSOR HX", "SENSOR HY"};
constexpr const char* kGainNames[3] = {"Gain HZ", "Gain HX", "Gain HY"};

// Writes the lines of one report and counts the failed checks.
class Writer {
public:
    explicit Writer(ReportBox& memo) : memo_(memo) {}
    void Heading(const std::string& text) {
        memo_.AddBold();
        memo_.Add(text);
    }
    void Rule() { memo_.Add(RxRuleLine()); }
    // A line that passed or failed its check.
    void Checked(const std::string& text, bool pass) {
        if (!pass) {
            memo_.AddBold();
            memo_.SetColour(kColourRed);
            ++failed_;
        }
        memo_.Add(text);
    }
    void Value(const std::string& label, const char* format, double shown, float tested, const AcceptWindow& w) {
        Checked(label + FormatFloat(format, shown), w.Accepts(tested));
    }
    // Ten lines of a table, one per frequency.
    void PerFrequency(const std::array<float, 10>& values, const char* format, double scale,
                      const std::array<AcceptWindow, 10>& windows) {
        for (int k = 0; k < 10; ++k)
            Value("\t" + FrequencyTitle(k) + " Hz:\t", format,
                  static_cast<double>(values[static_cast<size_t>(k)]) * scale, values[static_cast<size_t>(k)],
                  windows[static_cast<size_t>(k)]);
    }
    int Failed() const { return failed_; }

private:
    ReportBox& memo_;
    int failed_ = 0;
};
}  // namespace

const RxWindows& ReceiverWindows() { return kWindows; }

std::string RxRuleLine() {
    std::string line;
    for (int i = 0; i < 37; ++i) line += "\xE2\x80\x94";
    return line;
}

void WriteRxReport(const TDravikRx& rx, ReportBox& memo) {
    const RxWindows& w = kWindows;
    Writer out(memo);
    memo.Clear();
    memo.AddBold();
    if (rx.SystemType == 2)
        memo.Add("Dravik 10");
    else if (rx.SystemType == 3)
        memo.Add("Dravik 4");
    memo.AddBold();
    memo.Add(StrPrintf("s/n:\t%05d", static_cast<int>(rx.SerialNumber)));
    out.Rule();
    memo.SetTabStops(kReportTabStops);

    out.Heading("POWER");
    out.Value("\tBat pos:\t", "0.0 V", rx.BatPlus, rx.BatPlus, w.Battery);
    out.Value("\tBat neg:\t", "0.0 V", rx.BatMinus, rx.BatMinus, w.Battery);
    out.Value("\t  V pos:\t", "+0.0 V", rx.Plus5A, rx.Plus5A, w.Plus5);
    out.Value("\t  V neg:\t", "0.0 V", rx.Minus5A, rx.Minus5A, w.Minus5);
    out.Rule();

    for (int i = 0; i < 2; ++i) {
        const float slope = rx.InclinoCalibration[static_cast<size_t>(2 * i)];
        const float offset = rx.InclinoCalibration[static_cast<size_t>(2 * i + 1)];
        out.Heading(i == 0 ? "INCLINOMETER 1" : "INCLINOMETER 2");
        out.Value("\t  Slope:\t", "0.000", static_cast<double>(slope) * 1000.0, std::fabs(slope), w.InclinoSlope);
        memo.Add("\t Offset:\t" + FormatFloat("0.000", offset));
    }
    out.Rule();

    for (size_t s = 0; s < 3; ++s) {
        out.Heading(kSensorNames[s]);
        out.Heading("Amplitude Coef");
        out.PerFrequency(rx.Calibration[s].AmplitudeCoef, "0.0000", 1.0, w.Sensor[s].Amplitude);
        out.Heading("Phase");
        out.PerFrequency(rx.Calibration[s].Phase, "0.0 mRd", 1000.0, w.Sensor[s].Phase);
        out.Rule();
    }

    for (size_t g = 0; g < 3; ++g) {
        const auto& gains = rx.GainCalibration[g];
        out.Heading(kGainNames[g]);
        std::string line = FormatFloat("\t0.000", gains[0]);
        bool pass = true;
        for (size_t i = 1; i <= 15; ++i) {
            line += FormatFloat("/0.000", gains[i]);
            pass = pass && w.Gain.Accepts(gains[i]);
        }
        out.Checked(line, pass);
        out.Value("", "\t0.000", gains[16], gains[16], w.Gain16);
        out.Rule();
    }

    for (size_t c = 0; c < 10; ++c) {
        const auto& cable = rx.CableCalibration[c];
        out.Heading("Phase Cable " + FormatFloat("0.0 m", cable.Length));
        out.PerFrequency(cable.Phase, "0.0 mRd", 1000.0, w.CablePhase[c]);
        out.Rule();
    }

    out.Heading("PHASE VI");
    out.PerFrequency(rx.CalibrationVI.Phase, "0.0 mRd", 1000.0, w.ViPhase);
    out.Rule();

    memo.AddBold();
    if (out.Failed() > 0) {
        memo.SetColour(kColourRed);
        memo.Add("Out of range values on " + std::to_string(out.Failed()) + " lines.\r\n Verify red lines.");
    } else {
        memo.SetColour(kColourBlue);
        memo.Add("Values OK");
    }
    out.Rule();
}

}  // namespace calib
