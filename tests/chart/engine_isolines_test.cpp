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

// The ends of the lines that strokes make: a stroke's end that another stroke of its level goes
// on from is no end, nor is a closed stroke's.
std::vector<IsolinePoint> LineEnds(const std::vector<Isoline>& lines) {
    std::vector<IsolinePoint> ends;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Isoline& l = lines[i];
        if (Same(l.Points.front(), l.Points.back())) continue;
        for (const IsolinePoint e : {l.Points.front(), l.Points.back()}) {
            bool joined = false;
            for (size_t j = 0; j < lines.size() && !joined; ++j)
                joined = j != i && lines[j].Level == l.Level &&
                         (Same(e, lines[j].Points.front()) || Same(e, lines[j].Points.back()));
            if (!joined) ends.push_back(e);
        }
    }
    return ends;
}

// Of a line drawn in stretches, each stretch as long as the least or longer is a stroke of the pen
// through its points, whatever the stretches before and after; a line without flags is drawn whole.
TEST(EngineIsolines, DrawnStretchesAreStrokesOfThePen) {
    TracedLine line;
    line.Level = 3;
    for (int i = 0; i <= 20; ++i) line.Points.push_back({static_cast<double>(i), 5.0 + (i % 2) * 0.1});
    IsolineOptions opt;
    opt.Pen = 1.5;
    opt.Tolerance = 0.5;
    const struct {
        const char* drawn;                               // a flag per point
        std::vector<std::pair<double, double>> strokes;  // from X to X
    } cases[] = {
        {"111111111111111111111", {{0, 20}}},
        {"000000000000000000000", {}},
        {"111100000111111000011", {{0, 3}, {9, 14}, {19, 20}}},
        {"010000000000000000000", {}},  // a single point is no stretch
        {"110000011100000000000", {{0, 1}, {7, 9}}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<uint8_t>> drawn(1);
        for (const char* f = c.drawn; *f; ++f) drawn[0].push_back(*f == '1');
        const std::vector<Isoline> strokes = StrokeLines({line}, opt, &drawn, 1.0);
        ASSERT_EQ(strokes.size(), c.strokes.size()) << c.drawn;
        for (size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_EQ(strokes[i].Level, 3);
            EXPECT_DOUBLE_EQ(strokes[i].Width, 1.5);
            EXPECT_DOUBLE_EQ(strokes[i].Points.front().X, c.strokes[i].first) << c.drawn;
            EXPECT_DOUBLE_EQ(strokes[i].Points.back().X, c.strokes[i].second) << c.drawn;
            // Simplified: the zigzag of a tenth of a pixel is gone.
            EXPECT_EQ(strokes[i].Points.size(), 2u) << c.drawn;
        }
    }
    // Stretches shorter than the least are left out.
    std::vector<std::vector<uint8_t>> drawn(1, std::vector<uint8_t>(21, 0));
    drawn[0][4] = drawn[0][5] = 1;
    EXPECT_TRUE(StrokeLines({line}, opt, &drawn, 1.5).empty());
    EXPECT_EQ(StrokeLines({line}, opt, &drawn, 1.0).size(), 1u);
    EXPECT_EQ(StrokeLines({line}, opt).size(), 1u);
}

// At saddles the branches of a level pass close by one another: each stays whole, ending only on
// the mesh's edge, however close they come.
TEST(EngineIsolines, LinesStayWholeAtSaddles) {
    const Grid g(9, 9, [](double x, double y) { return (x - 4.5) * (y - 4.5) + 0.1; });
    IsolineOptions opt;
    opt.Pen = 2;
    const ContourLevels lv = ChooseLevels(-20.25, 20.25, 5, 64);
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), lv, Scaled(2), opt);
    ASSERT_FALSE(lines.empty());
    const std::vector<IsolinePoint> ends = LineEnds(lines);
    for (const IsolinePoint& e : ends)
        EXPECT_TRUE(std::fabs(e.X) < 1e-9 || std::fabs(e.X - 16) < 1e-9 || std::fabs(e.Y) < 1e-9 ||
                    std::fabs(e.Y - 16) < 1e-9)
            << e.X << " " << e.Y;
    // Z runs from -15.65 to 20.35: one branch of the levels 15 and 20 (round the corner at 0, 0),
    // two of each level from -15 to 10, each with two ends on the edge.
    EXPECT_EQ(ends.size(), 28u);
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

// A mesh of three rows with some 20 cells to a pixel column, stretched over a picture: its band
// fill as a page fills it and its isolines (traced with opt, a pen one pixel wide) at that
// picture's size.
namespace {
struct Dense {
    static constexpr int kCols = 4001, kWidth = 200, kHeight = 40;
    std::vector<uint8_t> Bands;
    std::vector<Isoline> Lines;
    Dense(const Grid& g, const ContourLevels& lv, IsolineOptions opt) {
        const PixelMap map{static_cast<double>(kWidth) / (kCols - 1), 0, kHeight / 2.0, 0};
        RasterizeBands(g.Mesh(), lv, map, kWidth, kHeight, Bands, RasterPath::Columns);
        opt.Pen = 1;
        opt.Width = kWidth, opt.Height = kHeight;
        Lines = TraceIsolines(g.Mesh(), lv, map, opt);
    }
};
}  // namespace

