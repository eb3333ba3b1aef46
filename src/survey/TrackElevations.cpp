#include "survey/TrackElevations.h"

#include <algorithm>
#include <cmath>

namespace gps {

namespace {
constexpr double kDegToRad = 0.01745329252;
constexpr double kPi = 3.14159265358979323846;

bool Known(double z) { return z > 0.0001 || z < -0.0001; }
}  // namespace

void MatchTrackElevations(const std::vector<TrackPoint>& points, const std::vector<TSpacing>& rows,
                          const GridPlacement& placement,
                          const std::function<bool(int row, std::optional<float> elevation)>& onRow) {
    const double xa = placement.RefX, ya = placement.RefY, xb = placement.DirX, yb = placement.DirY;
    const double latA = placement.RefLat * kDegToRad, longA = placement.RefLong * kDegToRad;
    const double latB = placement.DirLat * kDegToRad, longB = placement.DirLong * kDegToRad;
    const double e = placement.GpsError;
    const double rot = std::atan2(latB - latA, longB - longA) - std::atan2(yb - ya, xb - xa);

    for (size_t r = 0; r < rows.size(); ++r) {
        const double x = rows[r].X, y = rows[r].Y;
        const double d = std::sqrt((x - xa) * (x - xa) + (y - ya) * (y - ya));
        double errX = e, errY = e;
        std::optional<float> elevation;
        for (const TrackPoint& p : points) {
            const double lat = p.Latitude * kPi * (1.0 / 180), lon = p.Longitude * kPi * (1.0 / 180);
            const double s1 = std::sin((lat - latA) / 2), s2 = std::sin((lon - longA) / 2);
            const double a = std::clamp(s1 * s1 + std::cos(lat) * std::cos(latA) * s2 * s2, 0.0, 1.0);
            const float dist = static_cast<float>(6378137.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)));
            const double bearing = dist >= 0.001f ? std::atan2(lat - latA, lon - longA) - rot : 0.0;
            if (!(std::fabs(d - dist) < 1)) continue;
            const double xp = xa + std::cos(bearing) * dist, yp = ya + std::sin(bearing) * dist;
            if (std::fabs(x - xp) < errX && std::fabs(y - yp) < errY + 1) {
                errX = std::fabs(x - xp);
                errY = std::fabs(y - yp);
                elevation = p.Elevation;
                if (errX < 0.1 && errY < 0.1) break;
            }
        }
        if (!onRow(static_cast<int>(r), elevation)) return;
    }
}

std::vector<std::optional<double>> InterpolateUnknownElevations(const std::vector<TSpacing>& rows) {
    const int count = static_cast<int>(rows.size());
    std::vector<std::optional<double>> out(rows.size());
    int r = 0;
    while (r < count - 1) {
        const TSpacing a = rows[static_cast<size_t>(r)];
        if (!Known(a.Z)) {
            ++r;
            continue;
        }
        int b = r + 1;
        while (b < count && rows[static_cast<size_t>(b)].Y == a.Y && !Known(rows[static_cast<size_t>(b)].Z)) ++b;
        if (b >= count) break;
        const TSpacing& nb = rows[static_cast<size_t>(b)];
        if (nb.Y != a.Y) {
            r = b;
            continue;
        }
        // Two known rows at one X would divide by zero; they leave the rows between alone.
        if (nb.X != a.X) {
            const double slope = (static_cast<double>(a.Z) - nb.Z) / (static_cast<double>(a.X) - nb.X);
            const double intercept = a.Z - slope * a.X;
            for (int k = r + 1; k < b; ++k) {
                const double z = slope * rows[static_cast<size_t>(k)].X + intercept;
                if (std::isfinite(z)) out[static_cast<size_t>(k)] = z;
            }
        }
        r = b;
    }
    return out;
}

}  // namespace gps
