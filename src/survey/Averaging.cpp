#include <cstring>
#include <vector>

#include "survey/Corvex.h"

namespace {

// What a group's reading takes from its first reading: everything but the raw channel values
// and the tilts, which stay 0.
void CopyGroupHead(TMeasure& w, const TMeasure& first) {
    auto* dst = reinterpret_cast<unsigned char*>(&w);
    const auto* src = reinterpret_cast<const unsigned char*>(&first);
    auto copy = [&](size_t from, size_t to) { std::memcpy(dst + from, src + from, to - from); };
    copy(offsetof(TMeasure, Status), offsetof(TMeasure, Reserved28));
    copy(offsetof(TMeasure, Date), offsetof(TMeasure, Date) + sizeof(double));
    copy(kHeaderBlock, kHeaderBlockEnd);
    copy(kMeasurementBlock, offsetof(TMeasure, Hz));
    w.Hz.Frequency = first.Hz.Frequency;
    w.Hx.Frequency = first.Hx.Frequency;
    w.Hy.Frequency = first.Hy.Frequency;
    w.Current.Frequency = first.Current.Frequency;
    copy(kSoundingBlock, kResultBlockEnd);
}

bool SameStation(const TMeasure& w, const TMeasure& m) {
    return m.XRx == w.XRx && m.YRx == w.YRx && m.Separation == w.Separation && m.LoopV() == w.LoopV();
}

}  // namespace

bool TCorvex::HasRxTilt(const RowList& rows) {
    bool tilted = false;
    ForEachKept(rows, [&](int i) {
        if (Measures[i]->XRTilt != 0 || Measures[i]->YRTilt != 0) tilted = true;
    });
    return tilted;
}

void TCorvex::AverageSameSpacing(const RowList& rows) {
    RxTiltCorrection(rows);
    const int n = std::min(Count(), rows.Count());

    // A group's scan looks only at the later kept readings of its nominal frequency, in order:
    // link each kept reading to the next kept one of the same frequency.
    std::vector<int> nextSameFrequency(static_cast<size_t>(n), n);
    {
        std::vector<int> lastOf(65536, -1);
        for (int i = 0; i < n; ++i) {
            if (!rows.Kept(i)) continue;
            int& last = lastOf[Measures[i]->Frequency];
            if (last >= 0) nextSameFrequency[static_cast<size_t>(last)] = i;
            last = i;
        }
    }

    TMeasure w;
    int out = 0;
    for (int i = 0; i < n; ++i) {
        if (!rows.Kept(i) || Measures[i]->Status == 1) continue;
        CopyGroupHead(w, *Measures[i]);
        float count = 1.0f;
        for (int j = nextSameFrequency[static_cast<size_t>(i)]; j < n; j = nextSameFrequency[static_cast<size_t>(j)]) {
            TMeasure& m = *Measures[j];
            if (!SameStation(w, m)) break;
            w.Rho += m.Rho;
            w.PrimaryField += m.PrimaryField;
            for (int k = 0; k < 6; ++k) w.Percent(k) += m.Percent(k);
            count += 1.0f;
            m.Status = 1;
        }
        w.Rho /= count;
        w.PrimaryField /= count;
        for (int k = 0; k < 6; ++k) w.Percent(k) /= count;
        Measures[out]->AssignFrom(w);
        ++out;
    }
    // The data end here; readings in later slots are no longer part of them.
    if (out < kMaxMeasures) Measures[out].reset();
}
