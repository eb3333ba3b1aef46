#include <gtest/gtest.h>

#include <cmath>

#include "sim/SurveyGenerator.h"
#include "survey/ops_fixture.h"

namespace {

TMeasure WithFrequency(float current, bool ignored = false) {
    TMeasure m;
    m.Current.Frequency = current;
    m.Status = ignored ? 1 : 0;
    return m;
}

TMeasure WithSeparation(float separation, bool vertical = false, bool ignored = false) {
    TMeasure m;
    m.Separation = separation;
    m.ReadingFlags = vertical ? 0x04 : 0x00;
    m.Status = ignored ? 1 : 0;
    return m;
}

TMeasure WithPercents(float hzIp, float hxIp, float hyIp, float hzOp, float hxOp, float hyOp) {
    TMeasure m;
    m.HzIp = hzIp;
    m.HxIp = hxIp;
    m.HyIp = hyIp;
    m.HzOp = hzOp;
    m.HxOp = hxOp;
    m.HyOp = hyOp;
    return m;
}

}  // namespace

TEST(OpsSelection, FrequencyWindowIsStrict) {
    struct Case {
        float current;
        bool selected;
    } cases[] = {{441.9f, true}, {442.0f, false}, {438.0f, false}, {438.01f, true}, {440.0f, true}, {880, false}};
    for (const Case& c : cases) {
        OpsStore s({WithFrequency(c.current, true), WithFrequency(c.current)});
        s.store.SelectFrequency(440, s.rows);
        EXPECT_EQ(s[0].Status, c.selected ? 0 : 1) << c.current;
        EXPECT_EQ(s[1].Status, 0) << c.current;  // SelectFrequency never ignores
        OpsStore u({WithFrequency(c.current, true), WithFrequency(c.current)});
        u.store.UnselectFrequency(440, u.rows);
        EXPECT_EQ(u[0].Status, 1) << c.current;  // never touches an ignored reading
        EXPECT_EQ(u[1].Status, c.selected ? 1 : 0) << c.current;
    }
}

TEST(OpsSelection, FrequencyOfAnyChannelCounts) {
    for (int channel = 0; channel < 4; ++channel) {
        TMeasure m;
        TChannel* channels[] = {&m.Hz, &m.Hx, &m.Hy, &m.Current};
        channels[channel]->Frequency = 110.5f;
        m.Status = 1;
        OpsStore s({m});
        s.store.SelectFrequency(110, s.rows);
        EXPECT_EQ(s[0].Status, 0) << channel;
    }
}

TEST(OpsSelection, SeparationRejectIsStrictSelectIsInclusive) {
    struct Case {
        float separation;
        bool within;
    } cases[] = {{20, true}, {20.0009f, true}, {19.9991f, true}, {20.0011f, false}, {19.9989f, false}, {40, false}};
    for (const Case& c : cases) {
        OpsStore r({WithSeparation(c.separation), WithSeparation(c.separation, false, true)});
        r.store.RejectSeparation(20, r.rows);
        EXPECT_EQ(r[0].Status, c.within ? 1 : 0) << c.separation;
        EXPECT_EQ(r[1].Status, 1) << c.separation;

        OpsStore s({WithSeparation(c.separation), WithSeparation(c.separation, false, true)});
        s.store.SelectSeparation(20, s.rows);
        EXPECT_EQ(s[0].Status, c.within ? 0 : 1) << c.separation;
        EXPECT_EQ(s[1].Status, c.within ? 0 : 1) << c.separation;
    }
    // Where 0.001 is lost in double precision but not in extended: the strict test still rejects.
    const float big = std::ldexp(1.0f, 50);
    OpsStore r({WithSeparation(big)});
    r.store.RejectSeparation(big, r.rows);
    EXPECT_EQ(r[0].Status, 1);
}

