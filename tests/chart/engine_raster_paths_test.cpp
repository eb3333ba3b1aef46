// The two ways of filling the bands, and the plain per-pixel evaluation they both stand for,
// draw the same picture: where they differ, a band edge moved by at most one pixel, and the
// isolines stay where they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "chart/engine/Contour.h"
#include "link/Dravik.h"
#include "survey/RowList.h"

namespace {

// Every pixel centre tested against every triangle with barycentric weights: slow, plain, and
// what the pictures were drawn by before the engine filled spans.
std::vector<uint8_t> PerPixel(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), kNoBand);
    struct V {
        double x, y, z;
    };
    auto tri = [&](V a, V b, V c) {
        const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0 || !std::isfinite(area)) return;
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({a.x, b.x, c.x}) - 0.5)));
        const int x1 = std::min(w - 1, static_cast<int>(std::floor(std::max({a.x, b.x, c.x}) - 0.5)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({a.y, b.y, c.y}) - 0.5)));
        const int y1 = std::min(h - 1, static_cast<int>(std::floor(std::max({a.y, b.y, c.y}) - 0.5)));
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                const double cx = px + 0.5, cy = py + 0.5;
                const double wa = ((b.x - cx) * (c.y - cy) - (b.y - cy) * (c.x - cx)) / area;
                const double wb = ((c.x - cx) * (a.y - cy) - (c.y - cy) * (a.x - cx)) / area;
                const double wc = 1 - wa - wb;
                if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
                out[static_cast<size_t>(py) * w + px] = static_cast<uint8_t>(lv.BandOf(wa * a.z + wb * b.z + wc * c.z));
            }
    };
    auto v = [&](int i) { return V{map.AX * m.X[i] + map.BX, map.AY * m.Y[i] + map.BY, m.Z[i]}; };
    for (int r = 0; r + 1 < m.Rows; ++r)
        for (int c = 0; c + 1 < m.Cols; ++c) {
            const int i00 = r * m.Cols + c, i01 = i00 + 1, i10 = i00 + m.Cols, i11 = i10 + 1;
            const bool n00 = m.IsNull(i00), n01 = m.IsNull(i01), n10 = m.IsNull(i10), n11 = m.IsNull(i11);
            if (!n00 && !n01 && !n11) tri(v(i00), v(i01), v(i11));
            if (!n00 && !n11 && !n10) tri(v(i00), v(i11), v(i10));
            if (n00 && !n01 && !n11 && !n10) tri(v(i01), v(i11), v(i10));
            if (n11 && !n00 && !n01 && !n10) tri(v(i00), v(i01), v(i10));
        }
    return out;
}

bool Near(const std::vector<uint8_t>& img, int w, int h, int x, int y, uint8_t value) {
    for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx)
            if (img[static_cast<size_t>(yy) * w + xx] == value) return true;
    return false;
}

// Pixels where a and b differ by more than an edge moved one pixel: each one's value must show
// in the other picture within one pixel (no band, kNoBand, counts as a value too).
int EdgeFaults(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, std::string& where) {
    int faults = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (a[i] == b[i] || (Near(b, w, h, x, y, a[i]) && Near(a, w, h, x, y, b[i]))) continue;
            if (faults++ == 0)
                where = "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(a[i]) + " vs " +
                        std::to_string(b[i]);
        }
    return faults;
}

// Isoline pixels of one picture with none of the other's within one pixel.
int LineFaults(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
    std::vector<uint8_t> la, lb;
    IsolineMask(a, w, h, la);
    IsolineMask(b, w, h, lb);
    int faults = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (la[i] && !Near(lb, w, h, x, y, 1)) ++faults;
            if (lb[i] && !Near(la, w, h, x, y, 1)) ++faults;
        }
    return faults;
}

// A reading as the section builder places it: its subset (frequency), midpoint, negated
// pseudo-depth and value.
struct Reading {
    int S;
    float M, Y, Z;
};

// A grid as the section builder fills it: one row per frequency, cols columns over the
// readings' midpoint range, each reading at the column nearest its midpoint, the gaps between
// them filled (X and Z in equal steps, Y repeated), the leading gap with the first reading, the
// trailing one with the last. Levels at the given interval over the readings' values.
struct SectionGrid {
    int Rows, Cols;
    std::vector<float> X, Y, Z;
    ContourLevels Levels;

