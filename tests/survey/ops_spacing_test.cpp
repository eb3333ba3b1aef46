#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "survey/ops_fixture.h"

namespace {

// The grid built step by step as its design gives it: distinct values by a linear search, a pass per pair.
std::vector<TSpacing> LiteralGrid(OpsStore& s) {
    std::vector<float> xs, ys;
    auto addDistinct = [](std::vector<float>& list, float v) {
        if (std::isnan(v)) return;  // equal to nothing: it can never give a node
        for (float e : list)
            if (e == v) return;
        list.push_back(v);
    };
    const int n = s.Count();
    for (int i = 0; i < n; ++i)
        if (s.rows.Kept(i)) {
            addDistinct(xs, s[i].XRx);
            addDistinct(ys, s[i].YRx);
        }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    std::vector<TSpacing> nodes;
    for (float y : ys)
        for (float x : xs)
            for (int i = 0; i < n; ++i)
                if (s.rows.Kept(i) && s[i].XRx == x && s[i].YRx == y) {
                    nodes.push_back({x, y, s[i].ZRx});
                    break;
                }
    return nodes;
}

void LiteralSetGrid(OpsStore& s, const std::vector<TSpacing>& nodes) {
    for (int i = 0; i < s.Count(); ++i) {
        if (!s.rows.Kept(i)) continue;
        for (const TSpacing& node : nodes) {
            const long double x = s[i].XRx, y = s[i].YRx;
            if (node.X - 0.001L <= x && x <= node.X + 0.001L && node.Y - 0.001L <= y && y <= node.Y + 0.001L)
                s[i].ZRx = node.Z;
        }
    }
}

bool SameNode(const TSpacing& a, const TSpacing& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(OpsSpacing, IncrementAndMultiplyTouchOnlyKeptReadings) {
    OpsStore s({At(1, 2, 3), Ignored(At(1, 2, 3)), At(-4, 0.5f, 100)});
    s.store.IncrementSpacing(10, -1, 0.5f, s.rows);
    EXPECT_EQ(s[0].XRx, 11);
    EXPECT_EQ(s[0].YRx, 1);
    EXPECT_EQ(s[0].ZRx, 3.5f);
    EXPECT_EQ(s[1].XRx, 1);
    EXPECT_EQ(s[2].XRx, 6);
    s.store.MultiplySpacing(2, 0, -1, s.rows);
    EXPECT_EQ(s[0].XRx, 22);
    EXPECT_EQ(s[0].YRx, 0);
    EXPECT_EQ(s[0].ZRx, -3.5f);
    EXPECT_EQ(s[1].ZRx, 3);
    EXPECT_EQ(s[2].ZRx, -100.5f);
}

TEST(OpsSpacing, AMoveThatWouldOverflowChangesNothing) {
    OpsStore s({At(1, 2, 3), At(3e38f, 2, 3), Ignored(At(3e38f, 3e38f, 3e38f))});
    s.store.MultiplySpacing(1, 1, 10, s.rows);
    const std::vector<TMeasure> before = s.Snapshot();
    try {
        s.store.MultiplySpacing(2, 1, 1, s.rows);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
    EXPECT_THROW(s.store.IncrementSpacing(1e38f, 0, 0, s.rows), Exception);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBytes(s[i], before[i])) << i;
    EXPECT_EQ(s[0].ZRx, 30);
    // Only kept readings count; a position that is already infinite stops nothing.
    s.store.IncrementSpacing(0, 1e38f, 0, s.rows);
    EXPECT_EQ(s[2].YRx, 3e38f);
    s[0].XRx = INFINITY;
    s.store.MultiplySpacing(0.5f, 1, 1, s.rows);
    EXPECT_EQ(s[1].XRx, 1.5e38f);
}

TEST(OpsSpacing, RejectSpacingBoundsAreStrict) {
    const float big = std::ldexp(1.0f, 50);   // 0.001 is lost in double here, not in extended
    const float huge = std::ldexp(1.0f, 55);  // 0.001 is lost even in extended: the bound is the value
    struct Case {
        float x;
        float x0, x1;
        bool rejected;
    } cases[] = {
        {0, 0, 10, true},        {10.0009f, 0, 10, true}, {10.001f, 0, 10, false},
        {-0.0009f, 0, 10, true}, {-0.001f, 0, 10, false}, {5, 10, 0, false},  // bounds are not reordered
        {10, 10, 10, true},      {big, big, big, true},   {huge, huge, huge, false},
    };
    for (const Case& c : cases) {
        OpsStore s({At(c.x, 0, 0)});
        s.store.RejectSpacing(c.x0, 0, 0, c.x1, 0, 0, s.rows);
        EXPECT_EQ(s[0].Status, c.rejected ? 1 : 0) << c.x << " in " << c.x0 << ".." << c.x1;
    }
    // Y and Z must lie in the box too.
    OpsStore s({At(5, 0.002f, 0), At(5, 0, -0.002f), At(5, 0.0009f, 0.0009f)});
    s.store.RejectSpacing(0, 0, 0, 10, 0, 0, s.rows);
    EXPECT_EQ(s[0].Status, 0);
    EXPECT_EQ(s[1].Status, 0);
    EXPECT_EQ(s[2].Status, 1);
}

TEST(OpsSpacing, RejectSpacingLeavesIgnoredReadingsAlone) {
    OpsStore s({Ignored(At(50, 0, 0))});
    s[0].Status = 7;  // only the row's flag is the walk's business
    s.store.RejectSpacing(0, 0, 0, 100, 0, 0, s.rows);
    EXPECT_EQ(s[0].Status, 7);
}

TEST(OpsSpacing, ReplaceSpacingNeedsAllThreeStrictlyWithinTolerance) {
    const float huge = std::ldexp(1.0f, 55);
    struct Case {
        TMeasure m;
        bool replaced;
    } cases[] = {
        {At(10, 20, 30), true},           {At(10.0009f, 19.9991f, 30.0009f), true},
        {At(10.001f, 20, 30), false},     {At(10, 20, 29.9989f), false},
        {Ignored(At(10, 20, 30)), false}, {At(huge, 20, 30), false},  // equals its bound
    };
    for (const Case& c : cases) {
        OpsStore s({c.m});
        const float x = c.m.XRx == huge ? huge : 10;
        s.store.ReplaceSpacing(x, 20, 30, 1, 2, 3, s.rows);
        EXPECT_EQ(s[0].XRx == 1 && s[0].YRx == 2 && s[0].ZRx == 3, c.replaced) << c.m.XRx << "," << c.m.YRx;
    }
}

TEST(OpsSpacing, TopographyGridNodesComeByYThenX) {
    OpsStore s({At(20, 5, 3), At(0, 5, 1), At(10, 5, 2), At(0, 5, 99), At(10, 0, 7), Ignored(At(30, 0, 8)),
                At(0, 5000000, 4), At(10, 5000000, 6)});
    std::vector<TSpacing> nodes;
    ASSERT_EQ(s.store.GetTopographyGrid(nodes, s.rows), 6);
    const TSpacing expected[] = {{10, 0, 7}, {0, 5, 1}, {10, 5, 2}, {20, 5, 3}, {0, 5000000, 4}, {10, 5000000, 6}};
    ASSERT_EQ(nodes.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(nodes[k].X, expected[k].X) << k;
        EXPECT_EQ(nodes[k].Y, expected[k].Y) << k;
        EXPECT_EQ(nodes[k].Z, expected[k].Z) << k;  // the first reading at a position gives Z
    }
}

TEST(OpsSpacing, TopographyGridOfNothingKept) {
    OpsStore s({Ignored(At(1, 1, 1))});
    std::vector<TSpacing> nodes(3);
    EXPECT_EQ(s.store.GetTopographyGrid(nodes, s.rows), 0);
    EXPECT_TRUE(nodes.empty());
}

TEST(OpsSpacing, SetTopographyGridBoundsIncludedLaterNodeWins) {
    const float huge = std::ldexp(1.0f, 55);
    OpsStore s({At(10.0009f, 5, 0), At(10.001f, 5, 0), At(10, 5.0011f, 0), Ignored(At(10, 5, 0)), At(huge, 5, 0),
                At(20, 5, 0)});
    const std::vector<TSpacing> nodes = {{10, 5, 100}, {huge, 5, 300}, {20, 5, 1}, {20.0005f, 5, 2}};
    s.store.SetTopographyGrid(4, nodes, s.rows);
    EXPECT_EQ(s[0].ZRx, 100);
    EXPECT_EQ(s[1].ZRx, 0);
    EXPECT_EQ(s[2].ZRx, 0);
    EXPECT_EQ(s[3].ZRx, 0);
    EXPECT_EQ(s[4].ZRx, 300);  // equal to its bound: inside
    EXPECT_EQ(s[5].ZRx, 2);
    // The count limits the nodes used.
    s.store.SetTopographyGrid(3, nodes, s.rows);
    EXPECT_EQ(s[5].ZRx, 1);
}

TEST(OpsSpacing, GridOperationsMatchTheLiteralScansOnRandomSurveys) {
    std::mt19937 rng(7);
    const float values[] = {-0.0f,      0.0f,       10.0f, 10.0005f, 10.0012f, 9.999f,  20.0f,
                            5000000.0f, 5000000.5f, NAN,   -3.0f,    3e9f,     INFINITY};
    auto pick = [&] { return values[rng() % std::size(values)]; };
    for (int round = 0; round < 40; ++round) {
        std::vector<TMeasure> readings;
        const int n = 1 + static_cast<int>(rng() % 200);
        for (int i = 0; i < n; ++i) {
            TMeasure m = At(pick(), pick(), static_cast<float>(i));
            if (rng() % 5 == 0) m.Status = 1;
            readings.push_back(m);
        }
        OpsStore a(readings), b(readings);
        std::vector<TSpacing> nodes;
        const int count = a.store.GetTopographyGrid(nodes, a.rows);
        const std::vector<TSpacing> expected = LiteralGrid(b);
        ASSERT_EQ(count, static_cast<int>(expected.size())) << round;
        for (size_t k = 0; k < expected.size(); ++k) ASSERT_TRUE(SameNode(nodes[k], expected[k])) << round << "/" << k;

        // Edited nodes, near misses and repeats.
        std::vector<TSpacing> edited = nodes;
        for (int k = 0; k < 30; ++k) edited.push_back({pick() + 0.001f * (rng() % 3), pick(), 1000.0f + k});
        for (auto& node : edited) node.Z += 0.25f;
        a.store.SetTopographyGrid(static_cast<int>(edited.size()), edited, a.rows);
        LiteralSetGrid(b, edited);
        for (int i = 0; i < n; ++i) ASSERT_TRUE(SameBytes(a[i], b[i])) << round << "/" << i;
    }
}

TEST(OpsSpacing, MidPointAndPseudoDepth) {
    struct MidCase {
        float sign, expected;
    } mids[] = {{0, 110}, {0.5f, 110}, {-0.0f, 110}, {-1, 90}};
    for (const MidCase& c : mids) {
        TMeasure m = At(100, 0);
        m.Separation = 20;
        m.MidpointSign = c.sign;
        OpsStore s({m});
        EXPECT_EQ(s.store.GetMidPoint(0), c.expected) << c.sign;
    }
    struct DepthCase {
        float f, expected;
    } depths[] = {{0, 999999}, {0.0999f, 999999}, {0.1f, 2.302585f}, {0.1001f, 2.301585f}, {1, 0}, {110, -4.70048f}};
    for (const DepthCase& c : depths) {
        TMeasure m;
        m.Current.Frequency = c.f;
        OpsStore s({m});
        EXPECT_NEAR(s.store.PseudoDepth(0), c.expected, 1e-5) << c.f;
    }
    OpsStore empty;
    EXPECT_THROW(empty.store.GetMidPoint(0), Exception);
}
