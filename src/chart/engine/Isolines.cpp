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
};

// A traced line.
struct Traced {
    int Level = 0;
    std::vector<IsolinePoint> Points;
};

class Tracer {
public:
    Tracer(const ContourLevels& lv, uint64_t nodes) : lv_(lv), nodes_(nodes) {}

    // The pieces of every level that runs through the cell whose corners are a (row r, column
    // c), b (r, c + 1), d (r + 1, c) and e (r + 1, c + 1). A level crosses the cell's sides where
    // the band fill's triangles do, and those crossings are joined straight: through the
    // triangles' cut from a to e the line would zigzag wherever the cells are narrow and the
    // level runs across them. A node lies on the side of a level that the band fill gives it,
    // so lines and colours agree on every side.
    void Cell(const Node& a, const Node& b, const Node& d, const Node& e) {
        const int lo = std::min({a.Band, b.Band, d.Band, e.Band}), hi = std::max({a.Band, b.Band, d.Band, e.Band});
        if (lo == hi) return;
        for (int k = lo + 1; k <= hi; ++k) {
            const bool ua = a.Band >= k, ub = b.Band >= k, ud = d.Band >= k, ue = e.Band >= k;
            if (ua == ue && ub == ud && ua != ub) {
                // Corners b and d both on the other side: each is cut off on its own, as the
                // triangles on either side of the cut do.
                Add(Cross(b, a, k), Cross(b, e, k));
                Add(Cross(d, a, k), Cross(d, e, k));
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
            if (n == 2) Add(ends[0], ends[1]);
        }
    }

    // The same for a triangle: a cell missing one corner keeps the other three.
    void Triangle(const Node& a, const Node& b, const Node& c) {
        const int lo = std::min({a.Band, b.Band, c.Band}), hi = std::max({a.Band, b.Band, c.Band});
        if (lo == hi) return;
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
            Add(Cross(*lone, *p, k), Cross(*lone, *q, k));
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

    void Add(const Crossing& a, const Crossing& b) {
        if (!(a.At == b.At)) segments_.push_back({a, b});  // else the level only touches a node
    }

    const ContourLevels& lv_;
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
    // reached.
    auto grow = [&](uint32_t k, std::vector<IsolinePoint>& points) {
        while (const auto e = next(k)) {
            const Segment& g = segments_[*e / 2];
            used[*e / 2] = 1;
            const bool fromA = *e % 2 == 0;
            points.push_back(fromA ? g.B.P : g.A.P);
            k = at[*e ^ 1u];
        }
    };
    std::vector<Traced> out;
    std::vector<IsolinePoint> forward, backward;
    for (size_t s = 0; s < n; ++s) {
        if (used[s]) continue;
        used[s] = 1;
        forward.assign({segments_[s].A.P, segments_[s].B.P});
        backward.clear();
        grow(at[2 * s + 1], forward);
        grow(at[2 * s], backward);
        Traced line;
        line.Level = segments_[s].A.At.Level;
        line.Points.assign(backward.rbegin(), backward.rend());
        line.Points.insert(line.Points.end(), forward.begin(), forward.end());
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

// The traced lines cut to box (a node far outside the picture leaves no point there).
std::vector<TracedLine> Cut(const std::vector<Traced>& lines, const double box[4]) {
    std::vector<TracedLine> out;
    TracedLine run;
    auto flush = [&](int level) {
        if (run.Points.size() > 1) run.Level = level, out.push_back(std::move(run));
        run = TracedLine();
    };
    for (const Traced& l : lines) {
        for (size_t k = 0; k + 1 < l.Points.size(); ++k) {
            const IsolinePoint a = l.Points[k], b = l.Points[k + 1];
            double t0, t1;
            if (!ClipSegment(a, b, box, t0, t1)) {
                flush(l.Level);
                continue;
            }
            if (t0 > 0) flush(l.Level);
            if (run.Points.empty()) run.Points.push_back({a.X + t0 * (b.X - a.X), a.Y + t0 * (b.Y - a.Y)});
            run.Points.push_back({a.X + t1 * (b.X - a.X), a.Y + t1 * (b.Y - a.Y)});
            if (t1 < 1) flush(l.Level);
        }
        flush(l.Level);
    }
    return out;
}

// The picture: the cells to trace, and where the strokes end, so that the painter has nothing to
// clip.
struct Box {
    double B[4];
    explicit Box(const IsolineOptions& o) {
        constexpr double kAll = std::numeric_limits<double>::infinity();
        B[0] = o.Width > 0 ? 0 : -kAll, B[1] = o.Height > 0 ? 0 : -kAll;
        B[2] = o.Width > 0 ? o.Width : kAll, B[3] = o.Height > 0 ? o.Height : kAll;
    }
    // Whether pixel X from x0 to x1 and Y from y0 to y1 reaches into the picture.
    bool Shows(double x0, double x1, double y0, double y1) const {
        return x1 >= B[0] && x0 <= B[2] && y1 >= B[1] && y0 <= B[3];
    }
};

std::vector<TracedLine> TraceCells(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map,
                                   const IsolineOptions& options) {
    const Box box(options);
    Tracer tracer(lv, static_cast<uint64_t>(m.Rows) * static_cast<uint64_t>(m.Cols));
    auto node = [&](int i) {
        return Node{map.AX * m.X[i] + map.BX, map.AY * m.Y[i] + map.BY, m.Z[i], lv.BandOf(m.Z[i]), i};
    };
    // Only the cells the picture shows: a zoomed page traces no more than the whole one.
    auto shown = [&](int i00, int i01, int i10, int i11) {
        const double xa = map.AX * m.X[i00], xb = map.AX * m.X[i01], xd = map.AX * m.X[i10], xe = map.AX * m.X[i11];
        const double ya = map.AY * m.Y[i00], yb = map.AY * m.Y[i01], yd = map.AY * m.Y[i10], ye = map.AY * m.Y[i11];
        return box.Shows(std::min(std::min(xa, xb), std::min(xd, xe)) + map.BX,
                         std::max(std::max(xa, xb), std::max(xd, xe)) + map.BX,
                         std::min(std::min(ya, yb), std::min(yd, ye)) + map.BY,
                         std::max(std::max(ya, yb), std::max(yd, ye)) + map.BY);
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
    return Cut(tracer.Join(), box.B);
}

}  // namespace

std::vector<TracedLine> TraceLines(const ColumnStrips& s, const ContourLevels& lv, const IsolineOptions& options) {
    if (s.Strips < 1 || s.Width < 2 || lv.Bands < 2) return {};
    const Box box(options);
    const int w = s.Width;
    Tracer tracer(lv, static_cast<uint64_t>(s.Points.size()));
    // Knot j of strip r at column k; an end on a row is the last knot of the strip before it there,
    // so that a line crossing the row goes on.
    auto node = [&](int r, int j, int k) {
        const ColumnKnot& p = s.Knot(r, j, k);
        size_t index =
            s.First[static_cast<size_t>(r)] + static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(k);
        if (j == 0 && r > 0 && (s.FlagsAt(r, k) & ColumnStrips::kOnRowA)) {
            const uint8_t before = s.FlagsAt(r - 1, k);
            if ((before & ColumnStrips::kHas) && (before & ColumnStrips::kOnRowB))
                index = s.First[static_cast<size_t>(r) - 1] +
                        static_cast<size_t>(s.Knots[static_cast<size_t>(r) - 1] - 1) * static_cast<size_t>(w) +
                        static_cast<size_t>(k);
        }
        return Node{k + 0.5, p.Y, p.Z, lv.BandOf(p.Z), static_cast<int>(index)};
    };
    for (int r = 0; r < s.Strips; ++r) {
        const int knots = s.Knots[static_cast<size_t>(r)];
        for (int k = 0; k + 1 < w; ++k) {
            if (!(s.FlagsAt(r, k) & s.FlagsAt(r, k + 1) & ColumnStrips::kHas)) continue;
            for (int j = 0; j + 1 < knots; ++j) {
                const ColumnKnot &a = s.Knot(r, j, k), &b = s.Knot(r, j, k + 1), &d = s.Knot(r, j + 1, k),
                                 &e = s.Knot(r, j + 1, k + 1);
                if (!box.Shows(k + 0.5, k + 1.5, std::min({a.Y, b.Y, d.Y, e.Y}), std::max({a.Y, b.Y, d.Y, e.Y})))
                    continue;
                tracer.Cell(node(r, j, k), node(r, j, k + 1), node(r, j + 1, k), node(r, j + 1, k + 1));
            }
        }
    }
    return Cut(tracer.Join(), box.B);
}

std::vector<TracedLine> TraceLines(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map,
                                   const IsolineOptions& options) {
    if (m.Rows < 2 || m.Cols < 2 || lv.Bands < 2) return {};
    ColumnStrips strips;
    if (options.Width > 0 && MakeColumnStrips(m, map, options.Width, strips)) return TraceLines(strips, lv, options);
    return TraceCells(m, lv, map, options);
}

void Densify(std::vector<TracedLine>& lines, double most) {
    most = std::max(most, 1e-3);
    std::vector<IsolinePoint> points;
    for (TracedLine& l : lines) {
        points.clear();
        for (size_t i = 0; i < l.Points.size(); ++i) {
            if (i > 0) {
                const IsolinePoint a = l.Points[i - 1], b = l.Points[i];
                const int parts = static_cast<int>(std::min(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y) / most), 1e5));
                for (int k = 1; k < parts; ++k) {
                    const double t = static_cast<double>(k) / parts;
                    points.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
                }
            }
            points.push_back(l.Points[i]);
        }
        l.Points.swap(points);
    }
}

std::vector<Isoline> StrokeLines(const std::vector<TracedLine>& lines, const IsolineOptions& options,
                                 const std::vector<std::vector<uint8_t>>* drawn, double least) {
    std::vector<Isoline> out;
    std::vector<IsolinePoint> piece;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TracedLine& l = lines[i];
        const std::vector<uint8_t>* on = drawn && i < drawn->size() ? &(*drawn)[i] : nullptr;
        if (!on || on->size() != l.Points.size()) {
            if (l.Points.size() > 1) out.push_back({l.Level, options.Pen, Simplify(l.Points, options.Tolerance)});
            continue;
        }
        // Each stretch of points drawn, as long as least at least.
        for (size_t k = 0; k < l.Points.size();) {
            if (!(*on)[k]) {
                ++k;
                continue;
            }
            piece.clear();
            double length = 0;
            for (; k < l.Points.size() && (*on)[k]; ++k) {
                if (!piece.empty())
                    length += std::hypot(l.Points[k].X - piece.back().X, l.Points[k].Y - piece.back().Y);
                piece.push_back(l.Points[k]);
            }
            if (piece.size() > 1 && length >= least)
                out.push_back({l.Level, options.Pen, Simplify(piece, options.Tolerance)});
        }
    }
    return out;
}

std::vector<Isoline> TraceIsolines(const ContourMesh& m, const ContourLevels& lv, const PixelMap& map,
                                   const IsolineOptions& options) {
    return StrokeLines(TraceLines(m, lv, map, options), options);
}
