#include "chart/engine/Isolines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

struct Node {
    double X, Y, Z;
    int Band, Index;
};

// Where a line crosses the mesh, the same for both cells of an edge: the edge, or the node where
// the level passes through one; and the level.
struct Key {
    uint64_t Where;
    int Level;
    bool operator<(const Key& o) const { return std::tie(Where, Level) < std::tie(o.Where, o.Level); }
    bool operator==(const Key& o) const { return Where == o.Where && Level == o.Level; }
};

struct Crossing {
    Key At;
    IsolinePoint P;
};

struct Segment {
    Crossing A, B;
    double Width;
};

// A traced line: its points, and the width of each piece between two of them.
struct Traced {
    int Level = 0;
    std::vector<IsolinePoint> Points;
    std::vector<double> Widths;
};

// Z's change per pixel.
struct Gradient {
    double X = 0, Y = 0;
    bool Known = false;
};

Gradient TriangleGradient(const Node& a, const Node& b, const Node& c) {
    const double area = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    if (area == 0 || !std::isfinite(area)) return {};
    return {((b.Z - a.Z) * (c.Y - a.Y) - (c.Z - a.Z) * (b.Y - a.Y)) / area,
            ((c.Z - a.Z) * (b.X - a.X) - (b.Z - a.Z) * (c.X - a.X)) / area, true};
}

// At the middle of the cell a, b (one row), d, e (the next), taken as bilinear across it.
Gradient CellGradient(const Node& a, const Node& b, const Node& d, const Node& e) {
    const double xu = (b.X - a.X + e.X - d.X) / 2, yu = (b.Y - a.Y + e.Y - d.Y) / 2;
    const double xv = (d.X - a.X + e.X - b.X) / 2, yv = (d.Y - a.Y + e.Y - b.Y) / 2;
    const double zu = (b.Z - a.Z + e.Z - d.Z) / 2, zv = (d.Z - a.Z + e.Z - b.Z) / 2;
    const double det = xu * yv - yu * xv;
    if (det == 0 || !std::isfinite(det)) return {};
    return {(zu * yv - zv * yu) / det, (xu * zv - xv * zu) / det, true};
}

class Tracer {
public:
    Tracer(const ContourLevels& lv, const IsolineOptions& opt, uint64_t nodes) : lv_(lv), opt_(opt), nodes_(nodes) {}

    // The pieces of every level that runs through the cell whose corners are a (row r, column
    // c), b (r, c + 1), d (r + 1, c) and e (r + 1, c + 1). A level crosses the cell's sides where
    // the band fill's triangles do, and those crossings are joined straight: through the
    // triangles' cut from a to e the line would zigzag wherever the cells are narrow and the
    // level runs across them. A node lies on the side of a level that the band fill gives it,
    // so lines and colours agree on every side.
    void Cell(const Node& a, const Node& b, const Node& d, const Node& e) {
        const int lo = std::min({a.Band, b.Band, d.Band, e.Band}), hi = std::max({a.Band, b.Band, d.Band, e.Band});
        if (lo == hi) return;
        const double w = Width(CellGradient(a, b, d, e));
        for (int k = lo + 1; k <= hi; ++k) {
            const bool ua = a.Band >= k, ub = b.Band >= k, ud = d.Band >= k, ue = e.Band >= k;
            if (ua == ue && ub == ud && ua != ub) {
                // Corners b and d both on the other side: each is cut off on its own, as the
                // triangles on either side of the cut do.
                Add(Cross(b, a, k), Cross(b, e, k), w);
                Add(Cross(d, a, k), Cross(d, e, k), w);
                continue;
            }
            Crossing ends[2];
            int n = 0;
            auto side = [&](const Node& p, bool up, const Node& q, bool uq) {
                if (up != uq && n < 2) ends[n++] = Cross(p, q, k);
            };
            side(a, ua, b, ub);
            side(b, ub, e, ue);
            side(e, ue, d, ud);
            side(d, ud, a, ua);
            if (n == 2) Add(ends[0], ends[1], w);
        }
    }

    // The same for a triangle: a cell missing one corner keeps the other three.
    void Triangle(const Node& a, const Node& b, const Node& c) {
        const int lo = std::min({a.Band, b.Band, c.Band}), hi = std::max({a.Band, b.Band, c.Band});
        if (lo == hi) return;
        const double w = Width(TriangleGradient(a, b, c));
        for (int k = lo + 1; k <= hi; ++k) {
            const bool ua = a.Band >= k, ub = b.Band >= k, uc = c.Band >= k;
            // The node alone on its side of the level goes to each of the other two.
            const Node *lone = &c, *p = &a, *q = &b;
            if (ua != ub) {
                if (ua != uc)
                    lone = &a, p = &b, q = &c;
                else
                    lone = &b, p = &a, q = &c;
            }
            Add(Cross(*lone, *p, k), Cross(*lone, *q, k), w);
        }
    }

