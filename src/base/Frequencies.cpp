#include "base/Frequencies.h"

namespace {

struct FrequencyTexts {
    std::array<std::string, kFrequencyCount> names, titles, changes;
    FrequencyTexts() {
        for (int i = 0; i < kFrequencyCount; ++i) {
            names[i] = std::to_string(kFrequenciesHz[i]);
            titles[i] = std::string(5 - names[i].size(), ' ') + names[i];
        }
        for (int i = 0; i < kFrequencyCount; ++i)
            changes[i] = "Change Freq " + names[i] + "->" + names[(i + 1) % kFrequencyCount] + " Hz";
    }
};

const FrequencyTexts& Texts() {
    static const FrequencyTexts texts;
    return texts;
}

const std::string& Pick(const std::array<std::string, kFrequencyCount>& texts, int i) {
    static const std::string none;
    return i >= 0 && i < kFrequencyCount ? texts[static_cast<size_t>(i)] : none;
}

}  // namespace

const std::string& FrequencyName(int i) { return Pick(Texts().names, i); }
const std::string& FrequencyTitle(int i) { return Pick(Texts().titles, i); }
const std::string& ChangeFreqCaption(int i) { return Pick(Texts().changes, i); }
