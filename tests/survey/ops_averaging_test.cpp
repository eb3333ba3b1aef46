#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "sim/SurveyGenerator.h"
#include "survey/ops_fixture.h"

namespace {

// The averaging written out step by step as its design gives it (after the tilt correction).
void LiteralAverage(OpsStore& s) {
    s.store.RxTiltCorrection(s.rows);
    const int n = std::min(s.Count(), s.rows.Count());
    TMeasure w;
    int out = 0;
    for (int i = 0; i < n; ++i) {
        const TMeasure& first = s[i];
        if (!s.rows.Kept(i) || first.Status == 1) continue;
        w.Status = first.Status;
        std::memcpy(w.Name, first.Name, sizeof w.Name);
        w.Date = first.Date;
        std::memcpy(reinterpret_cast<char*>(&w) + 40, reinterpret_cast<const char*>(&first) + 40, 72);
        std::memcpy(reinterpret_cast<char*>(&w) + 112, reinterpret_cast<const char*>(&first) + 112, 16);
        w.Hz.Frequency = first.Hz.Frequency;
        w.Hx.Frequency = first.Hx.Frequency;
        w.Hy.Frequency = first.Hy.Frequency;
        w.Current.Frequency = first.Current.Frequency;
        std::memcpy(reinterpret_cast<char*>(&w) + 320, reinterpret_cast<const char*>(&first) + 320, 76);
        float count = 1.0f;
        for (int j = i + 1; j <= 63999 && j < n; ++j) {
            TMeasure& m = s[j];
            if (!s.rows.Kept(j)) continue;
            if (m.Frequency != w.Frequency) continue;
            if (m.XRx == w.XRx && m.YRx == w.YRx && m.Separation == w.Separation && m.LoopV() == w.LoopV()) {
                w.Rho += m.Rho;
                w.PrimaryField += m.PrimaryField;
                w.HzIp += m.HzIp;
                w.HxIp += m.HxIp;
                w.HyIp += m.HyIp;
                w.HzOp += m.HzOp;
                w.HxOp += m.HxOp;
                w.HyOp += m.HyOp;
                count += 1.0f;
                m.Status = 1;
            } else {
                break;
            }
        }
        w.Rho /= count;
        w.PrimaryField /= count;
        for (int k = 0; k < 6; ++k) w.Percent(k) /= count;
        s[out].AssignFrom(w);
        ++out;
    }
    s.store.Measures[out].reset();
}

TMeasure Reading(int frequency, float x, float hzIp, float y = 0) {
    TMeasure m = At(x, y);
    m.Frequency = static_cast<uint16_t>(frequency);
    m.Current.Frequency = static_cast<float>(frequency) + 0.01f;
    m.Separation = 50;
    m.HzIp = hzIp;
    m.HzOp = hzIp / 2;
    m.Rho = 100 + hzIp;
    m.PrimaryField = 1000;
    return m;
}

}  // namespace

TEST(OpsAveraging, HasRxTiltLooksAtKeptReadingsOnly) {
    TMeasure tilted = Reading(110, 0, 1);
    tilted.YRTilt = 0.01f;
    OpsStore s({Reading(110, 0, 1), Ignored(tilted)});
    EXPECT_FALSE(s.store.HasRxTilt(s.rows));
    s.rows.SetKept(1, true);
    EXPECT_TRUE(s.store.HasRxTilt(s.rows));
}

TEST(OpsAveraging, TwoSeriesAtOneStationBecomeOne) {
    SurveySpec spec;
    spec.Lines = 1;
    spec.StationsPerLine = 1;
    std::vector<TMeasure> series = GenerateReadings(spec);
    for (auto& m : series) m.XRTilt = m.YRTilt = 0;
    std::vector<TMeasure> readings = series;
    for (auto m : series) {
        m.HzIp += 2;
        m.HyOp -= 4;
        m.Rho += 10;
        readings.push_back(m);
    }
    OpsStore s(readings);
    s.store.AverageSameSpacing(s.rows);
    ASSERT_EQ(s.Count(), 10);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(s[k].Frequency, series[static_cast<size_t>(k)].Frequency);
        EXPECT_EQ(s[k].Status, 0);
        EXPECT_FLOAT_EQ(s[k].HzIp, series[static_cast<size_t>(k)].HzIp + 1);
        EXPECT_FLOAT_EQ(s[k].HyOp, series[static_cast<size_t>(k)].HyOp - 2);
        EXPECT_FLOAT_EQ(s[k].Rho, series[static_cast<size_t>(k)].Rho + 5);
    }
}