    // The segments joined into lines across the crossings they share.
    std::vector<Traced> Join() const;

private:
    // Where level k crosses the edge between n and o, which lie on either side of it.
    Crossing Cross(const Node& n, const Node& o, int k) const {
        const Node& up = n.Band >= k ? n : o;
        const Node& down = n.Band >= k ? o : n;
        const double level = lv_.Level(k);
        if (up.Z <= level) return {{static_cast<uint64_t>(up.Index) * 2 + 1, k}, {up.X, up.Y}};
        // From the lower-numbered node, so that both cells of the edge get the same point.
        const Node& from = up.Index < down.Index ? up : down;
        const Node& to = up.Index < down.Index ? down : up;
        const double t = std::clamp((level - from.Z) / (to.Z - from.Z), 0.0, 1.0);
        const uint64_t edge = (static_cast<uint64_t>(from.Index) * nodes_ + static_cast<uint64_t>(to.Index)) * 2;
        return {{edge, k}, {from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y)}};
    }

    void Add(const Crossing& a, const Crossing& b, double w) {
        if (!(a.At == b.At)) segments_.push_back({a, b, w});  // else the level only touches a node
    }

    // The lines' width where Z changes so: the pen, or less where the levels crowd, in steps of
    // a factor of the square root of two, so that a line keeps one width over many cells; never
    // less than MinPen, so that a line is thinned, never cut.
    double Width(const Gradient& g) const {
        const double per = g.Known ? std::hypot(g.X, g.Y) : 0.0;
        if (!(per > 0)) return opt_.Pen;
        const double room = lv_.Step / per * opt_.SpacingShare;
        if (room >= opt_.Pen) return opt_.Pen;
        return std::max(opt_.MinPen, opt_.Pen * std::pow(2.0, -std::ceil(2 * std::log2(opt_.Pen / room)) / 2));
    }

    const ContourLevels& lv_;
    const IsolineOptions& opt_;
    uint64_t nodes_;
    std::vector<Segment> segments_;
};

std::vector<Traced> Tracer::Join() const {
    const size_t n = segments_.size();
    // Each segment's two ends (2 i its A, 2 i + 1 its B), sorted by crossing: the segments that
    // meet there lie side by side, and where each end lies is kept, so that going on from a
    // segment's far end looks no crossing up.
    std::vector<std::pair<Key, uint32_t>> ends;
    ends.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        ends.emplace_back(segments_[i].A.At, static_cast<uint32_t>(2 * i));
        ends.emplace_back(segments_[i].B.At, static_cast<uint32_t>(2 * i + 1));
    }
    std::sort(ends.begin(), ends.end());
    std::vector<uint32_t> at(2 * n), first(2 * n);
    for (size_t k = 0; k < ends.size(); ++k) {
        at[ends[k].second] = static_cast<uint32_t>(k);
        first[k] = k > 0 && ends[k].first == ends[k - 1].first ? first[k - 1] : static_cast<uint32_t>(k);
    }
    auto other = [&](uint32_t end) { return end % 2 ? segments_[end / 2].A.At : segments_[end / 2].B.At; };
    std::vector<uint8_t> used(n, 0);
    // Two cells whose shared side lies on a level both give that side: it is drawn once, by the
    // first.
    for (size_t k = 0; k < ends.size(); ++k)
        for (size_t j = first[k]; j < k; ++j)
            if (other(ends[j].second) == other(ends[k].second)) used[std::max(ends[j].second, ends[k].second) / 2] = 1;
    // The first unused segment that meets the crossing at position k of ends.
    auto next = [&](uint32_t k) -> std::optional<uint32_t> {
        for (size_t j = first[k]; j < ends.size() && ends[j].first == ends[k].first; ++j)
            if (!used[ends[j].second / 2]) return ends[j].second;
        return std::nullopt;
    };
    // From the crossing at position k on along the unused segments that meet there: the points
    // reached and the widths of the pieces on the way.
    auto grow = [&](uint32_t k, std::vector<IsolinePoint>& points, std::vector<double>& widths) {
        while (const auto e = next(k)) {
            const Segment& g = segments_[*e / 2];
            used[*e / 2] = 1;
            const bool fromA = *e % 2 == 0;
            points.push_back(fromA ? g.B.P : g.A.P);
            widths.push_back(g.Width);
            k = at[*e ^ 1u];
        }
    };
    std::vector<Traced> out;
    std::vector<IsolinePoint> forward, backward;
    std::vector<double> forwardWidths, backwardWidths;
    for (size_t s = 0; s < n; ++s) {
        if (used[s]) continue;
        used[s] = 1;
        forward.assign({segments_[s].A.P, segments_[s].B.P});
        forwardWidths.assign({segments_[s].Width});
        backward.clear(), backwardWidths.clear();
        grow(at[2 * s + 1], forward, forwardWidths);
        grow(at[2 * s], backward, backwardWidths);
        Traced line;
        line.Level = segments_[s].A.At.Level;
        line.Points.assign(backward.rbegin(), backward.rend());
        line.Points.insert(line.Points.end(), forward.begin(), forward.end());
        line.Widths.assign(backwardWidths.rbegin(), backwardWidths.rend());
        line.Widths.insert(line.Widths.end(), forwardWidths.begin(), forwardWidths.end());
        out.push_back(std::move(line));
    }
    return out;
}

