#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "survey/ops_fixture.h"

namespace {

// One sounding at X: a reading per frequency, with the given primary in-phase values; the other
// five percentages are 1, so after the correction they show the gain applied.
std::vector<TMeasure> Station(float x, std::vector<float> frequencies, std::vector<float> primary, int32_t size,
                              bool vertical = false) {
    std::vector<TMeasure> out;
    for (size_t k = 0; k < frequencies.size(); ++k) {
        TMeasure m = At(x, 0);
        m.Current.Frequency = frequencies[k];
        m.ReadingFlags = vertical ? 0x04 : 0;
        m.SoundingSize = size;
        for (int p = 0; p < 6; ++p) m.Percent(p) = 1;
        (vertical ? m.HyIp : m.HzIp) = primary[k];
        out.push_back(m);
    }
    return out;
}

std::vector<TMeasure> Join(std::initializer_list<std::vector<TMeasure>> parts) {
    std::vector<TMeasure> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The gain applied to a reading, read from one of its non-primary percentages.
float GainOf(const TMeasure& m) { return m.HxIp; }

bool LiteralHasSameSpacing(OpsStore& s) {
    const int n = std::min(s.Count(), s.rows.Count());
    for (int i = 0; i < n; ++i) {
        if (!s.rows.Kept(i)) continue;
        for (int j = i + 1; j < n; ++j)
            if (s.rows.Kept(j) && s[j].Current.Frequency == s[i].Current.Frequency && s[j].XRx == s[i].XRx &&
                s[j].YRx == s[i].YRx)
                return true;
    }
    return false;
}

// The walk as it stands, in double precision, with only the choice left open made as ours (a reading reached by a
// step back is corrected only when its row is kept). False when it runs past `cap` steps: the
// walk as written then never ends.
bool LiteralTxRx(OpsStore& s, float f, float b, long cap) {
    const int n = std::min(s.Count(), s.rows.Count());
    double g = -1;
    float sx = -100000000.0f, sy = -100000000.0f;
    auto primary = [](TMeasure& m) -> float& { return m.LoopV() ? m.HyIp : m.HzIp; };
    long steps = 0;
    for (int i = 0; i < 64000 && i < n; ++i) {
        if (++steps > cap) return false;
        if (!s.rows.Kept(i)) continue;
        const long double freq = s[i].Current.Frequency;
        if (!(freq - 10 > f || freq + 10 < f) && (s[i].XRx != sx || s[i].YRx != sy)) {
            g = -1;
            sx = sy = 0;
            const float p = primary(s[i]);
            if (p > -99) {
                g = 100.0 / (p + 100.0 - b);
                sx = s[i].XRx;
                sy = s[i].YRx;
                i = std::max(i - (s[i].SoundingSize - 1), 0);
                if (!s.rows.Kept(i)) continue;
            }
        }
        TMeasure& m = s[i];
        if (m.XRx == sx && m.YRx == sy && g > 0) {
            float& pr = primary(m);
            for (int k = 0; k < 6; ++k)
                if (&m.Percent(k) != &pr) m.Percent(k) = static_cast<float>(g * m.Percent(k));
            pr = static_cast<float>(b + g * (pr + 100.0 - b) - 100.0);
        }
    }
    return true;
}

}  // namespace

TEST(OpsTxRx, WhereTheOriginalWalkEndsOursGivesTheSameReadings) {
    // Stations at distinct positions with one reading at f each, soundings of 1 to 5 readings in
    // any frequency order, sounding sizes right or wrong (never below 1), some rows ignored, some
    // references too low for a gain.
    std::mt19937 rng(17);
    const float frequencies[] = {110, 220, 440, 880, 1760};
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<TMeasure> readings;
        const int stations = 1 + static_cast<int>(rng() % 8);
        for (int st = 0; st < stations; ++st) {
            const int size = 1 + static_cast<int>(rng() % 5);
            const int reference = static_cast<int>(rng() % static_cast<unsigned>(size));
            const int32_t stored = rng() % 3 == 0 ? 1 + static_cast<int32_t>(rng() % 8) : size;
            for (int k = 0; k < size; ++k) {
                TMeasure m = At(10.0f + static_cast<float>(st) * 25, rng() % 4 == 0 ? 100.0f : 0.0f);
                m.Current.Frequency = k == reference ? 440.0f + static_cast<float>(rng() % 19) - 9
                                                     : frequencies[rng() % 5 == 0 ? 0 : 3 + rng() % 2];
                m.ReadingFlags = st % 2 ? 0x04 : 0;
                m.SoundingSize = stored;
                for (int p = 0; p < 6; ++p) m.Percent(p) = static_cast<float>(rng() % 200) / 4 - 20;
                if (k == reference && rng() % 6 == 0)
                    (m.LoopV() ? m.HyIp : m.HzIp) = -99.0f - static_cast<float>(rng() % 3);
                if (rng() % 7 == 0) m.Status = 1;
                readings.push_back(m);
            }
        }
        OpsStore ours(readings), literal(readings);
        if (!LiteralTxRx(literal, 440, 12.5f, 100L * static_cast<long>(readings.size()) + 100)) continue;
        ++compared;
        ours.store.TxRxDistanceCorrection(ours.rows, 440, 12.5f);
        for (int i = 0; i < ours.Count(); ++i) ASSERT_TRUE(SameBytes(ours[i], literal[i])) << round << "/" << i;
    }
    EXPECT_GT(compared, 200) << compared;
}

