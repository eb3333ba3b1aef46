#include "chart/engine/Contour.h"

#include <algorithm>
#include <cmath>

bool ContourMesh::IsNull(int i) const {
    const double x = X[i], y = Y[i], z = Z[i];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return true;
    // The builders mark empty cells with -999999 in all three values.
    return std::fabs(x - NullX) < 0.5 || std::fabs(y - NullY) < 0.5 || z <= -999998.0;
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

void FillTriangle(const Vtx& a, const Vtx& b, const Vtx& c, const ContourLevels& lv, int w, int h, int16_t* out) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0 || !std::isfinite(area)) return;
    const double minx = std::min({a.x, b.x, c.x}), maxx = std::max({a.x, b.x, c.x});
    const double miny = std::min({a.y, b.y, c.y}), maxy = std::max({a.y, b.y, c.y});
    // Pixel i covers [i, i + 1); its centre is i + 0.5.
    if (!std::isfinite(minx + maxx + miny + maxy)) return;
    // Clamped before the conversion: a node far outside the window must not overflow an int.
    auto lo = [](double v, int size) { return static_cast<int>(std::ceil(std::clamp(v - 0.5, -1.0, double(size)))); };
    auto hi = [](double v, int size) { return static_cast<int>(std::floor(std::clamp(v - 0.5, -1.0, double(size)))); };
    int x0 = lo(minx, w), x1 = hi(maxx, w), y0 = lo(miny, h), y1 = hi(maxy, h);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
    if (x0 > x1 || y0 > y1) return;
    const double inv = 1.0 / area;
    const double eps = -1e-9;
    for (int py = y0; py <= y1; ++py) {
        const double cy = py + 0.5;
        int16_t* row = out + static_cast<size_t>(py) * static_cast<size_t>(w);
        for (int px = x0; px <= x1; ++px) {
            const double cx = px + 0.5;
            const double wa = ((b.x - cx) * (c.y - cy) - (b.y - cy) * (c.x - cx)) * inv;
            const double wb = ((c.x - cx) * (a.y - cy) - (c.y - cy) * (a.x - cx)) * inv;
            const double wc = 1.0 - wa - wb;
            if (wa < eps || wb < eps || wc < eps) continue;
            row[px] = static_cast<int16_t>(lv.BandOf(wa * a.z + wb * b.z + wc * c.z));
        }
    }
}

}  // namespace

void RasterizeBands(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map, int w, int h,
                    std::vector<int16_t>& bands) {
    bands.assign(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), int16_t(-1));
    if (w <= 0 || h <= 0 || m.Rows < 2 || m.Cols < 2) {
        // A single row or column has no area; it still shows as one-pixel dots would not help a reader.
        return;
    }
    auto vtx = [&](int i) { return Vtx{map.AX * m.X[i] + map.BX, map.AY * m.Y[i] + map.BY, m.Z[i]}; };
    for (int r = 0; r + 1 < m.Rows; ++r) {
        for (int c = 0; c + 1 < m.Cols; ++c) {
            const int i00 = r * m.Cols + c, i01 = i00 + 1, i10 = i00 + m.Cols, i11 = i10 + 1;
            const bool n00 = m.IsNull(i00), n01 = m.IsNull(i01), n10 = m.IsNull(i10), n11 = m.IsNull(i11);
            const Vtx v00 = vtx(i00), v01 = vtx(i01), v10 = vtx(i10), v11 = vtx(i11);
            if (!n00 && !n01 && !n11) FillTriangle(v00, v01, v11, lv, w, h, bands.data());
            if (!n00 && !n11 && !n10) FillTriangle(v00, v11, v10, lv, w, h, bands.data());
            // A quad missing the diagonal node 00 or 11 still shows its other half.
            if (n00 && !n01 && !n11 && !n10) FillTriangle(v01, v11, v10, lv, w, h, bands.data());
            if (n11 && !n00 && !n01 && !n10) FillTriangle(v00, v01, v10, lv, w, h, bands.data());
        }
    }
}

void IsolineMask(const std::vector<int16_t>& b, int w, int h, std::vector<uint8_t>& mask) {
    mask.assign(b.size(), 0);
    for (int y = 0; y < h; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            const int16_t v = b[row + x];
            if (v < 0) continue;
            // A band narrower than two pixels gets no line of its own: where the levels crowd
            // together the colours stay readable instead of turning into a solid line.
            if (x + 1 < w) {
                const int16_t r = b[row + x + 1];
                if (r >= 0 && r != v && (x == 0 || b[row + x - 1] == v)) mask[row + x] = 1;
            }
            if (y + 1 < h) {
                const int16_t d = b[row + w + x];
                if (d >= 0 && d != v && (y == 0 || b[row - w + x] == v)) mask[row + x] = 1;
            }
        }
    }
}