TEST(OpsAveraging, GroupsAndTheirEnds) {
    struct Case {
        const char* what;
        std::vector<TMeasure> readings;
        std::vector<float> hzIp;  // of the result, in order
    } cases[] = {
        {"A B A: the second A is a group of its own",
         {Reading(110, 0, 1), Reading(110, 10, 2), Reading(110, 0, 3)},
         {1, 2, 3}},
        {"interleaved frequencies do not end a group",
         {Reading(110, 0, 1), Reading(220, 0, 10), Reading(110, 0, 3), Reading(220, 0, 20)},
         {2, 15}},
        {"an ignored repeat is neither merged nor kept",
         {Reading(110, 0, 1), Ignored(Reading(110, 0, 100)), Reading(110, 0, 3)},
         {2}},
        {"another frequency at another station does not end a group",
         {Reading(110, 0, 1), Reading(220, 10, 7), Reading(110, 0, 5)},
         {3, 7}},
        {"another Y ends it", {Reading(110, 0, 1), Reading(110, 0, 2, 5), Reading(110, 0, 3)}, {1, 2, 3}},
        {"nothing kept", {Ignored(Reading(110, 0, 1))}, {}},
    };
    for (const Case& c : cases) {
        OpsStore s(c.readings);
        s.store.AverageSameSpacing(s.rows);
        ASSERT_EQ(s.Count(), static_cast<int>(c.hzIp.size())) << c.what;
        for (size_t k = 0; k < c.hzIp.size(); ++k) {
            EXPECT_FLOAT_EQ(s[static_cast<int>(k)].HzIp, c.hzIp[k]) << c.what << " #" << k;
            EXPECT_EQ(s[static_cast<int>(k)].Status, 0) << c.what;
        }
    }
}

TEST(OpsAveraging, LoopAndSeparationSplitGroups) {
    TMeasure vertical = Reading(110, 0, 3);
    vertical.ReadingFlags = 0x04;
    TMeasure farther = Reading(110, 0, 5);
    farther.Separation = 100;
    OpsStore s({Reading(110, 0, 1), vertical, farther});
    s.store.AverageSameSpacing(s.rows);
    EXPECT_EQ(s.Count(), 3);
}

TEST(OpsAveraging, RawChannelsAndTiltsAreCleared) {
    TMeasure m = Reading(440, 0, 1);
    m.Hz.Ovld = 1;
    m.Hz.Amp = 12;
    m.Hx.Ip = 3;
    m.Current.Q = 4;
    m.XTTilt = 0.2f;
    m.YTTilt = -0.2f;
    m.XRTilt = 0.1f;
    m.Hx.Frequency = 440.5f;
    m.SoundingSize = 10;
    m.Latitude = 4530;
    std::memcpy(m.Reserved320, "sounding", 8);
    OpsStore s({m});
    s.store.AverageSameSpacing(s.rows);
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s[0].Hz.Ovld, 0);
    EXPECT_EQ(s[0].Hz.Amp, 0);
    EXPECT_EQ(s[0].Hx.Ip, 0);
    EXPECT_EQ(s[0].Current.Q, 0);
    EXPECT_EQ(s[0].XTTilt, 0);
    EXPECT_EQ(s[0].YTTilt, 0);
    EXPECT_EQ(s[0].XRTilt, 0);
    EXPECT_EQ(s[0].Hx.Frequency, 440.5f);
    EXPECT_EQ(s[0].Current.Frequency, m.Current.Frequency);
    EXPECT_EQ(s[0].SoundingSize, 10);
    EXPECT_EQ(s[0].Latitude, 4530);
    EXPECT_EQ(std::memcmp(s[0].Reserved320, "sounding", 8), 0);
    // The receiver tilt was taken out of the percentages first: (HxIp, HyIp, HzIp) = (0, 0, 1)
    // turned by 0.1 rad about X.
    EXPECT_NEAR(s[0].HzIp, std::cos(0.1), 1e-6);
    EXPECT_NEAR(s[0].HyIp, -std::sin(0.1), 1e-6);
}

TEST(OpsAveraging, MatchesTheLiteralScanOnRandomSurveys) {
    std::mt19937 rng(3);
    const float xs[] = {0, 10, -0.0f, NAN};
    for (int round = 0; round < 60; ++round) {
        std::vector<TMeasure> readings;
        const int n = 1 + static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) {
            TMeasure m = Reading(110 << (rng() % 3), xs[rng() % 4], static_cast<float>(rng() % 1000) / 7.0f,
                                 rng() % 6 == 0 ? 5.0f : 0.0f);
            if (rng() % 8 == 0) m.Separation = 100;
            if (rng() % 8 == 0) m.ReadingFlags = 0x04;
            if (rng() % 6 == 0) m.Status = 1;
            if (rng() % 20 == 0) m.XRTilt = 0.05f;
            m.Date = i;
            readings.push_back(m);
        }
        OpsStore ours(readings), literal(readings);
        // Status out of step with the row list, as the operation may find it.
        for (int i = 0; i < n; ++i)
            if (rng() % 15 == 0) {
                ours[i].Status = literal[i].Status = 1;
            }
        ours.store.AverageSameSpacing(ours.rows);
        LiteralAverage(literal);
        ASSERT_EQ(ours.Count(), literal.Count()) << round;
        for (int i = 0; i < kMaxMeasures && (ours.store.Measures[i] || literal.store.Measures[i]); ++i) {
            ASSERT_TRUE(ours.store.Measures[i] && literal.store.Measures[i]) << round << "/" << i;
            ASSERT_TRUE(SameBytes(ours[i], literal[i])) << round << "/" << i;
        }
    }
}
