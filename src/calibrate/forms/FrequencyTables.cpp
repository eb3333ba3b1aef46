#include "calibrate/forms/FrequencyTables.h"

namespace calib {

const std::array<const char*, 11> FrequencyTitles = {"  All", "  110", "  220", "  440", "  880", " 1760",
                                                     " 3520", " 7040", "14080", "28160", "56320"};
const std::array<const char*, 11> FrequencyNames = {"",     "110",  "220",   "440",   "880",  "1760",
                                                    "3520", "7040", "14080", "28160", "56320"};
const std::array<const char*, 10> ChangeFreqCaptions = {
    "Change Freq 110->220 Hz",     "Change Freq 220->440 Hz",     "Change Freq 440->880 Hz",
    "Change Freq 880->1760 Hz",    "Change Freq 1760->3520 Hz",   "Change Freq 3520->7040 Hz",
    "Change Freq 7040->14080 Hz",  "Change Freq 14080->28160 Hz", "Change Freq 28160->56320 Hz",
    "Change Freq 56320->110 Hz"};

}  // namespace calib
