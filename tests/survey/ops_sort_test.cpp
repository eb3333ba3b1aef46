#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "base/Text.h"
#include "sim/SurveyGenerator.h"
#include "survey/ops_fixture.h"

namespace {

// The two selection-sort passes written out step by step as their design gives them.
void LiteralSelectionSort(OpsStore& s) {
    const int n = std::min(s.Count(), s.rows.Count());
    auto swap = [&](int a, int b) {
        TMeasure tmp;
        tmp.AssignFrom(s[a]);
        s[a].AssignFrom(s[b]);
        s[b].AssignFrom(tmp);
        const bool kept = s.rows.Kept(a);
        s.rows.SetKept(a, s.rows.Kept(b));
        s.rows.SetKept(b, kept);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 63999 && i < n; ++i) {
            int best = -1;
            for (int j = i + 1; j < n; ++j) {
                const bool sameGroup = pass == 0 ? s[j].Separation == s[i].Separation : s[j].YRx == s[i].YRx;
                const float key = pass == 0 ? s[j].YRx : s[j].XRx;
                const float own = pass == 0 ? s[i].YRx : s[i].XRx;
                if (!sameGroup || !(key < own)) continue;
                const float bestKey = best < 0 ? 0 : (pass == 0 ? s[best].YRx : s[best].XRx);
                if (best < 0 || key < bestKey) best = j;
            }
            if (best >= 0) swap(i, best);
        }
}

std::vector<TMeasure> Tagged(std::vector<TMeasure> readings) {
    for (size_t i = 0; i < readings.size(); ++i) {
        readings[i].Date = static_cast<double>(i);            // moves with the reading
        readings[i].Reserved28[0] = static_cast<uint8_t>(i);  // stays with the slot
        readings[i].Reserved396[3] = static_cast<uint8_t>(i * 7);
    }
    return readings;
}

}  // namespace

TEST(OpsSort, WithoutTiesGivesTheSelectionSortsOrder) {
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
        // Each Y at most once per separation and each X at most once per Y: no tied keys in
        // either pass. A few NaNs, which equal nothing, stay where they are in both.
        const float separations[] = {10, 20, 40, 80, NAN};
        const int lines = 1 + static_cast<int>(rng() % 12);
        std::vector<TMeasure> readings;
        for (int line = 0; line < lines; ++line) {
            std::vector<float> xs;
            for (float sep : separations) {
                if (rng() % 3 == 0) continue;
                float x;
                do x = static_cast<float>(static_cast<int>(rng() % 4000) - 2000) * 0.25f;
                while (std::find(xs.begin(), xs.end(), x) != xs.end());
                xs.push_back(x);
                TMeasure m = At(x, line == 3 && rng() % 2 ? NAN : static_cast<float>(line * 50 - 100));
                m.Separation = sep;
                if (rng() % 4 == 0) m.Status = 1;
                readings.push_back(m);
            }
        }
        std::shuffle(readings.begin(), readings.end(), rng);
        readings = Tagged(readings);
        OpsStore ours(readings), oracle(readings);
        ours.store.SortByXYSpacing(ours.rows);
        LiteralSelectionSort(oracle);
        for (int i = 0; i < ours.Count(); ++i) {
            ASSERT_TRUE(SameBytes(ours[i], oracle[i])) << "round " << round << " slot " << i;
            ASSERT_EQ(ours.rows.Kept(i), oracle.rows.Kept(i)) << "round " << round << " slot " << i;
        }
    }
}

TEST(OpsSort, TiesKeepTheirOrder) {
    // A realistic survey whose stations were stored out of order: each station's ten readings
    // share separation, X and Y, and must stay in ascending frequency for the exports.
    SurveySpec spec;
    spec.Lines = 4;
    spec.StationsPerLine = 25;
    spec.Separations = {50.0f, 50.0f, 100.0f, 100.0f};
    std::vector<TMeasure> generated = GenerateReadings(spec);
    std::vector<int> stations(static_cast<size_t>(spec.Lines * spec.StationsPerLine));
    std::iota(stations.begin(), stations.end(), 0);
    std::shuffle(stations.begin(), stations.end(), std::mt19937(5));
    std::vector<TMeasure> readings;
    for (int station : stations)
        for (int k = 0; k < 10; ++k) readings.push_back(generated[static_cast<size_t>(station * 10 + k)]);
    readings = Tagged(readings);

    OpsStore ours(readings), oracle(readings);
    ours.store.SortByXYSpacing(ours.rows);
    LiteralSelectionSort(oracle);
    const int n = ours.Count();
    ASSERT_EQ(n, 1000);
    for (int i = 0; i < n; ++i) {
        // The same positions in the same slots as the selection sort...
        ASSERT_EQ(ours[i].YRx, oracle[i].YRx) << i;
        ASSERT_EQ(ours[i].XRx, oracle[i].XRx) << i;
        // ...and readings with the same keys in their original order.
        if (i > 0 && ours[i].Separation == ours[i - 1].Separation && ours[i].YRx == ours[i - 1].YRx &&
            ours[i].XRx == ours[i - 1].XRx) {
            EXPECT_LT(ours[i - 1].Date, ours[i].Date) << i;
            EXPECT_LT(ours[i - 1].Frequency, ours[i].Frequency) << i;
        }
    }
    for (int i = 1; i < n; ++i) {
        if (ours[i].YRx == ours[i - 1].YRx) {
            EXPECT_LE(ours[i - 1].XRx, ours[i].XRx) << i;
        }
    }
}

