#pragma once
#include <QString>
#include <string>

// What the source files of the calibration main window share.
namespace calib {

inline constexpr char kOpeningText[] = "Please wait, file openning can take a few minutes...";

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace calib
