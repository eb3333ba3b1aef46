#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>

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

struct Keyed {
    float key;
    int slot;
    bool operator<(const Keyed& o) const { return key < o.key || (!(o.key < key) && slot < o.slot); }
};

// The stable, O(n log n) counterpart of one pass of a selection sort, whose order files and users
// rely on. order[slot] is the reading
// in a slot; group and key are indexed by reading. The readings whose group values are equal
// keep the set of slots they occupy, and are ordered in it by key, ties in slot order. A reading
// whose group value or key is NaN never compares equal or smaller, so it stays where it is.
std::vector<int> SortPass(const std::vector<int>& order, const std::vector<float>& group,
                          const std::vector<float>& key) {
    const int n = static_cast<int>(order.size());
    std::vector<Keyed> byGroup;
    byGroup.reserve(order.size());
    for (int s = 0; s < n; ++s) {
        const float g = group[static_cast<size_t>(order[static_cast<size_t>(s)])];
        if (!std::isnan(g)) byGroup.push_back({g, s});
    }
    std::sort(byGroup.begin(), byGroup.end());

    std::vector<int> result = order;
    std::vector<int> slots;
    std::vector<Keyed> members;
    for (size_t lo = 0; lo < byGroup.size();) {
        size_t hi = lo + 1;
        while (hi < byGroup.size() && byGroup[hi].key == byGroup[lo].key) ++hi;
        slots.clear();
        members.clear();
        for (size_t k = lo; k < hi; ++k) {
            const int s = byGroup[k].slot;
            const float v = key[static_cast<size_t>(order[static_cast<size_t>(s)])];
            if (std::isnan(v)) continue;
            slots.push_back(s);
            members.push_back({v, s});
        }
        std::sort(members.begin(), members.end());
        for (size_t k = 0; k < slots.size(); ++k)
            result[static_cast<size_t>(slots[k])] = order[static_cast<size_t>(members[k].slot)];
        lo = hi;
    }
    return result;
}

// No floating-point trap stops a move halfway: a move that would overflow a position is refused
// before any reading changes.
template <typename Move>
void MoveSpacing(TCorvex& store, const RowList& rows, Move move) {
    auto overflows = [](float before, float after) { return std::isfinite(before) && !std::isfinite(after); };
    store.ForEachKept(rows, [&](int i) {
        const TMeasure& m = *store.Measures[i];
        const std::array<float, 3> moved = move(m);
        if (overflows(m.XRx, moved[0]) || overflows(m.YRx, moved[1]) || overflows(m.ZRx, moved[2]))
            throw Exception("Floating point overflow");
    });
    store.ForEachKept(rows, [&](int i) {
        TMeasure& m = *store.Measures[i];
        const std::array<float, 3> moved = move(m);
        m.XRx = moved[0];
        m.YRx = moved[1];
        m.ZRx = moved[2];
    });
}

}  // namespace

void TCorvex::IncrementSpacing(float dX, float dY, float dZ, const RowList& rows) {
    MoveSpacing(*this, rows, [&](const TMeasure& m) {
        return std::array<float, 3>{m.XRx + dX, m.YRx + dY, m.ZRx + dZ};
    });
}

void TCorvex::MultiplySpacing(float fX, float fY, float fZ, const RowList& rows) {
    MoveSpacing(*this, rows, [&](const TMeasure& m) {
        return std::array<float, 3>{m.XRx * fX, m.YRx * fY, m.ZRx * fZ};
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
    // One node per occupied (X, Y), by exact equality, with the Z of the lowest index there.
    // NaN equals nothing, so it occupies nothing. A node's X and Y are the first values seen
    // among the kept readings, which can only matter for a zero: -0 and +0 are one value.
    struct Position {
        float y, x;
        int index;
        bool operator<(const Position& o) const {
            if (y != o.y) return y < o.y;
            if (x != o.x) return x < o.x;
            return index < o.index;
        }
    };
    std::vector<Position> positions;
    int firstZeroX = 0, firstZeroY = 0;  // 0 none seen yet, 1 +0, -1 -0
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[i];
        if (m.XRx == 0 && firstZeroX == 0) firstZeroX = std::signbit(m.XRx) ? -1 : 1;
        if (m.YRx == 0 && firstZeroY == 0) firstZeroY = std::signbit(m.YRx) ? -1 : 1;
        if (!std::isnan(m.XRx) && !std::isnan(m.YRx)) positions.push_back({m.YRx, m.XRx, i});
    });
    std::sort(positions.begin(), positions.end());
    auto firstSeen = [](float v, int zeroSign) { return v == 0 ? (zeroSign < 0 ? -0.0f : 0.0f) : v; };
    nodes.clear();
    for (size_t k = 0; k < positions.size(); ++k) {
        const Position& p = positions[k];
        if (k > 0 && positions[k - 1].x == p.x && positions[k - 1].y == p.y) continue;
        nodes.push_back({firstSeen(p.x, firstZeroX), firstSeen(p.y, firstZeroY), Measures[p.index]->ZRx});
    }
    return static_cast<int>(nodes.size());
}

