#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "survey/GpsTrackFile.h"
#include "survey/Tools.h"

// The topography window's elevations from a GPS track and its interpolation along the lines.
namespace gps {

// How the grid lies on the ground: row positions (X, Y) of a reference point and of a point in
// the line's direction, their latitudes and longitudes in degrees, and the GPS error in metres.
struct GridPlacement {
    double RefX = 0, RefY = 0, DirX = 0, DirY = 0;
    double RefLat = 0, RefLong = 0, DirLat = 0, DirLong = 0;
    double GpsError = 0;
};

// For each row in order: the elevation of the track point that lies nearest it within the GPS
// error, or nothing when none does. onRow returns false to stop before the next row.
void MatchTrackElevations(const std::vector<TrackPoint>& points, const std::vector<TSpacing>& rows,
                          const GridPlacement& placement,
                          const std::function<bool(int row, std::optional<float> elevation)>& onRow);

// The rows of unknown Z (within 0.0001 of 0) between two known rows of the same Y get the Z of
// the line through them; by row, the new Z, or nothing for a row left as it is.
std::vector<std::optional<double>> InterpolateUnknownElevations(const std::vector<TSpacing>& rows);

}  // namespace gps