// The points of a stroke that stand out of it by more than tolerance (Douglas and Peucker).
std::vector<IsolinePoint> Simplify(const std::vector<IsolinePoint>& line, double tolerance) {
    const size_t n = line.size();
    if (n < 3 || !(tolerance > 0)) return line;
    std::vector<uint8_t> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<size_t, size_t>> todo{{0, n - 1}};
    const double tol2 = tolerance * tolerance;
    while (!todo.empty()) {
        const auto [i, j] = todo.back();
        todo.pop_back();
        if (j <= i + 1) continue;
        const IsolinePoint a = line[i], b = line[j];
        const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
        double worst = -1;
        size_t at = i;
        for (size_t k = i + 1; k < j; ++k) {
            const double px = line[k].X - a.X, py = line[k].Y - a.Y;
            const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            const double ex = px - t * dx, ey = py - t * dy, d2 = ex * ex + ey * ey;
            if (d2 > worst) worst = d2, at = k;
        }
        if (worst > tol2) {
            keep[at] = 1;
            todo.push_back({i, at});
            todo.push_back({at, j});
        }
    }
    std::vector<IsolinePoint> out;
    for (size_t k = 0; k < n; ++k)
        if (keep[k]) out.push_back(line[k]);
    return out;
}

// The part of segment a-b inside box, as the fractions t0 < t1 along it (Liang and Barsky);
// false when none is.
bool ClipSegment(IsolinePoint a, IsolinePoint b, const double box[4], double& t0, double& t1) {
    t0 = 0, t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.X - box[0], box[2] - a.X, a.Y - box[1], box[3] - a.Y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    return t0 < t1;
}

// The traced lines as strokes of one width each, cut to box (a node far outside the picture
// leaves no point there) and simplified; a stroke of another width goes on from where the one
// before ends.
std::vector<Isoline> Strokes(const std::vector<Traced>& lines, const double box[4], double tolerance) {
    std::vector<Isoline> out;
    std::vector<IsolinePoint> run;
    double width = 0;
    auto flush = [&](int level) {
        if (run.size() > 1) out.push_back({level, width, Simplify(run, tolerance)});
        run.clear();
    };
    for (const Traced& l : lines) {
        for (size_t k = 0; k + 1 < l.Points.size(); ++k) {
            const IsolinePoint a = l.Points[k], b = l.Points[k + 1];
            double t0, t1;
            if (!ClipSegment(a, b, box, t0, t1)) {
                flush(l.Level);
                continue;
            }
            const IsolinePoint p{a.X + t0 * (b.X - a.X), a.Y + t0 * (b.Y - a.Y)};
            const IsolinePoint q{a.X + t1 * (b.X - a.X), a.Y + t1 * (b.Y - a.Y)};
            if (!run.empty() && (l.Widths[k] != width || t0 > 0)) {
                const IsolinePoint last = run.back();
                flush(l.Level);
                if (t0 == 0) run.push_back(last);
            }
            width = l.Widths[k];
            if (run.empty()) run.push_back(p);
            run.push_back(q);
            if (t1 < 1) flush(l.Level);
        }
        flush(l.Level);
    }
    return out;
}

// A mesh in pixels, sampled from another.
struct Resampled {
    std::vector<float> X, Y, Z;
    std::vector<uint8_t> Null;
    ContourMesh Mesh;
};

