#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/engine/Contour.h"

TEST(EngineContour, LevelsFollowTheInterval) {
    struct Case {
        double zmin, zmax, interval;
        double first;
        int bands;
    } cases[] = {
        {0.2, 37.9, 1, 0, 38},  // 0..38
        {-60, 45, 3, -60, 35},  // 45 sits on a level and closes the last band
        {-60, 46, 3, -60, 36}, {0, 10, 1, 0, 10}, {0.5, 10.5, 1, 0, 11}, {5, 5, 2, 4, 1},  // a flat field is one band
        {0, 1000, 1, 0, 64},  // too fine: widened to fit the scale
    };
    for (const Case& c : cases) {
        const ContourLevels lv = ChooseLevels(c.zmin, c.zmax, c.interval, 64);
        EXPECT_LE(lv.Bands, 64) << c.zmin << " " << c.zmax;
        if (c.zmax - c.zmin < 500) {
            EXPECT_DOUBLE_EQ(lv.First, c.first) << c.zmin << " " << c.zmax;
            EXPECT_EQ(lv.Bands, c.bands) << c.zmin << " " << c.zmax;
        }
        EXPECT_LE(lv.First, c.zmin);
        EXPECT_EQ(lv.BandOf(c.zmax), lv.Bands - 1);
        EXPECT_EQ(lv.BandOf(c.zmin), 0);
    }
    const ContourLevels lv = ChooseLevels(0, 10, 1, 64);
    EXPECT_EQ(lv.BandOf(0.999), 0);
    EXPECT_EQ(lv.BandOf(1.0), 1);
    EXPECT_EQ(lv.BandOf(-5), 0);
    EXPECT_EQ(lv.BandOf(9.5), 9);
    EXPECT_EQ(lv.BandOf(10), 9);
    EXPECT_EQ(lv.BandOf(1e9), 9);
    EXPECT_EQ(lv.BandOf(std::nan("")), 0);
    // No interval: a round one is chosen.
    EXPECT_DOUBLE_EQ(ChooseLevels(0, 99, 0, 20).Step, 5.0);
}

TEST(EngineContour, NiceSteps) {
    EXPECT_DOUBLE_EQ(NiceStep(0.7), 1.0);
    EXPECT_DOUBLE_EQ(NiceStep(1.3), 2.0);
    EXPECT_DOUBLE_EQ(NiceStep(3), 5.0);
    EXPECT_DOUBLE_EQ(NiceStep(42), 50.0);
    EXPECT_DOUBLE_EQ(NiceStep(0.012), 0.02);
    EXPECT_DOUBLE_EQ(NiceStep(-1), 1.0);
}

// A 2 x 2 mesh over X 0..10, Y 0..10 with Z = X, drawn on 100 x 100 pixels.
TEST(EngineContour, RasterBandsFollowInterpolatedZ) {
    const float x[] = {0, 10, 0, 10}, y[] = {0, 0, 10, 10}, z[] = {0, 10, 0, 10};
    ContourMesh m;
    m.Rows = 2, m.Cols = 2, m.X = x, m.Y = y, m.Z = z;
    const ContourLevels lv = ChooseLevels(0, 10, 1, 64);
    PixelMap pm{10, 0, 10, 0};
    std::vector<uint8_t> b;
    RasterizeBands(m, lv, pm, 100, 100, b);
    ASSERT_EQ(b.size(), 10000u);
    for (int row : {0, 37, 99}) {
        EXPECT_EQ(b[row * 100 + 5], 0);
        EXPECT_EQ(b[row * 100 + 55], 5);
        EXPECT_EQ(b[row * 100 + 99], 9);
    }
    // Every pixel is covered: the two triangles tile the cell.
    EXPECT_EQ(std::count(b.begin(), b.end(), kNoBand), 0);
    std::vector<uint8_t> lines;
    IsolineMask(b, 100, 100, lines);
    EXPECT_EQ(lines[50 * 100 + 9], 1);  // 9.5 -> 10.5: band 0 to 1
    EXPECT_EQ(lines[50 * 100 + 5], 0);
}

TEST(EngineContour, NullNodesLeaveTheirCellsEmpty) {
    // 3 x 3 nodes 10 apart; the centre node is missing.
    std::vector<float> x, y, z;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const bool centre = r == 1 && c == 1;
            x.push_back(centre ? -999999.0f : c * 10.0f);
            y.push_back(centre ? -999999.0f : r * 10.0f);
            z.push_back(centre ? -999999.0f : 1.0f);
        }
    ContourMesh m;
    m.Rows = 3, m.Cols = 3, m.X = x.data(), m.Y = y.data(), m.Z = z.data();
    double zmin = 0, zmax = 0, x0, x1, y0, y1;
    ASSERT_TRUE(MeshZRange(m, zmin, zmax));
    EXPECT_EQ(zmin, 1.0);
    ASSERT_TRUE(MeshXYRange(m, x0, x1, y0, y1));
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(y1, 20.0);
    const ContourLevels lv = ChooseLevels(0, 2, 1, 64);
    std::vector<uint8_t> b;
    RasterizeBands(m, lv, PixelMap{5, 0, 5, 0}, 100, 100, b);
    EXPECT_EQ(b[48 * 100 + 48], kNoBand);  // next to the missing node
    EXPECT_EQ(b[52 * 100 + 52], kNoBand);
    EXPECT_EQ(b[2 * 100 + 2], 1);  // a corner far from it
    EXPECT_EQ(b[97 * 100 + 97], 1);

    // A mesh of one row has no area; nothing is drawn and nothing breaks.
    m.Rows = 1;
    RasterizeBands(m, lv, PixelMap{5, 0, 5, 0}, 10, 10, b);
    EXPECT_EQ(std::count(b.begin(), b.end(), kNoBand), 100);
}

TEST(EngineContour, FarAwayNodesDoNotOverflow) {
    const float x[] = {-3e38f, 3e38f, -3e38f, 3e38f}, y[] = {0, 0, 1e30f, 1e30f}, z[] = {0, 1, 0, 1};
    ContourMesh m;
    m.Rows = 2, m.Cols = 2, m.X = x, m.Y = y, m.Z = z;
    std::vector<uint8_t> b;
    RasterizeBands(m, ChooseLevels(0, 1, 0.5, 64), PixelMap{1e10, 0, 1e10, 0}, 20, 20, b);
    EXPECT_EQ(b.size(), 400u);
}
