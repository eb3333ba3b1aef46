// The isolines of a printed section, traced as lines over the mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "chart/engine/Isolines.h"

namespace {

// A rows x cols mesh on the unit grid (node c of row r at X = c, Y = r), Z from a function;
// nodes for which null answers true have no data.
struct Grid {
    int Rows, Cols;
    std::vector<float> X, Y, Z;
    Grid(int rows, int cols, const std::function<double(double, double)>& z,
         const std::function<bool(int, int)>& null = nullptr)
        : Rows(rows), Cols(cols) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const bool none = null && null(r, c);
                X.push_back(none ? -999999.0f : static_cast<float>(c));
                Y.push_back(none ? -999999.0f : static_cast<float>(r));
                Z.push_back(none ? -999999.0f : static_cast<float>(z(c, r)));
            }
    }
    ContourMesh Mesh() const {
        ContourMesh m;
        m.Rows = Rows, m.Cols = Cols, m.X = X.data(), m.Y = Y.data(), m.Z = Z.data();
        return m;
    }
};

// `scale` pixels to a unit of the grid.
PixelMap Scaled(double scale) { return PixelMap{scale, 0, scale, 0}; }

double SegmentDistance(IsolinePoint a, IsolinePoint b, IsolinePoint p) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

// The least distance between two strokes, their points sampled every tenth of a pixel.
double Distance(const Isoline& a, const Isoline& b) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < a.Points.size(); ++i) {
        const IsolinePoint p = a.Points[i], q = a.Points[i + 1];
        const int n = std::max(1, static_cast<int>(std::hypot(q.X - p.X, q.Y - p.Y) * 10));
        for (int k = 0; k <= n; ++k) {
            const IsolinePoint s{p.X + (q.X - p.X) * k / n, p.Y + (q.Y - p.Y) * k / n};
            for (size_t j = 0; j + 1 < b.Points.size(); ++j)
                best = std::min(best, SegmentDistance(b.Points[j], b.Points[j + 1], s));
        }
    }
    return best;
}

bool Same(IsolinePoint a, IsolinePoint b) { return std::hypot(a.X - b.X, a.Y - b.Y) < 1e-6; }

}  // namespace

// Z = X across a 5 x 6 grid, levels at 1, 2, 3 and 4: four straight lines down the mesh, each
// one stroke of two points, as wide as the pen where the levels lie well apart.
TEST(EngineIsolines, LevelsCrossTheMeshAsJoinedStraightLines) {
    const Grid g(5, 6, [](double x, double) { return x; });
    IsolineOptions opt;
    opt.Pen = 2;
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), ChooseLevels(0, 5, 1, 64), Scaled(10), opt);
    ASSERT_EQ(lines.size(), 4u);
    std::vector<int> levels;
    for (const Isoline& l : lines) {
        levels.push_back(l.Level);
        EXPECT_DOUBLE_EQ(l.Width, 2);
        ASSERT_EQ(l.Points.size(), 2u) << l.Level;
        for (const IsolinePoint& p : l.Points) EXPECT_NEAR(p.X, l.Level * 10, 1e-9);
        EXPECT_NEAR(std::fabs(l.Points[0].Y - l.Points[1].Y), 40, 1e-9);
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4}));
}

// Where the levels crowd, a line is no wider than a third of their spacing (in steps of the
// square root of two below the pen); closer than three half-pixels, none is drawn.
TEST(EngineIsolines, CrowdedLevelsThinTheirLinesDownToNone) {
    struct Case {
        double slope;  // Z per unit of X: the levels lie 10 / slope pixels apart
        bool drawn;
    } cases[] = {{0.5, true}, {1, true}, {2, true}, {3, true}, {5, true}, {7, false}};
    for (const Case& k : cases) {
        const Grid g(3, 8, [&](double x, double) { return x * k.slope; });
        IsolineOptions opt;
        opt.Pen = 4;
        opt.MinPen = 0.5;
        const ContourLevels lv = ChooseLevels(0, 7 * k.slope, 1, 64);
        const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), lv, Scaled(10), opt);
        EXPECT_EQ(!lines.empty(), k.drawn) << k.slope;
        const double room = 10 / k.slope / 3;
        for (const Isoline& l : lines) {
            EXPECT_LE(l.Width, std::min(opt.Pen, room) + 1e-9) << k.slope;
            EXPECT_GT(l.Width, std::min(opt.Pen, room) / std::sqrt(2.0) - 1e-9) << k.slope;
        }
    }
}

