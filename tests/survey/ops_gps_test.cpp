#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/DateTime.h"
#include "survey/ops_fixture.h"

namespace {

TMeasure Fix(float x, float latitude, float longitude) {
    TMeasure m = At(x, 7, 300);
    m.Latitude = latitude;
    m.Longitude = longitude;
    return m;
}

// An independent great-circle distance on the exact degrees, for the size of the result.
double Metres(float lat1, float lon1, float lat2, float lon2) {
    auto degrees = [](float v) {
        const double a = std::fabs(v) / 100.0;
        const double d = std::floor(a);
        return (v < 0 ? -1 : 1) * (d + (a - d) * 100.0 / 60.0);
    };
    const double p1 = degrees(lat1) * M_PI / 180, p2 = degrees(lat2) * M_PI / 180;
    const double dl = (degrees(lon2) - degrees(lon1)) * M_PI / 180;
    const double h = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    return 2 * 6378137.0 * std::asin(std::sqrt(h));
}

}  // namespace

TEST(OpsGps, DistanceFromTheReferenceInHalfMetresUp) {
    // 0.06 minutes of longitude on the equator is 111.32 m.
    OpsStore s({Fix(-5, 0, 0.12f), Fix(100, 0, 0.06f), Fix(3, 0, 0.06f), Fix(9, 0, 0.18f), Ignored(Fix(42, 0, 0.18f))});
    s.store.AdjustXSpacingWithGps(1, s.rows);
    EXPECT_EQ(s[0].XRx, 100 + 111.5f);  // before the reference along the line: still above X0
    EXPECT_EQ(s[1].XRx, 100);
    EXPECT_EQ(s[2].XRx, 100);
    EXPECT_EQ(s[3].XRx, 100 + 223.0f);  // 222.64 m
    EXPECT_EQ(s[4].XRx, 42);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].YRx, 7);
        EXPECT_EQ(s[i].ZRx, 300);
    }
    EXPECT_TRUE(s.host.messages.empty());
}

TEST(OpsGps, RealisticPositionsRoundUpToTheNextHalfMetre) {
    const float lat0 = 4530.0f, lon0 = -7330.0f;
    struct Case {
        float lat, lon;
    } cases[] = {
        {4530.01f, -7330.0f}, {4530.0f, -7330.05f}, {4529.5f, -7331.2f}, {-4530.0f, -7330.0f}, {4531.3f, -7329.9f}};
    for (const Case& c : cases) {
        OpsStore s({Fix(1000, lat0, lon0), Fix(0, c.lat, c.lon)});
        s.store.AdjustXSpacingWithGps(0, s.rows);
        const double step = s[1].XRx - 1000.0;
        EXPECT_EQ(std::fmod(step, 0.5), 0.0) << c.lat << " " << c.lon;
        const double d = Metres(lat0, lon0, c.lat, c.lon);
        // The single-precision steps of the degrees cost up to about a metre at these values.
        EXPECT_NEAR(step, d, 2.0 + d * 2e-7) << c.lat << " " << c.lon;
    }
    // Half a turn of the earth gives half its circumference, not a NaN.
    OpsStore far({Fix(0, 0, 0.06f), Fix(0, 0, 18000.06f)});
    far.store.AdjustXSpacingWithGps(0, far.rows);
    EXPECT_NEAR(far[1].XRx, M_PI * 6378137.0, 10.0);
}

TEST(OpsGps, ReadingsWithoutPositionKeepTheirX) {
    OpsStore s({Fix(0, 4530, -7330), Fix(55, 0, 0), Fix(66, NAN, -7330), Fix(77, 0, -7330.01f)});
    s.store.AdjustXSpacingWithGps(0, s.rows);
    EXPECT_EQ(s[1].XRx, 55);
    EXPECT_EQ(s[2].XRx, 66);
    EXPECT_GT(s[3].XRx, 1000000);  // on the equator, but a position all the same
}

TEST(OpsGps, AReferenceAtLatitudeAndLongitudeZeroIsAPosition) {
    // A reference on the equator at the prime meridian measures from there.
    OpsStore s({Fix(0, 0, 0), Fix(10, 0, 0.06f)});
    s.store.AdjustXSpacingWithGps(0, s.rows);
    EXPECT_EQ(s[0].XRx, 0);
    EXPECT_EQ(s[1].XRx, 111.5f);
    EXPECT_TRUE(s.host.messages.empty());
}