int TCorvex::SetTopographyGrid(int count, const std::vector<TSpacing>& nodes, const RowList& rows) {
    count = std::clamp(count, 0, static_cast<int>(nodes.size()));
    // Each node is filed under every cell of a square a little wider than its tolerance; a
    // reading then checks only the nodes of its own cell, latest first, since a later node
    // overrides an earlier one. Cells are only a sieve: the exact test decides.
    constexpr double kCell = 0.004, kReach = 0.0015, kFiledLimit = 1e9;
    auto fileable = [](float x, float y) { return std::fabs(x) < kFiledLimit && std::fabs(y) < kFiledLimit; };
    auto cellOf = [](double v) { return static_cast<int64_t>(std::floor(v / kCell)); };
    auto cellKey = [](int64_t cx, int64_t cy) {
        return (static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(cy);
    };
    std::vector<std::pair<uint64_t, int>> filed;
    std::vector<int> unfiled;  // far out or infinite: checked one by one, latest first
    for (int k = count - 1; k >= 0; --k) {
        const TSpacing& node = nodes[static_cast<size_t>(k)];
        if (std::isnan(node.X) || std::isnan(node.Y)) continue;  // matches nothing
        if (!fileable(node.X, node.Y)) {
            unfiled.push_back(k);
            continue;
        }
        const int64_t x0 = cellOf(node.X - kReach), x1 = cellOf(node.X + kReach);
        const int64_t y0 = cellOf(node.Y - kReach), y1 = cellOf(node.Y + kReach);
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy) filed.emplace_back(cellKey(cx, cy), k);
    }
    std::sort(filed.begin(), filed.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second > b.second);
    });
    std::unordered_map<uint64_t, std::pair<size_t, size_t>> cells;
    cells.reserve(filed.size());
    for (size_t lo = 0; lo < filed.size();) {
        size_t hi = lo + 1;
        while (hi < filed.size() && filed[hi].first == filed[lo].first) ++hi;
        cells.emplace(filed[lo].first, std::make_pair(lo, hi));
        lo = hi;
    }
    int unmatched = 0;
    auto matches = [&](const TMeasure& m, int k) {
        const TSpacing& node = nodes[static_cast<size_t>(k)];
        return InclusiveNear(m.XRx, node.X) && InclusiveNear(m.YRx, node.Y);
    };
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        int best = -1;
        for (int k : unfiled)
            if (matches(m, k)) {
                best = k;
                break;
            }
        if (fileable(m.XRx, m.YRx)) {
            const auto it = cells.find(cellKey(cellOf(m.XRx), cellOf(m.YRx)));
            if (it != cells.end())
                for (size_t e = it->second.first; e < it->second.second && filed[e].second > best; ++e)
                    if (matches(m, filed[e].second)) {
                        best = filed[e].second;
                        break;
                    }
        }
        if (best >= 0)
            m.ZRx = nodes[static_cast<size_t>(best)].Z;
        else
            ++unmatched;
    });
    return unmatched;
}

void TCorvex::SortByXYSpacing(RowList& rows) {
    const int n = std::min(Count(), rows.Count());
    if (n < 2) return;
    const size_t size = static_cast<size_t>(n);
    std::vector<float> separation(size), y(size), x(size);
    for (size_t i = 0; i < size; ++i) {
        separation[i] = Measures[i]->Separation;
        y[i] = Measures[i]->YRx;
        x[i] = Measures[i]->XRx;
    }
    std::vector<int> order(size);
    std::iota(order.begin(), order.end(), 0);
    order = SortPass(order, separation, y);
    order = SortPass(order, y, x);

    // A swap moves the reading's contents and the row's kept flag; the row items stay where they
    // are, and so do the reserved bytes outside the reading's blocks.
    std::vector<std::unique_ptr<TMeasure>> old(size);
    std::vector<uint8_t> oldKept(size);
    std::vector<std::array<uint8_t, 8>> reserved(size);
    for (size_t i = 0; i < size; ++i) {
        TMeasure& m = *Measures[i];
        std::memcpy(reserved[i].data(), m.Reserved28, 4);
        std::memcpy(reserved[i].data() + 4, m.Reserved396, 4);
        old[i] = std::move(Measures[i]);
        oldKept[i] = rows.Kept(static_cast<int>(i)) ? 1 : 0;
    }
    for (size_t s = 0; s < size; ++s) {
        const size_t from = static_cast<size_t>(order[s]);
        Measures[s] = std::move(old[from]);
        std::memcpy(Measures[s]->Reserved28, reserved[s].data(), 4);
        std::memcpy(Measures[s]->Reserved396, reserved[s].data() + 4, 4);
        if (from != s) rows.SetKept(static_cast<int>(s), oldKept[from] != 0);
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
