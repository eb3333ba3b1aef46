#include <cmath>
#include <string_view>
#include <unordered_set>

#include "base/Text.h"
#include "survey/Corvex.h"
#include "survey/OperationHelpers.h"
#include "survey/Tools.h"

namespace {

// Frequencies within this many Hz of the asked one, bounds excluded.
constexpr long double kFrequencyTolerance = 2.0L;
constexpr long double kSeparationTolerance = 0.001L;
constexpr float kOverloadMinFrequency = 10.0f;
// The filter keeps what lies this far outside its limits, so unchanged limits keep everything.
constexpr long double kFilterMargin = 0.05L;
constexpr float kNoLimit = 3.4028235e38f;

bool AnyChannelNear(const TMeasure& m, float f) {
    for (const TChannel* ch : {&m.Hz, &m.Hx, &m.Hy, &m.Current}) {
        const long double v = ch->Frequency;
        if (f - kFrequencyTolerance < v && v < f + kFrequencyTolerance) return true;
    }
    return false;
}

}  // namespace

void TCorvex::UnselectFrequency(float f, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        if (AnyChannelNear(*Measures[i], f)) SetKept(i, false);
    });
}

void TCorvex::SelectFrequency(float f, const RowList& rows) {
    const int n = std::min(Count(), rows.Count());
    for (int i = 0; i < n; ++i)
        if (AnyChannelNear(*Measures[i], f)) SetKept(i, true);
}

void TCorvex::RejectSeparation(float d, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        const long double s = Measures[i]->Separation;
        if (d - kSeparationTolerance < s && s < d + kSeparationTolerance) SetKept(i, false);
    });
}

void TCorvex::SelectSeparation(float d, const RowList& rows) {
    const int n = std::min(Count(), rows.Count());
    for (int i = 0; i < n; ++i) {
        const long double s = Measures[i]->Separation;
        SetKept(i, d - kSeparationTolerance <= s && s <= d + kSeparationTolerance);
    }
}

void TCorvex::RejectOverload(const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        const bool overload = m.Hz.Ovld != 0 || m.Hx.Ovld != 0 || m.Hy.Ovld != 0 || m.Current.Ovld != 0;
        if (!(m.Current.Frequency >= kOverloadMinFrequency) || overload) SetKept(i, false);
    });
}

void TCorvex::GetFilterLimits(TFilterLimits& limits, const RowList& rows) {
    for (auto& range : limits.Limits) range = {kNoLimit, -kNoLimit};
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        for (int k = 0; k < 6; ++k) {
            const float v = m.Percent(k);
            if (v < limits.Limits[k].Min) limits.Limits[k].Min = v;
            if (v > limits.Limits[k].Max) limits.Limits[k].Max = v;
        }
    });
}

void TCorvex::ApplyFilterLimits(const TFilterLimits& limits, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        for (int k = 0; k < 6; ++k) {
            const long double v = m.Percent(k);
            const bool below = limits.Limits[k].Min - kFilterMargin > v;
            const bool aboveOrNaN = limits.Limits[k].Max + kFilterMargin < v || std::isnan(v);
            if (below || aboveOrNaN) {
                SetKept(i, false);
                return;
            }
        }
    });
}

int TCorvex::ListSeparations(std::vector<float>& separations, std::vector<int32_t>& loops, const RowList& rows) {
    separations.clear();
    loops.clear();
    std::unordered_set<uint64_t> seen;
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        const int32_t loop = m.LoopV() ? 1 : 0;
        // A NaN separation equals no entry, so each one is an entry of its own.
        if (!std::isnan(m.Separation) && !seen.insert(uint64_t{FloatKey(m.Separation)} << 1 | uint64_t(loop)).second)
            return;
        separations.push_back(m.Separation);
        loops.push_back(loop);
    });
    return static_cast<int>(separations.size());
}

void TCorvex::ChangeName(const std::string& name8bit, const RowList& rows) {
    // The name is a NUL-terminated text: nothing after a NUL may reach the field.
    const std::string_view name(name8bit.c_str());
    const int n = std::min(Count(), rows.Count());
    for (int i = 0; i < n; ++i) CopyToField(Measures[i]->Name, sizeof Measures[i]->Name, name);
}
