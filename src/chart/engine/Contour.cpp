#include "chart/engine/Contour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <tuple>

bool ContourMesh::NodeIsNull(int i) const {
    const double x = X[i], y = Y[i], z = Z[i];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return true;
    // The builders mark empty cells with -999999 in all three values.
    return std::fabs(x - NullX) < 0.5 || std::fabs(y - NullY) < 0.5 || z <= -999998.0;
}

bool MeshNullMask(const ContourMesh& m, std::vector<uint8_t>& null, double& xmin, double& xmax, double& ymin,
                  double& ymax, double& zmin, double& zmax) {
    const size_t n = static_cast<size_t>(std::max(m.Rows, 0)) * static_cast<size_t>(std::max(m.Cols, 0));
    null.resize(n);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The test of NodeIsNull in floats, as the nodes are, without branches, so that it runs
    // several nodes at a time: a section has 640000 of them.
    const float xl = static_cast<float>(m.NullX - 0.5), xh = static_cast<float>(m.NullX + 0.5);
    const float yl = static_cast<float>(m.NullY - 0.5), yh = static_cast<float>(m.NullY + 0.5);
    const float* __restrict X = m.X;
    const float* __restrict Y = m.Y;
    const float* __restrict Z = m.Z;
    uint8_t* __restrict out = null.data();
    for (size_t i = 0; i < n; ++i) {
        const float x = X[i], y = Y[i], z = Z[i];
        const bool good = ((x <= xl) | (x >= xh)) & (std::fabs(x) < inf) & ((y <= yl) | (y >= yh)) &
                          (std::fabs(y) < inf) & (z > -999998.0f) & (z < inf);
        out[i] = good ? 0 : 1;
    }
    float x0 = inf, x1 = -inf, y0 = inf, y1 = -inf, z0 = inf, z1 = -inf;
    for (size_t i = 0; i < n; ++i) {
        if (out[i]) continue;
        x0 = std::min(x0, X[i]), x1 = std::max(x1, X[i]);
        y0 = std::min(y0, Y[i]), y1 = std::max(y1, Y[i]);
        z0 = std::min(z0, Z[i]), z1 = std::max(z1, Z[i]);
    }
    if (!(x0 <= x1)) return false;
    xmin = x0, xmax = x1, ymin = y0, ymax = y1, zmin = z0, zmax = z1;
    return true;
}

int ContourLevels::BandOf(double z) const {
    const double k = std::floor((z - First) / Step);
    if (!(k >= 0)) return 0;
    if (k >= Bands - 1) return Bands - 1;
    return static_cast<int>(k);
}

bool MeshZRange(const ContourMesh& mesh, double& zmin, double& zmax) {
    bool any = false;
    const int n = mesh.Rows * mesh.Cols;
    for (int i = 0; i < n; ++i) {
        if (mesh.IsNull(i)) continue;
        const double z = mesh.Z[i];
        if (!any) zmin = zmax = z, any = true;
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
    return any;
}

bool MeshXYRange(const ContourMesh& mesh, double& xmin, double& xmax, double& ymin, double& ymax) {
    bool any = false;
    const int n = mesh.Rows * mesh.Cols;
    for (int i = 0; i < n; ++i) {
        if (mesh.IsNull(i)) continue;
        const double x = mesh.X[i], y = mesh.Y[i];
        if (!any) xmin = xmax = x, ymin = ymax = y, any = true;
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    return any;
}

double NiceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-9)) return m * p;
    return 10 * p;
}

ContourLevels ChooseLevels(double zmin, double zmax, double interval, int maxBands) {
    ContourLevels lv;
    if (maxBands < 1) maxBands = 1;
    if (!std::isfinite(zmin) || !std::isfinite(zmax)) return lv;
    if (zmax < zmin) std::swap(zmin, zmax);
    double step = interval;
    if (!(step > 0) || !std::isfinite(step)) step = NiceStep((zmax - zmin) / maxBands);
    // The top value belongs to the last band even when it sits on a level: a band of its own
    // would cover no area, and the top colour of the scale would never show.
    auto count = [&](double first) { return std::max(1.0, std::ceil((zmax - first) / step - 1e-9)); };
    double first = std::floor(zmin / step) * step;
    double bands = count(first);
    // Too fine an interval for the scale: widen it by whole multiples.
    if (bands > maxBands) {
        const double k = std::ceil(bands / maxBands);
        step *= k;
        first = std::floor(zmin / step) * step;
        bands = std::min<double>(count(first), maxBands);
    }
    lv.First = first;
    lv.Step = step;
    lv.Bands = static_cast<int>(bands);
    return lv;
}

