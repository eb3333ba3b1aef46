#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "base/Exception.h"
#include "survey/Corvex.h"
#include "survey/OperationHelpers.h"
#include "survey/Tools.h"

namespace {

// Positions are compared with this absolute tolerance, in metres, in extended precision.
constexpr long double kPositionTolerance = 0.001L;

bool StrictlyWithin(float value, float low, float high) {
    return static_cast<long double>(low) - kPositionTolerance < value &&
           value < static_cast<long double>(high) + kPositionTolerance;
}

bool InclusiveNear(float value, float centre) {
    return static_cast<long double>(centre) - kPositionTolerance <= value &&
           value <= static_cast<long double>(centre) + kPositionTolerance;
}

// The stable counterpart of one pass of the original selection sort: the readings whose `group`
// keys are equal keep the set of slots they occupy, and are ordered in it by `key`. A reading
// whose group key or key is NaN never compares equal or smaller, so it stays where it is.
template <typename GroupKey, typename SortKey>
std::vector<int> SortPass(const std::vector<int>& order, GroupKey group, SortKey key) {
    const int n = static_cast<int>(order.size());
    std::vector<int> bySlotGroup;
    bySlotGroup.reserve(order.size());
    for (int s = 0; s < n; ++s)
        if (!std::isnan(group(order[s]))) bySlotGroup.push_back(s);
    std::stable_sort(bySlotGroup.begin(), bySlotGroup.end(),
                     [&](int a, int b) { return group(order[a]) < group(order[b]); });

    std::vector<int> result = order;
    std::vector<int> slots, members;
    for (size_t lo = 0; lo < bySlotGroup.size();) {
        size_t hi = lo + 1;
        const float g = group(order[bySlotGroup[lo]]);
        while (hi < bySlotGroup.size() && group(order[bySlotGroup[hi]]) == g) ++hi;
        // Slots of this group in ascending order (the stable sort kept them so); those whose
        // key is NaN stay put.
        slots.clear();
        members.clear();
        for (size_t k = lo; k < hi; ++k) {
            const int s = bySlotGroup[k];
            if (std::isnan(key(order[s]))) continue;
            slots.push_back(s);
            members.push_back(order[s]);
        }
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) { return key(a) < key(b); });
        for (size_t k = 0; k < slots.size(); ++k) result[static_cast<size_t>(slots[k])] = members[k];
        lo = hi;
    }
    return result;
}

}  // namespace

void TCorvex::IncrementSpacing(float dX, float dY, float dZ, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        m.XRx += dX;
        m.YRx += dY;
        m.ZRx += dZ;
    });
}

void TCorvex::MultiplySpacing(float fX, float fY, float fZ, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        m.XRx *= fX;
        m.YRx *= fY;
        m.ZRx *= fZ;
    });
}

void TCorvex::RejectSpacing(float x0, float y0, float z0, float x1, float y1, float z1, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        if (StrictlyWithin(m.XRx, x0, x1) && StrictlyWithin(m.YRx, y0, y1) && StrictlyWithin(m.ZRx, z0, z1))
            SetKept(i, false);
    });
}

void TCorvex::ReplaceSpacing(float x, float y, float z, float newX, float newY, float newZ, const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        if (StrictlyWithin(m.XRx, x, x) && StrictlyWithin(m.YRx, y, y) && StrictlyWithin(m.ZRx, z, z)) {
            m.XRx = newX;
            m.YRx = newY;
            m.ZRx = newZ;
        }
    });
}

int TCorvex::GetTopographyGrid(std::vector<TSpacing>& nodes, const RowList& rows) {
    // One node per occupied (X, Y), exact equality, with the Z of the lowest index there. NaN
    // equals nothing, so it occupies nothing. The node takes the first-seen value of its X and
    // of its Y (which matters only for -0 and +0).
    std::vector<int> kept;
    std::unordered_map<uint32_t, float> firstX, firstY;
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        if (!std::isnan(m.XRx)) firstX.try_emplace(FloatKey(m.XRx), m.XRx);
        if (!std::isnan(m.YRx)) firstY.try_emplace(FloatKey(m.YRx), m.YRx);
        if (!std::isnan(m.XRx) && !std::isnan(m.YRx)) kept.push_back(i);
    });
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
        const TMeasure &ma = *Measures[a], &mb = *Measures[b];
        if (ma.YRx != mb.YRx) return ma.YRx < mb.YRx;
        return ma.XRx < mb.XRx;
    });
    nodes.clear();
    for (size_t k = 0; k < kept.size(); ++k) {
        const TMeasure& m = *Measures[kept[k]];
        if (k > 0) {
            const TMeasure& prev = *Measures[kept[k - 1]];
            if (prev.XRx == m.XRx && prev.YRx == m.YRx) continue;
        }
        nodes.push_back({firstX[FloatKey(m.XRx)], firstY[FloatKey(m.YRx)], m.ZRx});
    }
    return static_cast<int>(nodes.size());
}

