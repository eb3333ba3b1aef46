#pragma once
#include <array>
#include <string>

#include "calibrate/core/Corvex.h"

namespace calib {

class TDravikRx;

// An acceptance window, closed at both ends. The stored single-precision value is compared with
// the double bounds; NaN fails.
struct AcceptWindow {
    double Low, High;
    bool Accepts(float value) const {
        const double v = value;
        return Low <= v && v <= High;
    }
};

// Per frequency (110·2^k Hz, k = 0..9) of one sensor.
struct SensorWindows {
    std::array<AcceptWindow, 10> Amplitude;
    std::array<AcceptWindow, 10> Phase;  // radians
};

// The acceptance windows of the receiver report.
struct RxWindows {
    AcceptWindow Battery;                                     // BatPlus and BatMinus
    AcceptWindow Plus5;                                       // Plus5A
    AcceptWindow Minus5;                                      // Minus5A
    AcceptWindow InclinoSlope;                                // on the magnitude of the stored slope
    std::array<SensorWindows, 3> Sensor;                      // HZ, HX, HY
    AcceptWindow Gain;                                        // gains 1 to 15, one test per line
    AcceptWindow Gain16;                                      // the 17th gain
    std::array<std::array<AcceptWindow, 10>, 10> CablePhase;  // [cable][frequency], radians
    std::array<AcceptWindow, 10> ViPhase;                     // radians
};
const RxWindows& ReceiverWindows();

// The rule line between sections: 37 em dashes.
std::string RxRuleLine();

// The receiver calibration report: every supply and coefficient against its window, out-of-window
// lines in bold red, and the verdict.
void WriteRxReport(const TDravikRx& rx, ReportBox& memo);

}  // namespace calib
