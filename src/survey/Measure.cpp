#include "survey/Measure.h"

#include <cmath>

void TMeasure::AssignFrom(const TMeasure& other) {
    if (this == &other) return;
    auto* dst = reinterpret_cast<unsigned char*>(this);
    const auto* src = reinterpret_cast<const unsigned char*>(&other);
    std::memcpy(dst + offsetof(TMeasure, Status), src + offsetof(TMeasure, Status), sizeof Status + sizeof Name);
    std::memcpy(dst + offsetof(TMeasure, Date), src + offsetof(TMeasure, Date), sizeof Date);
    std::memcpy(dst + kHeaderBlock, src + kHeaderBlock, kResultBlockEnd - kHeaderBlock);
}

float DegreesFromDdmm(float value) {
    const float w = static_cast<float>(std::fabs(value) * 0.01);
    const float d = static_cast<float>(std::trunc(w));
    const float minutes = static_cast<float>(w - d);
    const float fraction = static_cast<float>(minutes * 1.6666666666666667);
    const float degrees = static_cast<float>(d + fraction);
    return value < 0 ? -degrees : degrees;
}
