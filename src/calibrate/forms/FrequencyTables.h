#pragma once
#include <array>

namespace calib {

// The calibration program numbers its frequencies 1 to 10 (110 * 2^(k-1) Hz); 0 stands for all.
extern const std::array<const char*, 11> FrequencyTitles;   // right-aligned in five characters
extern const std::array<const char*, 11> FrequencyNames;    // index 0 unused (empty)
extern const std::array<const char*, 10> ChangeFreqCaptions;  // step k: change to the next frequency

}  // namespace calib