TEST(OpsTxRx, WorkedExampleHorizontalLoop) {
    OpsStore s(Join({Station(0, {110, 220, 440}, {10, 20, 25}, 3), Station(25, {110, 220, 440}, {0, 0, 0}, 3)}));
    EXPECT_EQ(s.store.TxRxDistanceCorrection(s.rows, 440, 0), 0);
    EXPECT_EQ(s[0].HzIp, -12);
    EXPECT_EQ(s[1].HzIp, -4);
    EXPECT_EQ(s[2].HzIp, 0);  // the reference becomes exactly the true in-phase
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(s[i].HxIp, 0.8f);
        EXPECT_FLOAT_EQ(s[i].HyIp, 0.8f);
        EXPECT_FLOAT_EQ(s[i].HzOp, 0.8f);
        EXPECT_FLOAT_EQ(s[i].HxOp, 0.8f);
        EXPECT_FLOAT_EQ(s[i].HyOp, 0.8f);
    }
    // The second station has its own gain: 100 / (0 + 100 - 0).
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(s[i].HzIp, 0);
        EXPECT_EQ(GainOf(s[i]), 1);
    }
    EXPECT_TRUE(s.host.messages.empty());
}

// The gain and the corrected values in double: the reference lands on b exactly, never a few
// millionths beside it (-34.4 with b = 0 gave -7.6e-6 in single precision, written "-0.00"; the
// plain formula in double still misses by 1.4e-14 for -35.41).
TEST(OpsTxRx, TheReferenceBecomesExactlyTheTrueInPhase) {
    struct Case {
        float reference, other, b;
    } cases[] = {{-34.4f, 10, 0}, {-31.6f, -60, 0},      {-35.41f, 10, 0},    {-33.75f, 10, 0},
                 {25, 10, 0},     {-34.4f, 3.3f, 12.5f}, {7.77f, -50, -3.3f}, {3e38f, 1e38f, -1e38f}};
    for (const Case& c : cases) {
        OpsStore s(Station(0, {110, 440}, {c.other, c.reference}, 2));
        EXPECT_EQ(s.store.TxRxDistanceCorrection(s.rows, 440, c.b), 0);
        EXPECT_EQ(s[1].HzIp, c.b) << c.reference;
        EXPECT_EQ(std::signbit(s[1].HzIp), std::signbit(c.b)) << c.reference;
        const long double g = 100.0L / (c.reference + 100.0L - c.b);
        EXPECT_EQ(s[0].HzIp, static_cast<float>(c.b + g * (c.other + 100.0L - c.b) - 100.0L)) << c.reference;
        for (int i = 0; i < 2; ++i) EXPECT_EQ(GainOf(s[i]), static_cast<float>(g)) << c.reference;
    }
}

TEST(OpsTxRx, VerticalLoopUsesHy) {
    OpsStore s(Station(0, {110, 220, 440}, {10, 20, 25}, 3, true));
    s.store.TxRxDistanceCorrection(s.rows, 440, 0);
    EXPECT_EQ(s[0].HyIp, -12);
    EXPECT_EQ(s[2].HyIp, 0);
    EXPECT_FLOAT_EQ(s[0].HzIp, 0.8f);
}