TEST(OpsSelection, RejectOverload) {
    auto overloaded = [](int channel) {
        TMeasure m = WithFrequency(440);
        TChannel* channels[] = {&m.Hz, &m.Hx, &m.Hy, &m.Current};
        channels[channel]->Ovld = 1;
        return m;
    };
    OpsStore s({WithFrequency(440), overloaded(0), overloaded(1), overloaded(2), overloaded(3), WithFrequency(9.99f),
                WithFrequency(10), WithFrequency(NAN), WithFrequency(-5), Ignored(overloaded(3))});
    s.store.RejectOverload(s.rows);
    const int expected[] = {0, 1, 1, 1, 1, 1, 0, 1, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s[i].Status, expected[i]) << i;
}

TEST(OpsSelection, FilterLimitsOverKeptReadings) {
    OpsStore s({WithPercents(1, 2, 3, 4, 5, 6), WithPercents(-1, 20, NAN, 4, 5, 6),
                Ignored(WithPercents(100, 100, 100, 100, 100, 100))});
    TFilterLimits limits;
    s.store.GetFilterLimits(limits, s.rows);
    const float mins[] = {-1, 2, 3, 4, 5, 6}, maxs[] = {1, 20, 3, 4, 5, 6};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(limits.Limits[k].Min, mins[k]) << k;
        EXPECT_EQ(limits.Limits[k].Max, maxs[k]) << k;
    }
    OpsStore none({Ignored(WithPercents(1, 1, 1, 1, 1, 1))});
    none.store.GetFilterLimits(limits, none.rows);
    for (auto& range : limits.Limits) {
        EXPECT_EQ(range.Min, 3.4028235e38f);
        EXPECT_EQ(range.Max, -3.4028235e38f);
    }
}

TEST(OpsSelection, ApplyFilterLimitsMarginAndEachField) {
    TFilterLimits limits;
    for (auto& range : limits.Limits) range = {0, 10};
    struct Case {
        float v;
        bool kept;
    } cases[] = {{0, true}, {10, true}, {10.04f, true}, {10.06f, false}, {-0.04f, true}, {-0.06f, false}, {NAN, false}};
    for (const Case& c : cases)
        for (int k = 0; k < 6; ++k) {
            TMeasure m = WithPercents(5, 5, 5, 5, 5, 5);
            m.Percent(k) = c.v;
            OpsStore s({m, Ignored(m)});
            s.store.ApplyFilterLimits(limits, s.rows);
            EXPECT_EQ(s[0].Status, c.kept ? 0 : 1) << c.v << " in field " << k;
            EXPECT_EQ(s[1].Status, 1);
        }
    // A limit that is not a number rejects nothing by itself; a value that is not one is rejected.
    struct LimitCase {
        float min, max, v;
        bool kept;
    } limitCases[] = {{NAN, 10, 5, true}, {0, NAN, 5, true}, {NAN, NAN, 5, true}, {NAN, NAN, NAN, false}};
    for (const LimitCase& c : limitCases) {
        TFilterLimits open;
        for (auto& range : open.Limits) range = {-100, 100};
        open.Limits[4] = {c.min, c.max};
        TMeasure m = WithPercents(5, 5, 5, 5, 5, 5);
        m.HxOp = c.v;
        OpsStore s({m});
        s.store.ApplyFilterLimits(open, s.rows);
        EXPECT_EQ(s[0].Status, c.kept ? 0 : 1) << c.min << ".." << c.max << ": " << c.v;
    }
}

TEST(OpsSelection, UnchangedFilterLimitsKeepEverything) {
    SurveySpec spec;
    spec.Lines = 3;
    spec.StationsPerLine = 30;
    OpsStore s(GenerateReadings(spec));
    TFilterLimits limits;
    s.store.GetFilterLimits(limits, s.rows);
    s.store.ApplyFilterLimits(limits, s.rows);
    for (int i = 0; i < s.Count(); ++i) ASSERT_EQ(s[i].Status, 0) << i;
}