// The rows of m sampled at the centres of the picture's columns, where every row with data runs
// one way across the picture, as the printed band fill samples them: X and Y in pixels, and no
// data where a row does not reach a column or a node on the way has none. False where the mesh
// is traced as it is.
bool ResampleRows(const ContourMesh& m, const PixelMap& map, int columns, Resampled& out) {
    if (columns <= 0 || m.Cols < 2) return false;
    std::vector<SampledRow> rows(static_cast<size_t>(m.Rows));
    for (int r = 0; r < m.Rows; ++r) {
        SampledRow& s = rows[static_cast<size_t>(r)];
        SampleRow(m, map, r, columns, s);
        if (s.Any && !s.Monotone) return false;
    }
    const size_t n = static_cast<size_t>(m.Rows) * static_cast<size_t>(columns);
    out.X.assign(n, 0.0f);
    out.Y.assign(n, 0.0f);
    out.Z.assign(n, 0.0f);
    out.Null.assign(n, 1);
    for (int r = 0; r < m.Rows; ++r)
        for (int k = 0; k < columns; ++k) {
            const size_t o = static_cast<size_t>(r) * columns + k;
            out.X[o] = static_cast<float>(k + 0.5);
            double y, z;
            if (!RowAt(m, map, r, rows[static_cast<size_t>(r)], k, y, z)) continue;
            // Clamped before it becomes a float: a node far off the picture must not overflow one.
            out.Y[o] = static_cast<float>(std::clamp(y, -1e7, 1e7));
            out.Z[o] = static_cast<float>(z);
            out.Null[o] = 0;
        }
    out.Mesh = ContourMesh();
    out.Mesh.Rows = m.Rows, out.Mesh.Cols = columns;
    out.Mesh.X = out.X.data(), out.Mesh.Y = out.Y.data(), out.Mesh.Z = out.Z.data();
    out.Mesh.Null = out.Null.data();
    return true;
}

std::vector<Isoline> TraceCells(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map,
                                const IsolineOptions& options) {
    // The picture: the cells to trace, and where the strokes end, so that the painter has nothing
    // to clip.
    constexpr double kAll = std::numeric_limits<double>::infinity();
    const double box[4] = {options.Width > 0 ? 0 : -kAll, options.Height > 0 ? 0 : -kAll,
                           options.Width > 0 ? options.Width : kAll, options.Height > 0 ? options.Height : kAll};
    Tracer tracer(lv, options, static_cast<uint64_t>(m.Rows) * static_cast<uint64_t>(m.Cols));
    auto node = [&](int i) {
        return Node{map.AX * m.X[i] + map.BX, map.AY * m.Y[i] + map.BY, m.Z[i], lv.BandOf(m.Z[i]), i};
    };
    // Only the cells the picture shows: a zoomed page traces no more than the whole one.
    auto shown = [&](int i00, int i01, int i10, int i11) {
        const double xa = map.AX * m.X[i00], xb = map.AX * m.X[i01], xd = map.AX * m.X[i10], xe = map.AX * m.X[i11];
        const double ya = map.AY * m.Y[i00], yb = map.AY * m.Y[i01], yd = map.AY * m.Y[i10], ye = map.AY * m.Y[i11];
        return std::max(std::max(xa, xb), std::max(xd, xe)) + map.BX >= box[0] &&
               std::min(std::min(xa, xb), std::min(xd, xe)) + map.BX <= box[2] &&
               std::max(std::max(ya, yb), std::max(yd, ye)) + map.BY >= box[1] &&
               std::min(std::min(ya, yb), std::min(yd, ye)) + map.BY <= box[3];
    };
    // The cells of the band fill; a cell missing one corner keeps the triangle of the other three.
    for (int r = 0; r + 1 < m.Rows; ++r)
        for (int c = 0; c + 1 < m.Cols; ++c) {
            const int i00 = r * m.Cols + c, i01 = i00 + 1, i10 = i00 + m.Cols, i11 = i10 + 1;
            const int missing = m.IsNull(i00) + m.IsNull(i01) + m.IsNull(i10) + m.IsNull(i11);
            if (missing > 1 || !shown(i00, i01, i10, i11))
                continue;
            else if (missing == 0)
                tracer.Cell(node(i00), node(i01), node(i10), node(i11));
            else if (m.IsNull(i00))
                tracer.Triangle(node(i01), node(i11), node(i10));
            else if (m.IsNull(i01))
                tracer.Triangle(node(i00), node(i11), node(i10));
            else if (m.IsNull(i10))
                tracer.Triangle(node(i00), node(i01), node(i11));
            else
                tracer.Triangle(node(i00), node(i01), node(i10));
        }
    return Strokes(tracer.Join(), box, options.Tolerance);
}

}  // namespace

std::vector<Isoline> TraceIsolines(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map,
                                   const IsolineOptions& options) {
    if (m.Rows < 2 || m.Cols < 2 || lv.Bands < 2) return {};
    Resampled dense;
    if (ResampleRows(m, map, options.Width, dense)) return TraceCells(dense.Mesh, lv, PixelMap{1, 0, 1, 0}, options);
    return TraceCells(m, lv, map, options);
}