TEST(OpsGps, AReferencePositionThatIsNotANumberStopsBeforeAnyChange) {
    // It would give every reading with a position a NaN X.
    for (const TMeasure& ref : {Fix(5, NAN, -7330), Fix(5, 4530, INFINITY), Fix(5, -INFINITY, 0)}) {
        OpsStore s({Fix(0, 4530, -7330), ref, Fix(10, 4530.1f, -7330)});
        const std::vector<TMeasure> before = s.Snapshot();
        try {
            s.store.AdjustXSpacingWithGps(1, s.rows);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid floating point operation");
        }
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBytes(s[i], before[i])) << i;
    }
}

TEST(OpsGps, AReferenceIndexOutsideTheDataChangesNothing) {
    for (int ref : {-1, 2, 3, 64000}) {
        OpsStore s({Fix(0, 4530, -7330), Fix(10, 4530.1f, -7330)});
        s.store.AdjustXSpacingWithGps(ref, s.rows);
        EXPECT_EQ(s[0].XRx, 0) << ref;
        EXPECT_EQ(s[1].XRx, 10) << ref;
        EXPECT_TRUE(s.host.messages.empty());
    }
}

TEST(OpsGps, InstrumentTime) {
    struct Case {
        int32_t seconds;
        DateTimeParts expected;
    } cases[] = {
        {0, {1990, 1, 1, 0, 0, 0, 0}},           {86399, {1990, 1, 1, 23, 59, 59, 0}},
        {86400, {1990, 1, 2, 0, 0, 0, 0}},       {1000000000, {2021, 9, 9, 1, 46, 40, 0}},
        {INT32_MAX, {2058, 1, 19, 3, 14, 7, 0}},
    };
    for (const Case& c : cases) {
        double value = -1;
        InstrumentTimeToDateTime(c.seconds, value);
        EXPECT_DOUBLE_EQ(value, EncodeDateTime(c.expected)) << c.seconds;
    }
    double value = 0;
    InstrumentTimeToDateTime(0, value);
    EXPECT_EQ(value, 32874.0);
}

namespace {

// The radians of a ddmm.mmmm value in the operation's single-precision steps.
float SingleStepRadians(float v) {
    const float w = static_cast<float>(v * 0.01L);
    const float d = w >= 0 ? std::floor(w) : std::ceil(w);
    const float minutes = w - d;
    const float fraction = static_cast<float>(minutes * 1.6666666666666667L);
    const float degrees = d + fraction;
    const float halfTurns = static_cast<float>(degrees * 3.141592653589793L);
    return static_cast<float>(halfTurns * 0.005555555555555556L);
}

}  // namespace

// Exact X values from the single-precision radians: the same distance in double radians moves X
// by whole metres on realistic positions.
TEST(OpsGps, XFromTheSingleStepRadiansExactly) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> minutes(0, 60), spread(-0.5f, 0.5f);
    for (int round = 0; round < 300; ++round) {
        const float lat0 = static_cast<float>(rng() % 8000 + 100) + (rng() % 2 ? 0.25f : minutes(rng) / 100);
        const float lon0 = -(static_cast<float>(rng() % 17000 + 100) + minutes(rng) / 100);
        const float lat = lat0 + spread(rng), lon = lon0 + spread(rng);
        OpsStore s({Fix(250, lat0, lon0), Fix(0, lat, lon)});
        s.store.AdjustXSpacingWithGps(0, s.rows);

        const long double p1 = SingleStepRadians(lat0), l1 = SingleStepRadians(lon0);
        const long double p2 = SingleStepRadians(lat), l2 = SingleStepRadians(lon);
        const long double a =
            std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p2) * std::cos(p1) * std::pow(std::sin((l2 - l1) / 2), 2);
        const float d = static_cast<float>(6378137 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)));
        ASSERT_EQ(s[1].XRx, static_cast<float>(250 + std::ceil(2.0L * d) / 2))
            << lat0 << " " << lon0 << " / " << lat << " " << lon;
        EXPECT_EQ(s[0].XRx, 250);
    }
}