namespace {

struct Vtx {
    double x, y, z;
};

// Pixels i whose centre i + 0.5 lies in [lo, hi] (a hair wider, so that an edge shared by two
// triangles loses no pixel), within 0..size-1.
inline bool CentreRange(double lo, double hi, int size, int& i0, int& i1) {
    constexpr double eps = 1e-9;
    // Clamped before the conversion: a node far outside the raster must not overflow an int.
    lo = std::clamp(lo - 0.5 - eps, -1.0, static_cast<double>(size));
    hi = std::clamp(hi - 0.5 + eps, -1.0, static_cast<double>(size));
    i0 = std::max(0, static_cast<int>(std::ceil(lo)));
    i1 = std::min(size - 1, static_cast<int>(std::floor(hi)));
    return i0 <= i1;
}

// n pixels from p on, stride apart, along which Z is linear: z0 at the first pixel's centre, dz
// more at each next one. Filled as runs of one band, each run ending where Z crosses a level.
void FillSpan(uint8_t* p, ptrdiff_t stride, int n, double z0, double dz, const ContourLevels& lv) {
    int t = 0;
    while (t < n) {
        const int k = lv.BandOf(z0 + dz * t);
        int end = n;
        if (dz > 0 && k < lv.Bands - 1) {
            const double tb = (lv.Level(k + 1) - z0) / dz;  // from here on the next band
            if (tb < n) end = std::max(t + 1, static_cast<int>(std::ceil(tb)));
        } else if (dz < 0 && k > 0) {
            const double tb = (lv.Level(k) - z0) / dz;  // beyond here the band below
            if (tb < n - 1) end = std::max(t + 1, static_cast<int>(std::floor(tb)) + 1);
        }
        const auto b = static_cast<uint8_t>(std::min(k, 254));
        if (stride == 1)
            std::memset(p + t, b, static_cast<size_t>(end - t));
        else
            for (int i = t; i < end; ++i) p[i * stride] = b;
        t = end;
    }
}

// Where the line u = c crosses the edge p-q, in v; widens [lo, hi] to take it in.
inline void Cross(double pu, double pv, double qu, double qv, double c, double& lo, double& hi) {
    if ((pu < c && qu < c) || (pu > c && qu > c)) return;
    if (pu == qu) {
        lo = std::min({lo, pv, qv}), hi = std::max({hi, pv, qv});
        return;
    }
    const double v = pv + (c - pu) * (qv - pv) / (qu - pu);
    lo = std::min(lo, v), hi = std::max(hi, v);
}

// Z over a triangle in pixel space: a plane, kept within the corners' values so that a centre a
// hair outside the triangle takes no value beyond them.
struct Plane {
    Vtx a, b, c;
    double A = 0, B = 0, zlo = 0, zhi = 0;

    // False for a triangle without area.
    bool Make(const Vtx& p, const Vtx& q, const Vtx& r) {
        a = p, b = q, c = r;
        const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0 || !std::isfinite(area)) return false;
        A = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / area;
        B = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / area;
        zlo = std::min({a.z, b.z, c.z}), zhi = std::max({a.z, b.z, c.z});
        return true;
    }
    double ZAt(double x, double y) const { return std::clamp(a.z + A * (x - a.x) + B * (y - a.y), zlo, zhi); }
};