    SectionGrid(int rows, int cols, const std::vector<Reading>& readings, double interval) : Rows(rows), Cols(cols) {
        const size_t n = static_cast<size_t>(rows) * cols;
        X.assign(n, -999999.0f), Y.assign(n, -999999.0f), Z.assign(n, -999999.0f);
        float lo = 1e30f, hi = -1e30f, zmin = 1e30f, zmax = -1e30f;
        for (const Reading& r : readings) lo = std::min(lo, r.M), hi = std::max(hi, r.M);
        const double range = static_cast<double>(hi) - lo;
        for (const Reading& r : readings) {
            const int p = static_cast<int>((static_cast<double>(r.M) - lo) / range * (cols - 1) + 0.5);
            X[At(r.S, p)] = r.M, Y[At(r.S, p)] = r.Y, Z[At(r.S, p)] = r.Z;
            zmin = std::min(zmin, r.Z), zmax = std::max(zmax, r.Z);
        }
        for (int s = 0; s < rows; ++s) Fill(s);
        Levels = ChooseLevels(zmin, zmax, interval, 64);
    }
    size_t At(int s, int p) const { return static_cast<size_t>(s) * Cols + p; }
    void Fill(int s) {
        int j = 0;
        while (j < Cols && X[At(s, j)] <= -999998.0f) ++j;
        if (j == Cols) return;
        for (int p = 0; p < j; ++p) X[At(s, p)] = X[At(s, j)], Y[At(s, p)] = Y[At(s, j)], Z[At(s, p)] = Z[At(s, j)];
        for (int p = j; p < Cols; ++p) {
            if (X[At(s, p)] > -999998.0f) continue;
            int k = p + 1;
            while (k < Cols && X[At(s, k)] <= -999998.0f) ++k;
            if (k == Cols) {
                for (int l = p; l < Cols; ++l)
                    X[At(s, l)] = X[At(s, l - 1)], Y[At(s, l)] = Y[At(s, l - 1)], Z[At(s, l)] = Z[At(s, l - 1)];
                return;
            }
            const float n = static_cast<float>(k - p + 1);
            const float dx = (X[At(s, k)] - X[At(s, p - 1)]) / n, dz = (Z[At(s, k)] - Z[At(s, p - 1)]) / n;
            for (int l = p; l < k; ++l)
                X[At(s, l)] = X[At(s, l - 1)] + dx, Z[At(s, l)] = Z[At(s, l - 1)] + dz, Y[At(s, l)] = Y[At(s, l - 1)];
            p = k;
        }
    }
    ContourMesh Mesh() const {
        ContourMesh m;
        m.Rows = Rows, m.Cols = Cols, m.X = X.data(), m.Y = Y.data(), m.Z = Z.data();
        return m;
    }
};

// Readings at stations 25 m apart from 100 m on, rows frequencies deep, with a smooth field and
// noise as large as a band: some frequencies miss some stations, one starts late, one has no
// reading at all.
std::vector<Reading> Stations(int rows, int stations, uint32_t seed) {
    std::vector<Reading> out;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    for (int s = 0; s < rows; ++s) {
        if (s == rows - 2) continue;  // a frequency with no reading
        for (int k = 0; k < stations; ++k) {
            if (s == 3 && k < stations / 5) continue;  // starts late
            if ((k * 7 + s * 3) % 11 == 0) continue;   // missed here and there
            const float m = 100.0f + k * 25.0f;
            const float y = -(4.7f + 0.69f * s + 0.01f * jitter(rng));
            const float z =
                20 + 15 * std::sin(m / 300.0f + s * 0.4f) + 6 * std::cos(m / 47.0f) * s / rows + jitter(rng);
            out.push_back({s, m, y, z});
        }
    }
    return out;
}