TEST(OpsTxRx, ReferenceWindow) {
    struct Case {
        float frequency;
        bool reference;
    } cases[] = {{449.9f, true},  {430.1f, true},  {450, true}, {430, true},
                 {450.1f, false}, {429.9f, false}, {NAN, false}};
    for (const Case& c : cases) {
        OpsStore s(Station(0, {110, c.frequency}, {10, 25}, 2));
        s.store.TxRxDistanceCorrection(s.rows, 440, 0);
        EXPECT_EQ(GainOf(s[0]), c.reference ? 0.8f : 1.0f) << c.frequency;
    }
}

TEST(OpsTxRx, RepeatedPositionContinuesTheStation) {
    OpsStore s(Join({Station(0, {110, 440}, {10, 25}, 2), Station(0, {110, 440}, {10, 50}, 2)}));
    s.store.TxRxDistanceCorrection(s.rows, 440, 0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(GainOf(s[i]), 0.8f) << i;
    EXPECT_FLOAT_EQ(s[3].HzIp, 0.8f * 150 - 100);
}

TEST(OpsTxRx, ReferenceAtOrBelowMinus99GivesNoGain) {
    // The remembered position becomes 0, 0: a station there that follows starts nothing either.
    OpsStore s(Join({Station(5, {110, 440}, {10, -99}, 2), Station(0, {110, 440}, {10, 25}, 2),
                     Station(7, {110, 440}, {10, 25}, 2)}));
    EXPECT_EQ(s.store.TxRxDistanceCorrection(s.rows, 440, 0), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GainOf(s[i]), 1) << i;
    EXPECT_FLOAT_EQ(GainOf(s[4]), 0.8f);
    EXPECT_FLOAT_EQ(GainOf(s[5]), 0.8f);
}

TEST(OpsTxRx, TrueInPhaseWithoutPositiveGainLeavesTheStationAndReports) {
    // b = P + 100 would divide by zero; beyond it the gain is negative.
    for (float b : {125.0f, 130.0f, NAN}) {
        OpsStore s(Join({Station(0, {110, 440}, {10, 25}, 2), Station(10, {110, 440}, {10, 50}, 2)}));
        const std::vector<TMeasure> before = s.Snapshot();
        const int skipped = s.store.TxRxDistanceCorrection(s.rows, 440, b);
        EXPECT_TRUE(SameBytes(s[0], before[0])) << b;
        EXPECT_TRUE(SameBytes(s[1], before[1])) << b;
        if (std::isnan(b)) {
            EXPECT_EQ(skipped, 2);
        } else {
            EXPECT_EQ(skipped, 1) << b;
            EXPECT_FLOAT_EQ(GainOf(s[2]), 100.0f / (150.0f - b)) << b;  // the second station is sound
        }
        ASSERT_EQ(s.host.messages.size(), 1u) << b;
        EXPECT_EQ(s.host.messages[0].Text,
                  std::to_string(skipped) +
                      " station(s) not corrected: the true In phase must be below the In phase of their reference "
                      "reading + 100");
        EXPECT_EQ(s.host.messages[0].Caption, "Warning");
        for (int i = 0; i < s.Count(); ++i) EXPECT_TRUE(std::isfinite(s[i].HzIp)) << i;
    }
}

TEST(OpsTxRx, AZeroGainIsReportedToo) {
    // An infinite P + 100 - b gives a gain of 0: the station stays as it is and is reported like
    // one whose gain is negative.
    struct Case {
        float primary, b;
    } cases[] = {{INFINITY, 0}};
    for (const Case& c : cases) {
        OpsStore s(Join({Station(0, {110, 440}, {10, c.primary}, 2), Station(10, {110, 440}, {10, 25}, 2)}));
        const std::vector<TMeasure> before = s.Snapshot();
        EXPECT_EQ(s.store.TxRxDistanceCorrection(s.rows, 440, c.b), 1) << c.primary;
        EXPECT_TRUE(SameBytes(s[0], before[0])) << c.primary;
        EXPECT_TRUE(SameBytes(s[1], before[1])) << c.primary;
        EXPECT_FLOAT_EQ(GainOf(s[2]), 100.0f / (125.0f - c.b)) << c.primary;
        EXPECT_EQ(s.host.messages.size(), 1u) << c.primary;
    }
}

TEST(OpsTxRx, AnySoundingSizeEndsAndCorrectsEachReadingOnce) {
    // The reference is the last reading of each three-reading station; the stored sounding size
    // may be wrong in either direction.
    struct Case {
        int32_t size;
        bool readingsBeforeReferenceCorrected;
    } cases[] = {{3, true},  {6, true},  {100, true}, {INT_MAX, true}, {2, false},
                 {1, false}, {0, false}, {-5, false}, {INT_MIN, false}};
    for (const Case& c : cases) {
        std::vector<TMeasure> readings;
        for (int k = 0; k < 5; ++k) {
            const auto station = Station(static_cast<float>(k * 10), {110, 220, 440}, {10, 20, 25}, c.size);
            readings.insert(readings.end(), station.begin(), station.end());
        }
        OpsStore s(readings);
        s.store.TxRxDistanceCorrection(s.rows, 440, 0);
        for (int i = 0; i < s.Count(); ++i) {
            const bool reference = i % 3 == 2;
            const bool corrected = reference || (c.size == 2 && i % 3 == 1) || c.readingsBeforeReferenceCorrected;
            EXPECT_FLOAT_EQ(GainOf(s[i]), corrected ? 0.8f : 1.0f) << "size " << c.size << " reading " << i;
        }
    }
}

TEST(OpsTxRx, ReferenceFirstInItsSoundingReachesBackIntoThePreviousStationHarmlessly) {
    OpsStore s(Join({Station(0, {440, 880, 1760}, {25, 1, 1}, 3), Station(10, {440, 880, 1760}, {50, 1, 1}, 3)}));
    s.store.TxRxDistanceCorrection(s.rows, 440, 0);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(GainOf(s[i]), 0.8f) << i;
    for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(GainOf(s[i]), 100.0f / 150.0f) << i;
}

TEST(OpsTxRx, IgnoredReadingsAreNeverCorrected) {
    // The first reading reached after the step back is ignored too; so is an ignored reference.
    std::vector<TMeasure> readings =
        Join({Station(0, {110, 220, 440}, {10, 20, 25}, 3), Station(10, {110, 220, 440}, {10, 20, 25}, 3)});
    readings[0].Status = 1;
    readings[5].Status = 1;
    OpsStore s(readings);
    s.store.TxRxDistanceCorrection(s.rows, 440, 0);
    EXPECT_EQ(GainOf(s[0]), 1);
    EXPECT_FLOAT_EQ(GainOf(s[1]), 0.8f);
    EXPECT_FLOAT_EQ(GainOf(s[2]), 0.8f);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(GainOf(s[i]), 1) << i;
}

TEST(OpsTxRx, HasSameSpacing) {
    TMeasure a = At(10, 20);
    a.Current.Frequency = 440;
    TMeasure otherFrequency = a, otherX = a, negativeZero = At(-0.0f, 20), nanX = At(NAN, 20);
    otherFrequency.Current.Frequency = 440.01f;
    otherX.XRx = 10.0001f;
    TMeasure zero = At(0, 20);
    zero.Current.Frequency = negativeZero.Current.Frequency = nanX.Current.Frequency = 440;
    struct Case {
        const char* what;
        std::vector<TMeasure> readings;
        bool same;
    } cases[] = {
        {"twice the same", {a, otherFrequency, a}, true},
        {"one of them ignored", {a, Ignored(a)}, false},
        {"frequency differs", {a, otherFrequency}, false},
        {"X differs", {a, otherX}, false},
        {"-0 equals 0", {zero, negativeZero}, true},
        {"NaN equals nothing", {nanX, nanX}, false},
        {"one reading", {a}, false},
    };
    for (const Case& c : cases) {
        OpsStore s(c.readings);
        EXPECT_EQ(s.store.HasSameSpacing(s.rows), c.same) << c.what;
    }
    std::mt19937 rng(9);
    const float values[] = {0, -0.0f, 10, NAN};
    for (int round = 0; round < 200; ++round) {
        std::vector<TMeasure> readings;
        const int n = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            TMeasure m = At(values[rng() % 4], values[rng() % 4]);
            m.Current.Frequency = values[rng() % 4] + 110;
            m.Status = rng() % 3 == 0;
            readings.push_back(m);
        }
        OpsStore s(readings);
        ASSERT_EQ(s.store.HasSameSpacing(s.rows), LiteralHasSameSpacing(s)) << round;
    }
}