// The pixels of one pixel column (kColumn) or row whose centres the triangle covers, each taking
// the band of Z there.
template <bool kColumn>
void FillPlaneLine(const Plane& t, int line, const ContourLevels& lv, int w, int h, uint8_t* out) {
    const double at = line + 0.5;
    // Along the line's own axis u, across it v.
    auto u = [](const Vtx& p) { return kColumn ? p.x : p.y; };
    auto v = [](const Vtx& p) { return kColumn ? p.y : p.x; };
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    Cross(u(t.a), v(t.a), u(t.b), v(t.b), at, lo, hi);
    Cross(u(t.b), v(t.b), u(t.c), v(t.c), at, lo, hi);
    Cross(u(t.c), v(t.c), u(t.a), v(t.a), at, lo, hi);
    int p0, p1;
    if (!CentreRange(lo, hi, kColumn ? h : w, p0, p1)) return;
    const int n = p1 - p0 + 1;
    auto z = [&](int p) { return kColumn ? t.ZAt(at, p + 0.5) : t.ZAt(p + 0.5, at); };
    const double z0 = z(p0), dz = n > 1 ? (z(p1) - z0) / (n - 1) : 0.0;
    const size_t row = static_cast<size_t>(kColumn ? p0 : line), col = static_cast<size_t>(kColumn ? line : p0);
    FillSpan(out + row * static_cast<size_t>(w) + col, kColumn ? w : 1, n, z0, dz, lv);
}

// The pixels whose centres the triangle covers. A triangle taller than wide is filled a column
// span at a time, another a row span at a time.
void FillTriangle(const Vtx& a, const Vtx& b, const Vtx& c, const ContourLevels& lv, int w, int h, uint8_t* out) {
    Plane t;
    if (!t.Make(a, b, c)) return;
    const double minx = std::min({a.x, b.x, c.x}), maxx = std::max({a.x, b.x, c.x});
    const double miny = std::min({a.y, b.y, c.y}), maxy = std::max({a.y, b.y, c.y});
    if (!std::isfinite(minx + maxx + miny + maxy)) return;
    int x0, x1, y0, y1;
    if (!CentreRange(minx, maxx, w, x0, x1) || !CentreRange(miny, maxy, h, y0, y1)) return;
    if (x1 - x0 <= y1 - y0)
        for (int px = x0; px <= x1; ++px) FillPlaneLine<true>(t, px, lv, w, h, out);
    else
        for (int py = y0; py <= y1; ++py) FillPlaneLine<false>(t, py, lv, w, h, out);
}

// The triangles of the cell between rows r, r + 1 and columns c, c + 1 that have data at every
// corner, split along the diagonal from (r, c) to (r + 1, c + 1).
template <class F>
void CellTriangles(const ContourMesh& m, const PixelMap& map, int r, int c, F&& f) {
    const int i00 = r * m.Cols + c, i01 = i00 + 1, i10 = i00 + m.Cols, i11 = i10 + 1;
    const bool n00 = m.IsNull(i00), n01 = m.IsNull(i01), n10 = m.IsNull(i10), n11 = m.IsNull(i11);
    auto vtx = [&](int i) { return Vtx{map.AX * m.X[i] + map.BX, map.AY * m.Y[i] + map.BY, m.Z[i]}; };
    const Vtx v00 = vtx(i00), v01 = vtx(i01), v10 = vtx(i10), v11 = vtx(i11);
    if (!n00 && !n01 && !n11) f(v00, v01, v11);
    if (!n00 && !n11 && !n10) f(v00, v11, v10);
    // A quad missing the diagonal node 00 or 11 still shows its other half.
    if (n00 && !n01 && !n11 && !n10) f(v01, v11, v10);
    if (n11 && !n00 && !n01 && !n10) f(v00, v01, v10);
}

// Whether the strip between two sampled rows can be filled a pixel column at a time: both rows
// run one way and the mesh's columns stand upright there, within half a pixel, so that a pixel
// column crosses few cells. A row without data leaves nothing to show either way.
bool CanResample(const ContourMesh& m, const SampledRow& top, const SampledRow& bottom) {
    if (!top.Any || !bottom.Any) return true;
    if (!top.Monotone || !bottom.Monotone) return false;
    // Nodes without data compare with the one before them: stricter, never looser.
    double worst = 0;
    for (int c = 0; c < m.Cols; ++c)
        worst = std::max(worst, std::fabs(top.Px[static_cast<size_t>(c)] - bottom.Px[static_cast<size_t>(c)]));
    return worst <= 0.5;
}