// The sample survey's readings of one field, as the section commands take them.
std::vector<Reading> SampleReadings(float TMeasure::*field, int& rows) {
    TDravik store;
    std::ifstream in(ZELMO_SOURCE_DIR "/samples/sample.zel", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    store.FileStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    store.LoadFromStream();
    VectorRowList kept(store.Count());
    std::vector<Reading> out;
    rows = 0;
    store.ForEachKept(kept, [&](int i) {
        const int s = store.FrequencyIndexOf(i);
        if (s < 0) return;
        rows = std::max(rows, s + 1);
        out.push_back(
            {s, store.GetMidPoint(i), -store.PseudoDepth(i), store.Measures[static_cast<size_t>(i)].get()->*field});
    });
    return out;
}

// The contour interval the section commands choose: 1 for a range below 50, 2 up to 99, ...
double SectionInterval(const std::vector<Reading>& readings) {
    float zmin = 1e8f, zmax = -1e8f;
    for (const Reading& r : readings) zmin = std::min(zmin, r.Z), zmax = std::max(zmax, r.Z);
    const double top = std::trunc(static_cast<double>(zmax) + 1), bottom = std::trunc(zmin);
    return std::trunc(top - bottom) / 50 + 1;
}

// The pixel map of a plot w x h over X x0..x1 and Y y0..y1, the first Y at the top as in a
// section; inverted X when asked.
PixelMap SectionMap(int w, int h, double x0, double x1, double y0, double y1, bool invertX) {
    PixelMap pm;
    pm.AX = w / (x1 - x0), pm.BX = -x0 * pm.AX;
    if (invertX) pm.AX = -pm.AX, pm.BX = w - pm.BX;
    pm.AY = -h / (y1 - y0), pm.BY = y1 * h / (y1 - y0);
    return pm;
}

struct Drawn {
    std::vector<uint8_t> Bands;
    int Resampled = 0;
};

Drawn Draw(const ContourMesh& m, const ContourLevels& lv, const PixelMap& pm, int w, int h, RasterPath path) {
    Drawn d;
    d.Resampled = RasterizeBands(m, lv, pm, w, h, d.Bands, path);
    return d;
}

}  // namespace

