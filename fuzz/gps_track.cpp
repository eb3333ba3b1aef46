// Arbitrary bytes as a GPS track file, read as GPX and as PCX5, as the topography import and the
// point picker read them; the points read then place elevations on a survey grid, which is
// interpolated.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Conversations.h"
#include "base/Exception.h"
#include "survey/GpsTrackFile.h"
#include "survey/TrackElevations.h"

namespace {

// Two lines of stations 10 m apart, laid from the track's first point towards its last.
void PlaceOnGrid(const std::vector<gps::TrackPoint>& points) {
    if (points.empty()) return;
    std::vector<TSpacing> rows;
    for (size_t i = 0; i < 2 * points.size() && i < 64; ++i)
        rows.push_back({10.0f * static_cast<float>(i % points.size()), i < points.size() ? 0.0f : 10.0f, 0.0f});
    gps::GridPlacement placement;
    placement.RefX = 0;
    placement.RefY = 0;
    placement.DirX = 10.0 * static_cast<double>(points.size() - 1);
    placement.DirY = 0;
    placement.RefLat = points.front().Latitude;
    placement.RefLong = points.front().Longitude;
    placement.DirLat = points.back().Latitude;
    placement.DirLong = points.back().Longitude;
    placement.GpsError = 5;
    int next = 0;
    gps::MatchTrackElevations(points, rows, placement, [&](int row, std::optional<float> elevation) {
        fuzz::Require(row == next++);
        if (!elevation) return true;
        bool fromTrack = false;
        for (const gps::TrackPoint& p : points) fromTrack |= std::memcmp(&p.Elevation, &*elevation, sizeof(float)) == 0;
        fuzz::Require(fromTrack);
        rows[static_cast<size_t>(row)].Z = *elevation;
        return true;
    });
    fuzz::Require(next == static_cast<int>(rows.size()));
    const auto z = gps::InterpolateUnknownElevations(rows);
    fuzz::Require(z.size() == rows.size());
    for (size_t k = 0; k < z.size(); ++k) {
        if (!z[k]) continue;
        // Only rows without an elevation get one, and never an infinite one.
        fuzz::Require(std::isfinite(*z[k]) && std::fabs(rows[k].Z) <= 0.0001);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (gps::TrackKind kind : {gps::TrackKind::Gpx, gps::TrackKind::Pcx5}) {
        try {
            const gps::TrackFile f = gps::ParseTrackFile(kind, text);
            fuzz::Require(f.Points.size() <= static_cast<size_t>(f.PointCount));
            PlaceOnGrid(f.Points);
        } catch (const Exception&) {}
    }
    return 0;
}
