#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "survey/ops_fixture.h"

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

TMeasure Percents(float hxIp, float hyIp, float hzIp, float hxOp, float hyOp, float hzOp, float xTilt, float yTilt) {
    TMeasure m;
    m.HxIp = hxIp;
    m.HyIp = hyIp;
    m.HzIp = hzIp;
    m.HxOp = hxOp;
    m.HyOp = hyOp;
    m.HzOp = hzOp;
    m.XRTilt = xTilt;
    m.YRTilt = yTilt;
    return m;
}

}  // namespace

TEST(OpsMatrix, RotationsAndTheirProduct) {
    const float a = 0.3f, b = -0.7f;
    TMatrix rx, ry, m;
    RotationX(a, rx);
    RotationY(b, ry);
    MatrixProduct(m, rx, ry);
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const double expected[16] = {cb,       0,  sb,       0,  //
                                 sa * sb,  ca, -sa * cb, 0,  //
                                 -ca * sb, sa, ca * cb,  0,  //
                                 0,        0,  0,        1};
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m[k], expected[k], 1e-7) << k;
    EXPECT_EQ(rx[5], static_cast<float>(std::cos(0.3L)));
    EXPECT_EQ(rx[6], static_cast<float>(-std::sin(0.3L)));
    EXPECT_EQ(ry[8], static_cast<float>(-std::sin(-0.7L)));
    // The product may be written over one of its factors.
    MatrixProduct(rx, rx, ry);
    EXPECT_EQ(rx, m);
}

TEST(OpsMatrix, TransformPointDividesByWUnlessZero) {
    TMatrix m{};
    m[0] = m[5] = m[10] = 1;
    m[3] = 4;  // translation in x
    struct Case {
        float w;
        TPoint expected;
    } cases[] = {{1, {5, 2, 3}}, {2, {2.5f, 1, 1.5f}}, {0, {5, 2, 3}}};
    for (const Case& c : cases) {
        m[15] = c.w;
        TPoint p{1, 2, 3};
        TransformPoint(p, p, m);
        EXPECT_EQ(p, c.expected) << c.w;
    }
}

TEST(OpsCorrections, RxTiltTable) {
    struct Case {
        float xTilt, yTilt;
        TPoint expected;  // (HxIp, HyIp, HzIp) from (1, 2, 3)
    } cases[] = {
        {0, 0, {1, 2, 3}},
        {kHalfPi, 0, {1, -3, 2}},
        {0, kHalfPi, {3, 2, -1}},
        {-kHalfPi, 0, {1, 3, -2}},
    };
    for (const Case& c : cases) {
        OpsStore s(
            {Percents(1, 2, 3, 1, 2, 3, c.xTilt, c.yTilt), Ignored(Percents(1, 2, 3, 1, 2, 3, c.xTilt, c.yTilt))});
        s[0].XTTilt = 0.5f;
        s[0].Hz.Ip = 9;
        s.store.RxTiltCorrection(s.rows);
        EXPECT_NEAR(s[0].HxIp, c.expected[0], 1e-6) << c.xTilt << "," << c.yTilt;
        EXPECT_NEAR(s[0].HyIp, c.expected[1], 1e-6);
        EXPECT_NEAR(s[0].HzIp, c.expected[2], 1e-6);
        EXPECT_NEAR(s[0].HxOp, c.expected[0], 1e-6);
        EXPECT_NEAR(s[0].HyOp, c.expected[1], 1e-6);
        EXPECT_NEAR(s[0].HzOp, c.expected[2], 1e-6);
        EXPECT_EQ(s[0].XRTilt, 0);
        EXPECT_EQ(s[0].YRTilt, 0);
        EXPECT_EQ(s[0].XTTilt, 0.5f);
        EXPECT_EQ(s[0].Hz.Ip, 9);
        EXPECT_EQ(s[1].HyIp, 2);  // ignored: untouched
        EXPECT_EQ(s[1].XRTilt, c.xTilt);
        // A second run changes nothing.
        const TMeasure once = s[0];
        s.store.RxTiltCorrection(s.rows);
        EXPECT_TRUE(SameBytes(once, s[0]));
    }
}

TEST(OpsCorrections, RxTiltWithBothTiltsAndZeroTiltsIsExact) {
    OpsStore s({Percents(0.1f, -7.25f, 33.3f, 1e-3f, 5, -2, 0, 0)});
    const TMeasure before = s[0];
    s.store.RxTiltCorrection(s.rows);
    EXPECT_TRUE(SameBytes(before, s[0]));
    // Rotating keeps the length of the vector.
    OpsStore t({Percents(1, 2, 3, 0, 0, 0, 0.2f, -0.4f)});
    t.store.RxTiltCorrection(t.rows);
    EXPECT_NEAR(std::hypot(t[0].HxIp, t[0].HyIp, t[0].HzIp), std::sqrt(14.0), 1e-5);
}