// The strip between rows r and r + 1 a pixel column at a time: the column crosses the cells
// between the one that holds its centre on the upper row and the one on the lower row, and takes
// from their triangles what the triangle fill would, Z bending where it crosses a diagonal.
void FillResampledStrip(const ContourMesh& m, const PixelMap& map, int r, const SampledRow& top,
                        const SampledRow& bottom, const ContourLevels& lv, int w, int h, uint8_t* out) {
    if (!top.Any || !bottom.Any) return;  // no triangle has all its corners
    for (int k = 0; k < w; ++k) {
        const int a = top.Cell[static_cast<size_t>(k)], b = bottom.Cell[static_cast<size_t>(k)];
        const int c0 = std::max(std::min(a, b), 0), c1 = std::min(std::max(a, b), m.Cols - 2);
        for (int c = c0; c <= c1; ++c)
            CellTriangles(m, map, r, c, [&](const Vtx& p, const Vtx& q, const Vtx& s) {
                Plane t;
                if (t.Make(p, q, s)) FillPlaneLine<true>(t, k, lv, w, h, out);
            });
    }
}

// The strip between rows r and r + 1, triangle by triangle. A cell whose nodes all have data
// and that spans no pixel centre is passed over at once: most cells of a long section.
void FillTriangleStrip(const ContourMesh& m, const PixelMap& map, int r, const ContourLevels& lv, int w, int h,
                       uint8_t* out) {
    for (int c = 0; c + 1 < m.Cols; ++c) {
        const int i00 = r * m.Cols + c, i01 = i00 + 1, i10 = i00 + m.Cols, i11 = i10 + 1;
        if (!(m.IsNull(i00) | m.IsNull(i01) | m.IsNull(i10) | m.IsNull(i11))) {
            const double a = map.AX * m.X[i00], b = map.AX * m.X[i01], d = map.AX * m.X[i10], e = map.AX * m.X[i11];
            const double lo = std::min(std::min(a, b), std::min(d, e)) + map.BX;
            const double hi = std::max(std::max(a, b), std::max(d, e)) + map.BX;
            if (std::ceil(lo - 0.5 - 1e-9) > std::floor(hi - 0.5 + 1e-9) || hi < 0 || lo > w) continue;
        }
        CellTriangles(m, map, r, c,
                      [&](const Vtx& p, const Vtx& q, const Vtx& s) { FillTriangle(p, q, s, lv, w, h, out); });
    }
}

}  // namespace

void SampleRow(const ContourMesh& m, const PixelMap& map, int r, int w, SampledRow& s) {
    const int cols = m.Cols;
    const size_t base = static_cast<size_t>(r) * static_cast<size_t>(cols);
    const float* X = m.X + base;
    s.Px.resize(static_cast<size_t>(cols));
    s.Cell.resize(static_cast<size_t>(w));
    s.Monotone = false;
    s.Any = false;
    s.Direction = 0;
    s.Extent = 0;
    double* px = s.Px.data();
    for (int c = 0; c < cols; ++c) px[c] = map.AX * X[c] + map.BX;
    int firstNode = 0;
    while (firstNode < cols && m.IsNull(static_cast<int>(base) + firstNode)) ++firstNode;
    if (firstNode == cols) return;
    s.Any = true;
    // The builder's gap filling steps X in floats, so a row may step back by a rounding error
    // where a filled run meets the next reading: a fold far below a pixel shows nothing.
    constexpr double tol = 1e-3;
    const double first = px[firstNode];
    int dir = 0;
    double lo = first, hi = first, last = first;
    bool monotone = true;
    for (int c = 0; c < cols; ++c) {
        if (c < firstNode || m.IsNull(static_cast<int>(base) + c)) {
            px[c] = last;  // keeps the order for the walk below
            continue;
        }
        const double x = px[c];
        if (dir == 0 && std::fabs(x - first) > tol) dir = x > first ? 1 : -1;
        if ((dir > 0 && x < hi - tol) || (dir < 0 && x > lo + tol)) monotone = false;
        lo = std::min(lo, x), hi = std::max(hi, x), last = x;
    }
    s.Extent = std::fabs(last - first);
    s.Monotone = monotone && dir != 0;
    s.Direction = s.Monotone ? dir : 0;
    if (!s.Monotone) return;
    // One walk over the nodes and the pixel columns together, both in raster order: position j
    // is the stretch from the j-th node in that order to the next.
    auto node = [&](int j) { return dir > 0 ? j : cols - 1 - j; };
    int* cell = s.Cell.data();
    int j = 0;
    for (int k = 0; k < w; ++k) {
        const double cx = k + 0.5;
        while (j + 1 < cols && px[node(j + 1)] < cx) ++j;
        const int at = px[node(j)] > cx ? -1 : j + 1 >= cols ? cols - 1 : j;
        cell[k] = dir > 0 ? at : cols - 2 - at;
    }
}