TEST(OpsSelection, ListSeparationsDistinctPairsInOrderFound) {
    OpsStore s({WithSeparation(20), WithSeparation(20), WithSeparation(20, true), WithSeparation(60, false, true),
                WithSeparation(40), WithSeparation(-0.0f), WithSeparation(0.0f), WithSeparation(NAN),
                WithSeparation(NAN)});
    std::vector<float> separations;
    std::vector<int32_t> loops;
    ASSERT_EQ(s.store.ListSeparations(separations, loops, s.rows), 6);
    EXPECT_EQ(separations[0], 20);
    EXPECT_EQ(loops[0], 0);
    EXPECT_EQ(separations[1], 20);
    EXPECT_EQ(loops[1], 1);
    EXPECT_EQ(separations[2], 40);
    EXPECT_EQ(loops[2], 0);
    EXPECT_TRUE(std::signbit(separations[3]));  // -0 and 0 are one separation
    EXPECT_TRUE(std::isnan(separations[4]));    // NaN equals nothing, as in a linear search
    EXPECT_TRUE(std::isnan(separations[5]));
}

TEST(OpsSelection, ListSeparationsHasNoFixedBound) {
    std::vector<TMeasure> readings;
    for (int k = 0; k < 3000; ++k) readings.push_back(WithSeparation(static_cast<float>(k % 1500), k >= 1500));
    readings.push_back(WithSeparation(7));
    OpsStore s(readings);
    std::vector<float> separations;
    std::vector<int32_t> loops;
    ASSERT_EQ(s.store.ListSeparations(separations, loops, s.rows), 3000);
    ASSERT_EQ(separations.size(), 3000u);
    EXPECT_EQ(separations[2999], 1499);
    EXPECT_EQ(loops[2999], 1);
}

TEST(OpsSelection, ChangeNameAllReadingsAtMost23Characters) {
    TMeasure named;
    std::memset(named.Name, 'x', sizeof named.Name);
    OpsStore s({named, Ignored(named)});
    s.store.ChangeName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", s.rows);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(std::string(s[i].Name), "ABCDEFGHIJKLMNOPQRSTUVW");
        EXPECT_EQ(s[i].Name[23], 0);
    }
    s.store.ChangeName("L1", s.rows);
    EXPECT_STREQ(s[1].Name, "L1");
    for (size_t k = 2; k < sizeof named.Name; ++k) EXPECT_EQ(s[1].Name[k], 0) << k;
    s.store.ChangeName("", s.rows);
    EXPECT_STREQ(s[0].Name, "");
    // The name ends at a NUL: what follows it never reaches the field.
    s.store.ChangeName(std::string("AB\0CD", 5), s.rows);
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(s[i].Name, "AB");
        for (size_t k = 2; k < sizeof named.Name; ++k) EXPECT_EQ(s[i].Name[k], 0) << k;
    }
}

// The margin is 0.05 in extended precision: values one float apart around min - 0.05 and
// max + 0.05 fall on the side the exact bound gives them, not the side a float bound would.
TEST(OpsSelection, FilterMarginInExtendedPrecision) {
    // Near 0.05 floats are fine enough to fall between 0.05 and the float nearest it.
    for (float limit : {1.0f, 5.25f, -12.3f, 100.7f, 0.3f, 1000.1f, 0.055f, -0.055f, 0.06f}) {
        const long double low = limit - 0.05L, high = limit + 0.05L;
        const float nearLow = static_cast<float>(low), nearHigh = static_cast<float>(high);
        for (float v : {Down(nearLow), nearLow, Up(nearLow), Down(nearHigh), nearHigh, Up(nearHigh)}) {
            TFilterLimits limits;
            for (auto& range : limits.Limits) range = {-1e6f, 1e6f};
            limits.Limits[3] = {limit, limit};
            TMeasure m = WithPercents(5, 5, 5, v, 5, 5);
            OpsStore s({m});
            s.store.ApplyFilterLimits(limits, s.rows);
            const bool kept = !(low > v) && !(high < v);
            EXPECT_EQ(s[0].Status, kept ? 0 : 1) << "limit " << limit << ", value " << v;
        }
    }
}