// Sections of the sample survey's size (fewer cells than pixels at 900 x 560, more at the plot
// sizes of a 640 x 420 and a 540 x 360 window), of 64000 readings (about 70 cells to a pixel
// column) and of 3000 and 10000 readings with a reading every ten columns of each row, noisy
// from one to the next (the plot of an 881 x 601 window): whole, zoomed and with the X axis
// inverted, and the chart tests' small meshes. The spans, the resampling and the per-pixel
// evaluation agree to a band edge.
TEST(EngineRasterPaths, AgreeToABandEdge) {
    int sampleRows = 0;
    const std::vector<Reading> hzIp = SampleReadings(&TMeasure::HzIp, sampleRows);
    const std::vector<Reading> hzOp = SampleReadings(&TMeasure::HzOp, sampleRows);
    ASSERT_EQ(sampleRows, 10);
    ASSERT_EQ(hzIp.size(), 800u);
    const int sampleCols = static_cast<int>(hzIp.size());
    const SectionGrid grids[] = {
        {10, 800, Stations(10, 80, 7), 1},
        {10, 64000, Stations(10, 320, 7), 1},
        {10, 8000, Stations(10, 160, 7), 1},
        {10, 3000, Stations(10, 300, 7), 1},
        {10, 10000, Stations(10, 1000, 7), 1},
        {sampleRows, sampleCols, hzIp, SectionInterval(hzIp)},
        {sampleRows, sampleCols, hzOp, SectionInterval(hzOp)},
    };
    struct Case {
        const char* name;
        int grid, w, h;
        double from, to;  // the part of the line shown, as fractions
        bool invertX;
        int resampledStrips;  // by the automatic choice: every strip of a dense grid but the
                              // ones whose columns lean: the leading gaps of the row that
                              // starts late and of the first row, which misses the first station
    } cases[] = {
        {"sample size", 0, 900, 560, 0, 1, false, 0},
        {"64000", 1, 920, 560, 0, 1, false, 6},
        {"64000 inverted", 1, 920, 560, 0, 1, true, 6},
        {"64000 zoomed", 1, 920, 560, 0.40, 0.41, false, 0},
        {"8000 on a narrow plot", 2, 300, 200, 0, 1, false, 6},
        {"3000 noisy", 3, 787, 542, 0, 1, false, 6},
        {"10000 noisy", 4, 787, 542, 0, 1, false, 5},
        {"sample in-phase 640 x 420", 5, 581, 384, 0, 1, false, 9},
        {"sample out-of-phase 640 x 420", 6, 581, 384, 0, 1, false, 9},
        {"sample in-phase 540 x 360", 5, 481, 324, 0, 1, false, 9},
        {"sample out-of-phase 540 x 360", 6, 481, 324, 0, 1, false, 9},
    };
    for (const Case& k : cases) {
        const SectionGrid& g = grids[k.grid];
        const ContourMesh m = g.Mesh();
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        ASSERT_TRUE(MeshXYRange(m, x0, x1, y0, y1));
        const double span = x1 - x0, pad = (y1 - y0) * 0.02;
        const PixelMap pm = SectionMap(k.w, k.h, x0 + k.from * span, x0 + k.to * span, y0 - pad, y1 + pad, k.invertX);
        const std::vector<uint8_t> ref = PerPixel(m, g.Levels, pm, k.w, k.h);
        const Drawn tri = Draw(m, g.Levels, pm, k.w, k.h, RasterPath::Triangles);
        const Drawn res = Draw(m, g.Levels, pm, k.w, k.h, RasterPath::Resampled);
        const Drawn aut = Draw(m, g.Levels, pm, k.w, k.h, RasterPath::Auto);
        EXPECT_EQ(aut.Resampled, k.resampledStrips) << k.name;
        for (const Drawn* d : {&tri, &aut}) {
            std::string where;
            EXPECT_EQ(EdgeFaults(ref, d->Bands, k.w, k.h, where), 0) << k.name << " " << where;
            EXPECT_EQ(LineFaults(ref, d->Bands, k.w, k.h), 0) << k.name;
        }
        // Forced where cells are wide too, the resampling still keeps to the edges.
        std::string where;
        EXPECT_EQ(EdgeFaults(ref, res.Bands, k.w, k.h, where), 0) << k.name << " resampled " << where;
        // The picture has bands, empty space (the row without readings) and many edges.
        const auto count = [&](uint8_t v) { return std::count(ref.begin(), ref.end(), v); };
        EXPECT_GT(count(kNoBand), 0) << k.name;
        EXPECT_LT(count(kNoBand), static_cast<long>(ref.size() / 2)) << k.name;
    }

    // The chart tests' small meshes: two triangles over the plot, a missing centre node.
    const float x2[] = {0, 10, 0, 10}, y2[] = {0, 0, 10, 10}, z2[] = {0, 10.5f, 3, 7};
    std::vector<float> x3, y3, z3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const bool centre = r == 1 && c == 1;
            x3.push_back(centre ? -999999.0f : c * 10.0f);
            y3.push_back(centre ? -999999.0f : r * 10.0f + c);
            z3.push_back(centre ? -999999.0f : static_cast<float>(r * 3 + c * 2));
        }
    struct Small {
        int rows, cols;
        const float *x, *y, *z;
        PixelMap pm;
    } smalls[] = {{2, 2, x2, y2, z2, PixelMap{39.7, 3, -29.1, 297}},
                  {3, 3, x3.data(), y3.data(), z3.data(), {5, 0, 5, 0}}};
    for (const Small& s : smalls) {
        ContourMesh m;
        m.Rows = s.rows, m.Cols = s.cols, m.X = s.x, m.Y = s.y, m.Z = s.z;
        const ContourLevels lv = ChooseLevels(0, 10.5, 1, 64);
        const std::vector<uint8_t> ref = PerPixel(m, lv, s.pm, 400, 300);
        const Drawn d = Draw(m, lv, s.pm, 400, 300, RasterPath::Auto);
        EXPECT_EQ(d.Resampled, 0);
        std::string where;
        EXPECT_EQ(EdgeFaults(ref, d.Bands, 400, 300, where), 0) << s.rows << "x" << s.cols << " " << where;
        EXPECT_EQ(LineFaults(ref, d.Bands, 400, 300), 0) << s.rows << "x" << s.cols;
    }
}

// The fault that the tolerance is there to catch: a picture whose band edges moved by two
// pixels does not pass for the same picture.
TEST(EngineRasterPaths, TwoPixelsOffIsAFault) {
    // Z rises by 0.1 a pixel: adding 0.1 moves every band edge one pixel, 0.2 two.
    const float x[] = {0, 10, 0, 10}, y[] = {0, 0, 10, 10};
    auto draw = [&](float dz) {
        const float z[] = {dz, 10 + dz, dz, 10 + dz};
        ContourMesh m;
        m.Rows = 2, m.Cols = 2, m.X = x, m.Y = y, m.Z = z;
        std::vector<uint8_t> b;
        RasterizeBands(m, ChooseLevels(0, 9.9, 1, 64), PixelMap{10, 0, 10, 0}, 100, 100, b);
        return b;
    };
    const std::vector<uint8_t> a = draw(0);
    std::string where;
    EXPECT_EQ(EdgeFaults(a, draw(0.1f), 100, 100, where), 0) << where;
    EXPECT_EQ(LineFaults(a, draw(0.1f), 100, 100), 0);
    EXPECT_GT(EdgeFaults(a, draw(0.2f), 100, 100, where), 0);
    EXPECT_GT(LineFaults(a, draw(0.2f), 100, 100), 0);
}

