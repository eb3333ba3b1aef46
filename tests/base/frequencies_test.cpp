#include <gtest/gtest.h>

#include "base/Frequencies.h"

namespace {

TEST(Frequencies, TheTenFrequenciesAndTheirTexts) {
    const char* names[] = {"110", "220", "440", "880", "1760", "3520", "7040", "14080", "28160", "56320"};
    const char* titles[] = {"  110", "  220", "  440", "  880", " 1760", " 3520", " 7040", "14080", "28160", "56320"};
    const char* changes[] = {"Change Freq 110->220 Hz",    "Change Freq 220->440 Hz",     "Change Freq 440->880 Hz",
                             "Change Freq 880->1760 Hz",   "Change Freq 1760->3520 Hz",   "Change Freq 3520->7040 Hz",
                             "Change Freq 7040->14080 Hz", "Change Freq 14080->28160 Hz", "Change Freq 28160->56320 Hz",
                             "Change Freq 56320->110 Hz"};
    for (int i = 0; i < kFrequencyCount; ++i) {
        EXPECT_EQ(kFrequenciesHz[static_cast<size_t>(i)], 110 << i);
        EXPECT_EQ(FrequencyName(i), names[i]);
        EXPECT_EQ(FrequencyTitle(i), titles[i]);
        EXPECT_EQ(ChangeFreqCaption(i), changes[i]);
    }
    for (int i : {-1, 10}) {
        EXPECT_EQ(FrequencyName(i), "");
        EXPECT_EQ(FrequencyTitle(i), "");
        EXPECT_EQ(ChangeFreqCaption(i), "");
    }
}

}  // namespace