// A mesh with many cells to a pixel column is traced from its rows sampled at the columns'
// centres, as the band fill samples it: every line runs where the colours change, never through
// the middle of a band that the fill shows whole.
TEST(EngineIsolines, DenseMeshesFollowTheBandFill) {
    const Grid g(3, Dense::kCols, [](double x, double y) {
        // A slope across the mesh, with noise from one node to the next.
        const auto k = static_cast<uint32_t>(x);
        return x / 400 + y + (((k * 2654435761u) >> 9) % 1000) / 1000.0 * 0.6;
    });
    const Dense d(g, ChooseLevels(0, 13, 1, 64), IsolineOptions{});
    const int width = Dense::kWidth, height = Dense::kHeight;
    const std::vector<uint8_t>& bands = d.Bands;
    const std::vector<Isoline>& lines = d.Lines;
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

// A page zoomed in on a long mesh traces the cells it shows and no others: its strokes stay on the
// picture (and a pen's width around it), as many as the picture holds, and still cross it whole.
TEST(EngineIsolines, AZoomedPictureTracesWhatItShows) {
    const int cols = 20001;
    const Grid g(3, cols, [](double x, double y) { return std::sin(x / 3) * 5 + y; });
    const int width = 400, height = 100;
    // 40 cells across the picture, from column 10000 on.
    const double scale = width / 40.0;
    const PixelMap map{scale, -10000 * scale, height / 2.0, 0};
    IsolineOptions opt;
    opt.Pen = 2;
    opt.Width = width, opt.Height = height;
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), ChooseLevels(-5, 7, 1, 64), map, opt);
    ASSERT_FALSE(lines.empty());
    size_t points = 0;
    for (const Isoline& l : lines)
        for (const IsolinePoint& p : l.Points) {
            ++points;
            EXPECT_TRUE(p.X >= -3 - 1e-9 && p.X <= width + 3 + 1e-9 && p.Y >= -3 - 1e-9 && p.Y <= height + 3 + 1e-9)
                << p.X << " " << p.Y;
        }
    EXPECT_LT(points, 2000u);
    for (const IsolinePoint& e : LineEnds(lines))
        EXPECT_TRUE(e.X < 1 || e.X > width - 1 || std::fabs(e.Y) < 1e-6 || std::fabs(e.Y - height) < 1e-6)
            << e.X << " " << e.Y;
}

// A node far outside the picture (3e37 pixels away) still bounds the cells beside it: their lines
// end at the picture's edge, with no point out there and no overflow on the way.
TEST(EngineIsolines, ANodeFarOutsideThePictureStaysOutOfIt) {
    Grid g(3, 4, [](double x, double y) { return x + y; });
    g.X[6] = 3e37f;
    IsolineOptions opt;
    opt.Pen = 1;
    opt.Width = 100, opt.Height = 60;
    const std::vector<Isoline> lines = TraceIsolines(g.Mesh(), ChooseLevels(0, 5, 1, 64), Scaled(30), opt);
    ASSERT_FALSE(lines.empty());
    for (const Isoline& l : lines)
        for (const IsolinePoint& p : l.Points) EXPECT_TRUE(std::fabs(p.X) < 200 && std::fabs(p.Y) < 200);
}

// A dense mesh with a run of nodes without data: the lines go round the hole the band fill leaves,
// never across it.
TEST(EngineIsolines, ADenseMeshDrawsNoLineAcrossAHole) {
    const Grid g(
        3, Dense::kCols, [](double x, double y) { return x / 100 + y * 3; },
        [](int r, int c) { return r == 1 && c >= 1800 && c <= 2200; });
    const Dense d(g, ChooseLevels(0, 46, 1, 64), IsolineOptions{});
    const int width = Dense::kWidth, height = Dense::kHeight;
    const std::vector<uint8_t>& bands = d.Bands;
    const std::vector<Isoline>& lines = d.Lines;
    ASSERT_FALSE(lines.empty());
    int inside = 0;
    for (const Isoline& l : lines)
        for (size_t k = 0; k + 1 < l.Points.size(); ++k)
            for (int t = 0; t <= 10; ++t) {
                const double x = l.Points[k].X + (l.Points[k + 1].X - l.Points[k].X) * t / 10;
                const double y = l.Points[k].Y + (l.Points[k + 1].Y - l.Points[k].Y) * t / 10;
                const int px = std::clamp(static_cast<int>(x), 0, width - 1);
                const int py = std::clamp(static_cast<int>(y), 0, height - 1);
                // A pixel of the hole and its neighbours without data: the middle of the hole.
                bool none = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = std::clamp(px + dx, 0, width - 1), qy = std::clamp(py + dy, 0, height - 1);
                        none = none && bands[static_cast<size_t>(qy) * width + qx] == kNoBand;
                    }
                inside += none;
            }
    EXPECT_EQ(inside, 0);
}