void TCorvex::SetTopographyGrid(int count, const std::vector<TSpacing>& nodes, const RowList& rows) {
    count = std::clamp(count, 0, static_cast<int>(nodes.size()));
    // Each node is filed under every cell its tolerance square touches; a reading then checks
    // only the nodes of its own cell, latest first, since a later node overrides an earlier one.
    constexpr long double kCell = 0.004L;
    constexpr long double kMaxCell = 1e15L;
    auto cellOf = [&](long double v) { return static_cast<int64_t>(std::floor(v / kCell)); };
    auto cellKey = [](int64_t cx, int64_t cy) {
        return static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy);
    };
    std::unordered_map<uint64_t, std::vector<int>> cells;
    std::vector<int> unfiled;  // nodes too far out (or not finite) for a cell: checked one by one
    for (int k = count - 1; k >= 0; --k) {
        const TSpacing& node = nodes[static_cast<size_t>(k)];
        const long double x = node.X, y = node.Y;
        if (!(std::fabs(x) < kMaxCell && std::fabs(y) < kMaxCell)) {
            unfiled.push_back(k);
            continue;
        }
        const int64_t x0 = cellOf(x - kPositionTolerance), x1 = cellOf(x + kPositionTolerance);
        const int64_t y0 = cellOf(y - kPositionTolerance), y1 = cellOf(y + kPositionTolerance);
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy) {
                std::vector<int>& list = cells[cellKey(cx, cy)];
                if (list.empty() || list.back() != k) list.push_back(k);
            }
    }
    // Cell keys may collide; the exact test below settles every candidate.
    auto matches = [&](const TMeasure& m, int k) {
        const TSpacing& node = nodes[static_cast<size_t>(k)];
        return InclusiveNear(m.XRx, node.X) && InclusiveNear(m.YRx, node.Y);
    };
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        int best = -1;
        for (int k : unfiled)
            if (k > best && matches(m, k)) best = k;
        const long double x = m.XRx, y = m.YRx;
        if (std::fabs(x) < kMaxCell && std::fabs(y) < kMaxCell) {
            auto it = cells.find(cellKey(cellOf(x), cellOf(y)));
            if (it != cells.end())
                for (int k : it->second) {  // descending node order
                    if (k <= best) break;
                    if (matches(m, k)) {
                        best = k;
                        break;
                    }
                }
        }
        if (best >= 0) m.ZRx = nodes[static_cast<size_t>(best)].Z;
    });
}

void TCorvex::SortByXYSpacing(RowList& rows) {
    const int n = std::min(Count(), rows.Count());
    if (n < 2) return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    auto m = [&](int i) -> const TMeasure& { return *Measures[i]; };
    order = SortPass(order, [&](int i) { return m(i).Separation; }, [&](int i) { return m(i).YRx; });
    order = SortPass(order, [&](int i) { return m(i).YRx; }, [&](int i) { return m(i).XRx; });

    // A swap moves the reading's contents (not the reserved bytes outside its blocks) and the
    // row's kept flag; the row items themselves stay where they are.
    std::vector<TMeasure> old(static_cast<size_t>(n));
    std::vector<uint8_t> oldKept(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        old[static_cast<size_t>(i)] = *Measures[i];
        oldKept[static_cast<size_t>(i)] = rows.Kept(i) ? 1 : 0;
    }
    for (int s = 0; s < n; ++s) {
        const int from = order[static_cast<size_t>(s)];
        if (from == s) continue;
        Measures[s]->AssignFrom(old[static_cast<size_t>(from)]);
        rows.SetKept(s, oldKept[static_cast<size_t>(from)] != 0);
    }
}

float TCorvex::GetMidPoint(int index) const {
    const TMeasure& m = ReadingAt(*this, index);
    const float sign = m.MidpointSign >= 0 ? 1.0f : -1.0f;
    return m.XRx + m.Separation * 0.5f * sign;
}

float TCorvex::PseudoDepth(int index) const {
    const float f = ReadingAt(*this, index).Current.Frequency;
    // The bound is the double 0.1, so the float 0.1 lies just above it.
    if (static_cast<double>(f) > 0.1) return static_cast<float>(-std::log(static_cast<double>(f)));
    return 999999.0f;
}