bool RowAt(const ContourMesh& m, const PixelMap& map, int r, const SampledRow& s, int k, double& y, double& z) {
    if (!s.Any) return false;
    const int c = s.Cell[static_cast<size_t>(k)];
    if (c < 0 || c > m.Cols - 2) return false;
    const int ia = r * m.Cols + c, ib = ia + 1;
    if (m.IsNull(ia) || m.IsNull(ib)) return false;
    const double xa = s.Px[static_cast<size_t>(c)], xb = s.Px[static_cast<size_t>(c) + 1];
    const double t = xb != xa ? std::clamp((k + 0.5 - xa) / (xb - xa), 0.0, 1.0) : 0.0;
    const double ya = map.AY * m.Y[ia] + map.BY, yb = map.AY * m.Y[ib] + map.BY;
    y = ya + t * (yb - ya);
    z = m.Z[ia] + t * (static_cast<double>(m.Z[ib]) - m.Z[ia]);
    return true;
}

int RasterizeBands(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map, int w, int h,
                   std::vector<uint8_t>& bands, RasterPath path) {
    if (path == RasterPath::Columns && w > 0 && h > 0) {
        ColumnStrips strips;
        if (MakeColumnStrips(m, map, w, strips)) {
            FillColumnStrips(strips, lv, w, h, bands);
            return strips.Strips;
        }
        path = RasterPath::Auto;
    }
    bands.assign(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), kNoBand);
    // A single row or column has no area.
    if (w <= 0 || h <= 0 || m.Rows < 2 || m.Cols < 2) return 0;
    uint8_t* out = bands.data();
    if (path == RasterPath::Triangles) {
        for (int r = 0; r + 1 < m.Rows; ++r) FillTriangleStrip(m, map, r, lv, w, h, out);
        return 0;
    }
    int resampled = 0;
    SampledRow top, bottom;
    SampleRow(m, map, 0, w, top);
    for (int r = 0; r + 1 < m.Rows; ++r) {
        SampleRow(m, map, r + 1, w, bottom);
        // A pixel column at a time where the cells outnumber the pixel columns across the strip,
        // so that the cost follows the picture; where they are fewer, triangle by triangle.
        const bool dense = m.Cols - 1 > std::max(top.Extent, bottom.Extent);
        if ((path == RasterPath::Resampled || dense) && CanResample(m, top, bottom)) {
            FillResampledStrip(m, map, r, top, bottom, lv, w, h, out);
            ++resampled;
        } else {
            FillTriangleStrip(m, map, r, lv, w, h, out);
        }
        std::swap(top, bottom);
    }
    return resampled;
}