TEST(OpsSort, KeptFlagsMoveWithReadingsReservedBytesStay) {
    std::vector<TMeasure> readings = Tagged({At(30, 0), Ignored(At(20, 0)), At(10, 0)});
    CopyToField(readings[1].Name, sizeof readings[1].Name, "IGNORED");
    OpsStore s(readings);
    s.store.SortByXYSpacing(s.rows);
    EXPECT_EQ(s[0].XRx, 10);
    EXPECT_EQ(s[1].XRx, 20);
    EXPECT_EQ(s[2].XRx, 30);
    EXPECT_FALSE(s.rows.Kept(1));
    EXPECT_TRUE(s.rows.Kept(0));
    EXPECT_TRUE(s.rows.Kept(2));
    EXPECT_EQ(s[1].Status, 1);
    EXPECT_STREQ(s[1].Name, "IGNORED");
    EXPECT_EQ(s[0].Date, 2.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].Reserved28[0], i);
        EXPECT_EQ(s[i].Reserved396[3], i * 7);
    }
}

TEST(OpsSort, ShortRowListLimitsTheSort) {
    OpsStore s({At(30, 0), At(20, 0), At(10, 0)});
    s.rows.Resize(2);
    s.store.SortByXYSpacing(s.rows);
    EXPECT_EQ(s[0].XRx, 20);
    EXPECT_EQ(s[1].XRx, 30);
    EXPECT_EQ(s[2].XRx, 10);
}

namespace {

// Ascending Y within the slots of each separation, then ascending X within the slots of each Y,
// readings with equal keys in the order they stood: a stable sort per group.
void StableGroupSort(OpsStore& s) {
    const int n = std::min(s.Count(), s.rows.Count());
    std::vector<TMeasure> readings = s.Snapshot();
    std::vector<bool> kept;
    for (int i = 0; i < n; ++i) kept.push_back(s.rows.Kept(i));
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    auto pass = [&](auto group, auto key) {
        std::vector<float> groups;
        for (int r : order) groups.push_back(group(readings[static_cast<size_t>(r)]));
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        for (float g : groups) {
            std::vector<int> slots, members;
            for (int slot = 0; slot < n; ++slot)
                if (group(readings[static_cast<size_t>(order[static_cast<size_t>(slot)])]) == g) {
                    slots.push_back(slot);
                    members.push_back(order[static_cast<size_t>(slot)]);
                }
            std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
                return key(readings[static_cast<size_t>(a)]) < key(readings[static_cast<size_t>(b)]);
            });
            for (size_t k = 0; k < slots.size(); ++k) order[static_cast<size_t>(slots[k])] = members[k];
        }
    };
    pass([](const TMeasure& m) { return m.Separation; }, [](const TMeasure& m) { return m.YRx; });
    pass([](const TMeasure& m) { return m.YRx; }, [](const TMeasure& m) { return m.XRx; });
    for (int slot = 0; slot < n; ++slot) {
        const int from = order[static_cast<size_t>(slot)];
        s[slot].AssignFrom(readings[static_cast<size_t>(from)]);
        s.rows.SetKept(slot, kept[static_cast<size_t>(from)]);
    }
}

}  // namespace

// Many readings on few positions: every slot gets the position the selection sort puts there, and
// readings with equal keys keep their order, contents and kept flags.
TEST(OpsSort, TiesOnManySurveysKeepTheirOrderWhole) {
    std::mt19937 rng(31);
    for (int round = 0; round < 40; ++round) {
        std::vector<TMeasure> readings;
        const int n = 20 + static_cast<int>(rng() % 100);
        for (int i = 0; i < n; ++i) {
            TMeasure m = At(static_cast<float>(rng() % 3) * 10, static_cast<float>(rng() % 3) * 5);
            m.Separation = rng() % 3 ? 20.0f : 40.0f;
            m.Frequency = static_cast<uint16_t>(110 << (rng() % 10));
            m.HzIp = static_cast<float>(i);
            if (rng() % 4 == 0) m.Status = 1;
            readings.push_back(m);
        }
        readings = Tagged(readings);
        OpsStore ours(readings), stable(readings), selection(readings);
        ours.store.SortByXYSpacing(ours.rows);
        StableGroupSort(stable);
        LiteralSelectionSort(selection);
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(SameBytes(ours[i], stable[i])) << "round " << round << " slot " << i;
            ASSERT_EQ(ours.rows.Kept(i), stable.rows.Kept(i)) << "round " << round << " slot " << i;
            ASSERT_EQ(ours[i].YRx, selection[i].YRx) << "round " << round << " slot " << i;
            ASSERT_EQ(ours[i].XRx, selection[i].XRx) << "round " << round << " slot " << i;
        }
    }
}