namespace {

// A dense mesh: rows 50 pixels apart, ten columns to a pixel, Z rising along the rows by one
// band every ten pixels, and the map that draws it one data unit to a pixel.
struct DenseMesh {
    int Rows, Cols;
    std::vector<float> X, Y, Z;
    ContourLevels Levels = ChooseLevels(0, 30, 1, 64);
    PixelMap Map{1, 0, 1, 0};

    DenseMesh(int rows, int cols) : Rows(rows), Cols(cols) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                X.push_back(c * 0.1f);
                Y.push_back(r * 50.0f);
                Z.push_back(c * 0.01f);
            }
    }
    size_t At(int r, int c) const { return static_cast<size_t>(r) * Cols + c; }
    ContourMesh Mesh() const {
        ContourMesh m;
        m.Rows = Rows, m.Cols = Cols, m.X = X.data(), m.Y = Y.data(), m.Z = Z.data();
        return m;
    }
};

}  // namespace

// Where nodes have no data, in any of their values, the resampled strips leave empty what the
// triangles leave empty: nothing is interpolated from the nodes on either side. A stretch without
// data in every row is a hole across the section; a single node without Z, on a pixel column's
// centre, leaves that column empty down both strips beside it.
TEST(EngineRasterPaths, DenseStripsLeaveMissingNodesEmpty) {
    DenseMesh d(3, 2001);
    constexpr int gapFrom = 900, gapTo = 1100;  // pixels 90 to 110
    for (int c = gapFrom; c < gapTo; ++c) {
        d.X[d.At(0, c)] = -999999.0f;  // X only
        d.Y[d.At(1, c)] = -999999.0f;  // Y only
        d.Z[d.At(2, c)] = -999999.0f;  // Z only
    }
    d.Z[d.At(1, 505)] = -999999.0f;  // X 50.5
    const ContourMesh m = d.Mesh();
    constexpr int w = 200, h = 100;
    const Drawn aut = Draw(m, d.Levels, d.Map, w, h, RasterPath::Auto);
    EXPECT_EQ(aut.Resampled, 2);
    for (int x = 0; x < w; ++x) {
        int empty = 0;
        for (int y = 0; y < h; ++y) empty += aut.Bands[static_cast<size_t>(y) * w + x] == kNoBand;
        if ((x > 90 && x < 109) || x == 50) {
            EXPECT_EQ(empty, h) << "column " << x;
        } else if (x < 89 || x > 110) {
            EXPECT_EQ(empty, 0) << "column " << x;
        }
    }
    std::string where;
    EXPECT_EQ(EdgeFaults(PerPixel(m, d.Levels, d.Map, w, h), aut.Bands, w, h, where), 0) << where;
}

// A row whose nodes step back for a while folds the mesh: the strips on either side of it are
// drawn triangle by triangle, never left blank, and the strip away from it is still resampled.
// A fold of 5 pixels; one of 0.2, whose columns lean less than the half pixel that sends a strip
// to the triangles by itself.
TEST(EngineRasterPaths, DenseRowThatDoublesBackIsDrawn) {
    for (const float back : {5.0f, 0.2f}) {
        DenseMesh d(4, 3001);
        const int steps = static_cast<int>(std::lround(back * 10));
        for (int c = 1500; c < d.Cols; ++c)  // back over as many columns as it went, then on again
            d.X[d.At(1, c)] = c <= 1500 + steps ? 150 - (c - 1500) * 0.1f : 150 - back + (c - 1500 - steps) * 0.1f;
        const ContourMesh m = d.Mesh();
        constexpr int w = 280, h = 150;
        const Drawn aut = Draw(m, d.Levels, d.Map, w, h, RasterPath::Auto);
        EXPECT_EQ(aut.Resampled, 1) << back;
        EXPECT_EQ(std::count(aut.Bands.begin(), aut.Bands.end(), kNoBand), 0) << back;
        const std::vector<uint8_t> ref = PerPixel(m, d.Levels, d.Map, w, h);
        std::string where;
        EXPECT_EQ(EdgeFaults(ref, aut.Bands, w, h, where), 0) << back << " " << where;
        EXPECT_EQ(LineFaults(ref, aut.Bands, w, h), 0) << back;
    }
}