namespace {

// Where the edges of a strip cross each pixel column: the highest and the lowest crossing, and
// what made each.
enum class From : uint8_t { None, RowA, RowB, Edge };

// Knots down a column that crosses other edges of its strip than the rows.
constexpr int kKnots = 9;

// Strip r (rows r and r + 1, sampled as top and bottom) cut into the pixel columns. The rows give
// their crossings where the cell they cross there has data at all four corners; a run of such
// cells ends in a side; a cell missing one corner keeps the triangle of the other three, whose
// edges count; a cell missing more has nothing to show. A column's ends are its first and last
// crossing; where one of them is not on a row, the column's knots take Z from the triangles.
void StripColumns(const ContourMesh& m, const PixelMap& map, int r, const SampledRow& top, const SampledRow& bottom,
                  ColumnStrips& s) {
    const int w = s.Width, cols = m.Cols;
    const size_t wn = static_cast<size_t>(w);
    uint8_t* flags = s.Flags.data() + static_cast<size_t>(r) * wn;
    std::fill(flags, flags + w, 0);
    s.First[static_cast<size_t>(r)] = s.Points.size();
    s.Knots[static_cast<size_t>(r)] = 2;
    if (!top.Any || !bottom.Any) {  // no triangle has all its corners
        s.Points.resize(s.Points.size() + 2 * wn);
        return;
    }
    const int base = r * cols;
    auto null = [&](int i) { return m.IsNull(i); };
    // Which way the strip runs down the picture: from row r to row r + 1, or up.
    double ya = 0, yb = 0;
    int na = 0, nb = 0;
    for (int c = 0; c < cols; ++c) {
        if (!null(base + c)) ya += m.Y[base + c], ++na;
        if (!null(base + cols + c)) yb += m.Y[base + cols + c], ++nb;
    }
    const bool down = map.AY * (yb / nb - ya / na) >= 0;

    float* lo = s.Lo.data();
    float* loZ = s.LoZ.data();
    float* hi = s.Hi.data();
    float* hiZ = s.HiZ.data();
    auto* loFrom = reinterpret_cast<From*>(s.LoFrom.data());
    auto* hiFrom = reinterpret_cast<From*>(s.HiFrom.data());
    uint8_t* complete = s.Complete.data();
    for (int c = 0; c + 1 < cols; ++c) {
        const int i = base + c;
        complete[c] = !(null(i) | null(i + 1) | null(i + cols) | null(i + cols + 1));
    }
    // A crossing counts where it lies beyond the ones before; the rows come first, so that an edge
    // meeting a row at its end leaves the end on the row.
    auto put = [&](int k, double y, double z, From from) {
        const float fy = static_cast<float>(std::clamp(y, -1e7, 1e7)), fz = static_cast<float>(z);
        if (loFrom[k] == From::None || fy < lo[k]) lo[k] = fy, loZ[k] = fz, loFrom[k] = from;
        if (hiFrom[k] == From::None || fy > hi[k]) hi[k] = fy, hiZ[k] = fz, hiFrom[k] = from;
    };
    for (int k = 0; k < w; ++k) {
        loFrom[k] = hiFrom[k] = From::None;
        double y, z;
        for (const auto& [row, rr, from] : {std::tuple{&top, r, From::RowA}, std::tuple{&bottom, r + 1, From::RowB}}) {
            const int c = row->Cell[static_cast<size_t>(k)];
            if (c >= 0 && c + 1 < cols && complete[c] && RowAt(m, map, rr, *row, k, y, z)) put(k, y, z, from);
        }
    }
    auto px = [&](int i) { return Vtx{map.AX * m.X[i] + map.BX, map.AY * m.Y[i] + map.BY, m.Z[i]}; };
    // The columns an edge crosses, and where.
    auto edge = [&](const Vtx& a, const Vtx& b) {
        int k0, k1;
        if (!std::isfinite(a.x + b.x + a.y + b.y) || !CentreRange(std::min(a.x, b.x), std::max(a.x, b.x), w, k0, k1))
            return;
        for (int k = k0; k <= k1; ++k) {
            if (a.x == b.x) {
                put(k, a.y, a.z, From::Edge), put(k, b.y, b.z, From::Edge);
                continue;
            }
            const double t = std::clamp((k + 0.5 - a.x) / (b.x - a.x), 0.0, 1.0);
            put(k, a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), From::Edge);
        }
    };
    for (int c = 0; c + 1 < cols; ++c) {
        const int i00 = base + c, i01 = i00 + 1, i10 = i00 + cols, i11 = i10 + 1;
        if (complete[c]) {
            // The sides where a run of whole cells begins and ends.
            if (c == 0 || !complete[c - 1]) edge(px(i00), px(i10));
            if (c + 2 == cols || !complete[c + 1]) edge(px(i01), px(i11));
            continue;
        }
        CellTriangles(m, map, r, c,
                      [&](const Vtx& p, const Vtx& q, const Vtx& t) { edge(p, q), edge(q, t), edge(t, p); });
    }
    // The columns covered; those whose ends are not both rows cross other edges.
    std::vector<int>& crossed = s.Crossed;
    crossed.assign(wn + 1, 0);
    for (int k = 0; k < w; ++k) {
        const bool has = loFrom[k] != From::None && lo[k] != hi[k];
        if (has) {
            const bool aLow = down;  // the end towards row r is the upper one on the picture
            flags[k] = ColumnStrips::kHas;
            if ((aLow ? loFrom[k] : hiFrom[k]) == From::RowA) flags[k] |= ColumnStrips::kOnRowA;
            if ((aLow ? hiFrom[k] : loFrom[k]) == From::RowB) flags[k] |= ColumnStrips::kOnRowB;
        }
        crossed[static_cast<size_t>(k) + 1] =
            crossed[static_cast<size_t>(k)] + (has && (loFrom[k] == From::Edge || hiFrom[k] == From::Edge));
    }
    const int knots = crossed[wn] > 0 ? kKnots : 2;
    s.Knots[static_cast<size_t>(r)] = knots;
    const size_t first = s.Points.size();
    s.Points.resize(first + static_cast<size_t>(knots) * wn);
    ColumnKnot* points = s.Points.data() + first;
    // Evenly spaced from end A to end B, Z linear between them.
    for (int k = 0; k < w; ++k) {
        if (!(flags[k] & ColumnStrips::kHas)) continue;
        const float yA = down ? lo[k] : hi[k], zA = down ? loZ[k] : hiZ[k];
        const float yB = down ? hi[k] : lo[k], zB = down ? hiZ[k] : loZ[k];
        for (int j = 0; j < knots; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(knots - 1);
            points[static_cast<size_t>(j) * wn + static_cast<size_t>(k)] = {yA + t * (yB - yA), zA + t * (zB - zA)};
        }
    }
    if (knots == 2) return;
    // The triangles' spans of the columns that cross other edges, and Z at their knots from them.
    std::vector<ColumnStrips::Span>& spans = s.Spans;
    spans.clear();
    auto span = [&](const Vtx& p, const Vtx& q, const Vtx& t) {
        int k0, k1;
        Plane plane;
        if (!plane.Make(p, q, t) || !CentreRange(std::min({p.x, q.x, t.x}), std::max({p.x, q.x, t.x}), w, k0, k1) ||
            crossed[static_cast<size_t>(k1) + 1] == crossed[static_cast<size_t>(k0)])
            return;
        for (int k = k0; k <= k1; ++k) {
            if (crossed[static_cast<size_t>(k) + 1] == crossed[static_cast<size_t>(k)]) continue;
            const double x = k + 0.5;
            double y0 = std::numeric_limits<double>::infinity(), y1 = -y0;
            Cross(p.x, p.y, q.x, q.y, x, y0, y1);
            Cross(q.x, q.y, t.x, t.y, x, y0, y1);
            Cross(t.x, t.y, p.x, p.y, x, y0, y1);
            if (y0 <= y1)
                spans.push_back({k, static_cast<float>(std::clamp(y0, -1e7, 1e7)), static_cast<float>(plane.ZAt(x, y0)),
                                 static_cast<float>(std::clamp(y1, -1e7, 1e7)), static_cast<float>(plane.ZAt(x, y1))});
        }
    };
    for (int c = 0; c + 1 < cols; ++c) CellTriangles(m, map, r, c, span);
    std::sort(spans.begin(), spans.end(), [](const ColumnStrips::Span& a, const ColumnStrips::Span& b) {
        return a.K < b.K || (a.K == b.K && a.Y0 < b.Y0);
    });
    for (size_t i = 0; i < spans.size();) {
        size_t e = i;
        while (e < spans.size() && spans[e].K == spans[i].K) ++e;
        const int k = spans[i].K;
        for (int j = 1; j + 1 < knots; ++j) {
            ColumnKnot& at = points[static_cast<size_t>(j) * wn + static_cast<size_t>(k)];
            // The span that holds the knot, else the nearest end of one.
            float best = std::numeric_limits<float>::infinity();
            for (size_t q = i; q < e; ++q) {
                const ColumnStrips::Span& sp = spans[q];
                const float d = at.Y < sp.Y0 ? sp.Y0 - at.Y : at.Y > sp.Y1 ? at.Y - sp.Y1 : 0.0f;
                if (d >= best) continue;
                best = d;
                const float t = sp.Y1 > sp.Y0 ? std::clamp((at.Y - sp.Y0) / (sp.Y1 - sp.Y0), 0.0f, 1.0f) : 0.0f;
                at.Z = sp.Z0 + t * (sp.Z1 - sp.Z0);
                if (d == 0) break;
            }
        }
        i = e;
    }
}

}  // namespace