TEST(OpsCorrections, PhaseCorrection) {
    struct Case {
        double mrad;
        float ip, op;
    } cases[] = {{0, 1, 0},
                 {1000 * std::numbers::pi / 2, 0, -1},
                 {-1000 * std::numbers::pi / 2, 0, 1},
                 {1000 * std::numbers::pi, -1, 0}};
    for (const Case& c : cases) {
        TMeasure m;
        for (int k = 0; k < 3; ++k) m.InPhase(k) = 1;
        OpsStore s({m, Ignored(m)});
        s.store.PhaseCorrection(s.rows, c.mrad);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(s[0].InPhase(k), c.ip, 1e-6) << c.mrad;
            EXPECT_NEAR(s[0].OutOfPhase(k), c.op, 1e-6) << c.mrad;
        }
        EXPECT_EQ(s[1].HzIp, 1);
        EXPECT_EQ(s[1].HzOp, 0);
    }
}

TEST(OpsCorrections, PhaseZeroIsExactAndPlusThenMinusReturns) {
    TMeasure m;
    const float values[6] = {12.5f, -3.25f, 0.1f, 7, -0.003f, 44};
    for (int k = 0; k < 6; ++k) m.Percent(k) = values[k];
    OpsStore s({m});
    s.store.PhaseCorrection(s.rows, 0);
    EXPECT_TRUE(SameBytes(m, s[0]));
    s.store.PhaseCorrection(s.rows, 37.5);
    EXPECT_NE(s[0].HzIp, values[0]);
    s.store.PhaseCorrection(s.rows, -37.5);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[0].Percent(k), values[k], 1e-5) << k;
    // Each pair turns on its own: Ip and Op of one component mix, components do not.
    OpsStore t({m});
    t.store.PhaseCorrection(t.rows, 100);
    const float c = static_cast<float>(std::cos(0.1)), sn = static_cast<float>(std::sin(0.1));
    EXPECT_NEAR(t[0].HxIp, c * values[1] + sn * values[4], 1e-5);
    EXPECT_NEAR(t[0].HxOp, c * values[4] - sn * values[1], 1e-5);
}

TEST(OpsCorrections, RxTiltEqualsTheGeneralMatrixRoutinesBitForBit) {
    std::mt19937 rng(21);
    const float specials[] = {0.0f, -0.0f, 1e-30f, -kHalfPi, 3.0f, NAN, INFINITY};
    std::uniform_real_distribution<float> angle(-0.5f, 0.5f), value(-50, 50);
    for (int round = 0; round < 3000; ++round) {
        const float a = rng() % 5 == 0 ? specials[rng() % std::size(specials)] : angle(rng);
        const float b = rng() % 5 == 0 ? specials[rng() % std::size(specials)] : angle(rng);
        float p[6];
        for (float& v : p) v = rng() % 4 == 0 ? (rng() % 2 ? 0.0f : -0.0f) : value(rng);
        OpsStore s({Percents(p[0], p[1], p[2], p[3], p[4], p[5], a, b)});
        s.store.RxTiltCorrection(s.rows);

        TMatrix rx, ry, m;
        RotationX(a, rx);
        RotationY(b, ry);
        MatrixProduct(m, rx, ry);
        TPoint ip{p[0], p[1], p[2]}, op{p[3], p[4], p[5]};
        TransformPoint(ip, ip, m);
        TransformPoint(op, op, m);
        const float expected[6] = {ip[0], ip[1], ip[2], op[0], op[1], op[2]};
        const float actual[6] = {s[0].HxIp, s[0].HyIp, s[0].HzIp, s[0].HxOp, s[0].HyOp, s[0].HzOp};
        for (int k = 0; k < 6; ++k) {
            // Bit for bit, zero signs included; a NaN is a NaN whatever its sign bit.
            if (std::isnan(expected[k])) {
                ASSERT_TRUE(std::isnan(actual[k])) << "tilts " << a << ", " << b << " #" << k;
            } else {
                ASSERT_EQ(std::memcmp(&expected[k], &actual[k], sizeof(float)), 0)
                    << "tilts " << a << ", " << b << " #" << k;
            }
        }
    }
}

// The cosine and sine are rounded to single precision once, before any reading is turned.
TEST(OpsCorrections, PhaseTurnsWithSinglePrecisionCosineAndSine) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> angle(-3200, 3200);
    std::uniform_real_distribution<float> value(-100, 100);
    for (int round = 0; round < 200; ++round) {
        const double mrad = angle(rng);
        TMeasure m;
        for (int k = 0; k < 6; ++k) m.Percent(k) = value(rng);
        OpsStore s({m});
        s.store.PhaseCorrection(s.rows, mrad);
        const long double c = static_cast<float>(std::cos(mrad * 0.001L));
        const long double sn = static_cast<float>(std::sin(mrad * 0.001L));
        for (int k = 0; k < 3; ++k) {
            const long double ip = m.InPhase(k), op = m.OutOfPhase(k);
            ASSERT_EQ(s[0].InPhase(k), static_cast<float>(c * ip + sn * op)) << mrad << " #" << k;
            ASSERT_EQ(s[0].OutOfPhase(k), static_cast<float>(c * op - sn * ip)) << mrad << " #" << k;
        }
    }
}
