#pragma once
#include <array>
#include <cstdint>
#include <string>

// The transmitter's ten frequencies, 110 Hz times a power of two, and the texts both programs show
// for them. Frequency index i runs 0..9 (the calibration program's k = i + 1).
constexpr int kFrequencyCount = 10;
constexpr std::array<uint16_t, kFrequencyCount> kFrequenciesHz = {110,  220,  440,   880,   1760,
                                                                  3520, 7040, 14080, 28160, 56320};

// "110" .. "56320"; empty outside 0..9.
const std::string& FrequencyName(int i);
// Right-aligned in five characters: "  110" .. "56320"; empty outside 0..9.
const std::string& FrequencyTitle(int i);
// The multi emission's step to the next frequency: "Change Freq 110->220 Hz" .. "Change Freq 56320->110 Hz".
const std::string& ChangeFreqCaption(int i);