bool MakeColumnStrips(const ContourMesh& m, const PixelMap& map, int w, ColumnStrips& s) {
    s.Strips = 0, s.Width = 0;
    if (w <= 0 || m.Rows < 2 || m.Cols < 2) return false;
    const size_t wn = static_cast<size_t>(w), strips = static_cast<size_t>(m.Rows - 1);
    s.Lo.resize(wn), s.LoZ.resize(wn), s.Hi.resize(wn), s.HiZ.resize(wn);
    s.LoFrom.resize(wn), s.HiFrom.resize(wn);
    s.Complete.resize(static_cast<size_t>(m.Cols));
    s.Width = w;
    s.Knots.assign(strips, 2);
    s.First.assign(strips, 0);
    s.Flags.resize(strips * wn);
    s.Points.clear();
    int dir = 0;
    auto oneWay = [&](const SampledRow& row) {
        if (!row.Any) return true;
        if (!row.Monotone || (dir != 0 && row.Direction != dir)) return false;
        dir = row.Direction;
        return true;
    };
    SampleRow(m, map, 0, w, s.Top);
    if (!oneWay(s.Top)) return s.Width = 0, false;
    for (int r = 0; r + 1 < m.Rows; ++r) {
        SampleRow(m, map, r + 1, w, s.Bottom);
        if (!oneWay(s.Bottom)) return s.Width = 0, false;
        StripColumns(m, map, r, s.Top, s.Bottom, s);
        std::swap(s.Top, s.Bottom);
    }
    s.Strips = m.Rows - 1;
    return true;
}