// At a saddle the two branches of a level pass within a pixel or two of each other: the one
// traced later gives way there, so that every two strokes keep their half widths and the gap
// apart, but for strokes that go on from one another. Most of the lines stay.
TEST(EngineIsolines, BranchesAtASaddleKeepApart) {
    const Grid g(9, 9, [](double x, double y) { return (x - 4.5) * (y - 4.5); });
    IsolineOptions opt;
    opt.Pen = 2;
    opt.Gap = 1;
    opt.SpacingShare = 1;  // one width throughout
    const ContourLevels lv = ChooseLevels(-20.25, 20.25, 10, 64);
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), lv, Scaled(2), opt);
    double length = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t k = 0; k + 1 < lines[i].Points.size(); ++k)
            length += std::hypot(lines[i].Points[k + 1].X - lines[i].Points[k].X,
                                 lines[i].Points[k + 1].Y - lines[i].Points[k].Y);
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const Isoline &a = lines[i], &b = lines[j];
            if (Same(a.Points.front(), b.Points.back()) || Same(a.Points.back(), b.Points.front()) ||
                Same(a.Points.front(), b.Points.front()) || Same(a.Points.back(), b.Points.back()))
                continue;
            EXPECT_GE(Distance(a, b), (a.Width + b.Width) / 2 + opt.Gap - 0.5) << i << " " << j;
        }
    }
    // The level 0 alone runs some 2 x 16 pixels down the middle and across.
    EXPECT_GT(length, 30);
}

// A bump's level closes on itself: one stroke, ending where it starts, whole.
TEST(EngineIsolines, ALoopClosesWhole) {
    const Grid g(7, 7, [](double x, double y) { return 10 - std::hypot(x - 3, y - 3); });
    IsolineOptions opt;
    opt.Pen = 2;
    const ContourLevels lv = ChooseLevels(5, 10, 8, 64);  // levels at 0, 8 and 16: only 8 crosses
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), lv, Scaled(20), opt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Same(lines[0].Points.front(), lines[0].Points.back()));
    EXPECT_GT(lines[0].Points.size(), 4u);
}

// A missing node leaves its cells to the triangles of their other corners, as the band fill
// does: lines run through those and never across the hole around the node.
TEST(EngineIsolines, MissingNodesLeaveAHoleWithoutLines) {
    const Grid g(
        3, 3, [](double x, double) { return 2 * x + 0.5; }, [](int r, int c) { return r == 1 && c == 1; });
    IsolineOptions opt;
    opt.Pen = 1;
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), ChooseLevels(0.5, 4.5, 1, 64), Scaled(10), opt);
    ASSERT_FALSE(lines.empty());
    int levels = 0;
    for (const Isoline& l : lines) {
        levels |= 1 << l.Level;
        for (const IsolinePoint& p : l.Points)
            EXPECT_GE(std::fabs(p.X / 10 - 1) + std::fabs(p.Y / 10 - 1), 1 - 1e-9) << p.X << " " << p.Y;
    }
    EXPECT_EQ(levels, (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4));
}

// A mesh with many cells to a pixel column is traced from its rows sampled at the columns'
// centres, as the band fill samples it: every line runs where the colours change, never through
// the middle of a band that the fill shows whole.
TEST(EngineIsolines, DenseMeshesFollowTheBandFill) {
    const int cols = 4001, width = 200, height = 40;
    const Grid g(3, cols, [](double x, double y) {
        // A slope across the mesh, with noise from one node to the next.
        const auto k = static_cast<uint32_t>(x);
        return x / 400 + y + (((k * 2654435761u) >> 9) % 1000) / 1000.0 * 0.6;
    });
    const PixelMap map{static_cast<double>(width) / (cols - 1), 0, height / 2.0, 0};
    const ContourLevels lv = ChooseLevels(0, 13, 1, 64);
    std::vector<uint8_t> bands;
    RasterizeBands(g.Mesh(), lv, map, width, height, bands);
    IsolineOptions opt;
    opt.Pen = 1;
    opt.MinPen = 0.1;
    opt.Columns = width;
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), lv, map, opt);
    ASSERT_FALSE(lines.empty());
    int points = 0, astray = 0;
    for (const Isoline& l : lines)
        for (const IsolinePoint& p : l.Points) {
            // On the mesh's first and last rows: above and below the raster's pixel centres.
            if (p.Y < 1 || p.Y > height - 1) continue;
            // Both sides of the level within a pixel and a half.
            bool below = false, above = false;
            for (int y = static_cast<int>(p.Y - 1.5); y <= static_cast<int>(p.Y + 1.5); ++y)
                for (int x = static_cast<int>(p.X - 1.5); x <= static_cast<int>(p.X + 1.5); ++x) {
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    const uint8_t b = bands[static_cast<size_t>(y) * width + x];
                    if (b == kNoBand) continue;
                    below |= b < l.Level;
                    above |= b >= l.Level;
                }
            ++points;
            astray += !(below && above);
        }
    EXPECT_GT(points, 20);
    EXPECT_EQ(astray, 0) << "of " << points;
}
