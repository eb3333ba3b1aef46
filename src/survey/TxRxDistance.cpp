#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "survey/Corvex.h"
#include "survey/OperationHelpers.h"

namespace {

// A reading within this many Hz of the asked frequency is a station's reference reading.
constexpr long double kReferenceWindow = 10.0L;
// A reference whose primary in-phase is at or below this gives no gain.
constexpr float kLowestPrimaryInPhase = -99.0f;
constexpr float kNoStation = -100000000.0f;

float& PrimaryInPhase(TMeasure& m) { return m.LoopV() ? m.HyIp : m.HzIp; }

}  // namespace

bool TCorvex::HasSameSpacing(const RowList& rows) {
    struct Key {
        uint32_t f, x, y;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return (uint64_t{k.f} * 0x9E3779B97F4A7C15ull) ^ (uint64_t{k.x} << 32 | k.y) * 0xC2B2AE3D27D4EB4Full;
        }
    };
    std::unordered_set<Key, Hash> seen;
    bool same = false;
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        if (same || std::isnan(m.Current.Frequency) || std::isnan(m.XRx) || std::isnan(m.YRx)) return;
        if (!seen.insert({FloatKey(m.Current.Frequency), FloatKey(m.XRx), FloatKey(m.YRx)}).second) same = true;
    });
    return same;
}

int TCorvex::TxRxDistanceCorrection(const RowList& rows, float f, float b) {
    const int64_t n = std::min(Count(), rows.Count());
    // In double: the gain of a single-precision quotient leaves the reference a few millionths
    // away from b.
    double g = -1.0;
    // P + 100 - b of the station's reference: the reference's primary in-phase becomes
    // b + g * (its P + 100 - b - this), which is b exactly.
    double referenceSpan = 0.0;
    float sx = kNoStation, sy = kNoStation;
    // A reading may start a station only the first time the walk reaches it, and a step back
    // never reaches the previous station's reference: so the walk ends whatever sounding sizes
    // a file holds, and well-formed soundings are walked as before.
    int64_t highWater = -1, lastReference = -1;
    int skipped = 0;
    const auto span = [b](float p) { return static_cast<double>(p) + 100.0 - static_cast<double>(b); };
    for (int64_t i = 0; i < n; ++i) {
        const bool fresh = i > highWater;
        if (fresh) highWater = i;
        if (!rows.Kept(static_cast<int>(i))) continue;
        TMeasure& m = *Measures[static_cast<size_t>(i)];
        const long double freq = m.Current.Frequency;
        const bool reference = fresh && freq - kReferenceWindow <= f && freq + kReferenceWindow >= f;
        if (reference && (m.XRx != sx || m.YRx != sy)) {
            g = -1.0;
            sx = sy = 0.0f;
            const int64_t previousReference = lastReference;
            lastReference = i;
            const float p = PrimaryInPhase(m);
            if (p > kLowestPrimaryInPhase) {
                sx = m.XRx;
                sy = m.YRx;
                // No positive gain: a true in-phase at or beyond P + 100, or an infinite P.
                const double denominator = span(p);
                const double gain = denominator > 0.0 ? 100.0 / denominator : -1.0;
                if (gain > 0.0) {
                    g = gain;
                    referenceSpan = denominator;
                    const int64_t size = std::max<int64_t>(m.SoundingSize, 1);
                    const int64_t back = std::max({i - (size - 1), previousReference + 1, int64_t{0}});
                    i = back - 1;  // the loop's step lands on `back`, which is corrected next
                    continue;
                }
                ++skipped;  // the station is left as it is
            }
        }
        if (m.XRx == sx && m.YRx == sy && g > 0.0) {
            float& primary = PrimaryInPhase(m);
            for (int k = 0; k < 6; ++k)
                if (&m.Percent(k) != &primary) m.Percent(k) = static_cast<float>(g * m.Percent(k));
            // b + g * (P + 100 - b) - 100, with the 100 that g times the reference's span gives
            // taken out exactly.
            primary = static_cast<float>(static_cast<double>(b) + g * (span(primary) - referenceSpan));
        }
    }
    if (skipped > 0)
        host.MessageBox(std::to_string(skipped) +
                            " station(s) not corrected: the true In phase must be below the In phase of their "
                            "reference reading + 100",
                        "Warning", MsgButtons::Ok, MsgIcon::Warning);
    return skipped;
}