void FillColumnStrips(const ColumnStrips& s, const ContourLevels& lv, int w, int h, std::vector<uint8_t>& bands) {
    bands.assign(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), kNoBand);
    if (w <= 0 || h <= 0 || s.Width != w) return;
    uint8_t* out = bands.data();
    for (int r = 0; r < s.Strips; ++r)
        for (int k = 0; k < w; ++k) {
            if (!(s.FlagsAt(r, k) & ColumnStrips::kHas)) continue;
            for (int j = 0; j + 1 < s.Knots[static_cast<size_t>(r)]; ++j) {
                // Down the picture: each knot with its own Z.
                const ColumnKnot a = s.Knot(r, j, k), b = s.Knot(r, j + 1, k);
                double y0 = a.Y, z0 = a.Z, y1 = b.Y, z1 = b.Z;
                if (y0 > y1) std::swap(y0, y1), std::swap(z0, z1);
                int p0, p1;
                if (y0 == y1 || !CentreRange(y0, y1, h, p0, p1)) continue;
                const double dz = (z1 - z0) / (y1 - y0);
                FillSpan(out + static_cast<size_t>(p0) * static_cast<size_t>(w) + static_cast<size_t>(k), w,
                         p1 - p0 + 1, z0 + dz * (p0 + 0.5 - y0), dz, lv);
            }
        }
}

void IsolineMask(const std::vector<uint8_t>& b, int w, int h, std::vector<uint8_t>& mask) {
    mask.assign(b.size(), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = b.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        const uint8_t* up = y > 0 ? row - w : nullptr;
        const uint8_t* down = y + 1 < h ? row + w : nullptr;
        uint8_t* m = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) m[x] = OnIsoline(up, row, down, x, w) ? 1 : 0;
    }
}
