#include <algorithm>
#include <cmath>

#include "base/Exception.h"
#include "survey/Corvex.h"

namespace {

constexpr double kEarthRadius = 6378137.0;  // m

// Radians of a stored ddmm.mmmm value, each step rounded to single precision.
float Radians(float v) {
    const float w = static_cast<float>(v * 0.01);
    const float d = std::trunc(w);
    const float minutes = w - d;
    const float fraction = static_cast<float>(minutes * 1.6666666666666667);
    const float degrees = d + fraction;
    const float halfTurns = static_cast<float>(degrees * 3.141592653589793);
    return static_cast<float>(halfTurns * 0.005555555555555556);
}

bool HasPosition(const TMeasure& m) {
    return (m.Latitude != 0 || m.Longitude != 0) && std::isfinite(m.Latitude) && std::isfinite(m.Longitude);
}

}  // namespace

void TCorvex::AdjustXSpacingWithGps(int refIndex, const RowList& rows) {
    if (refIndex < 0 || refIndex >= std::min(Count(), rows.Count())) return;
    const TMeasure& ref = *Measures[refIndex];
    // A reference latitude or longitude that is not a number would turn every X into one.
    if (!std::isfinite(ref.Latitude) || !std::isfinite(ref.Longitude))
        throw Exception("Invalid floating point operation");
    const float x0 = ref.XRx;
    const double lat1 = Radians(ref.Latitude), lon1 = Radians(ref.Longitude);
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        // A reading without a position keeps its X rather than its distance from 0, 0.
        if (!HasPosition(m)) return;
        const double lat2 = Radians(m.Latitude), lon2 = Radians(m.Longitude);
        const double sinLat = std::sin((lat2 - lat1) / 2), sinLon = std::sin((lon2 - lon1) / 2);
        const double a = std::clamp(sinLat * sinLat + std::cos(lat2) * std::cos(lat1) * sinLon * sinLon, 0.0, 1.0);
        const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
        const float d = static_cast<float>(kEarthRadius * c);
        m.XRx = static_cast<float>(x0 + std::ceil(2.0 * d) / 2.0);
    });
}
