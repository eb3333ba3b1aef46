// Which track point gives a grid row its elevation: the 1 m ring around the row's distance from
// the reference electrode, and the search that stops at the first point within 0.1 m.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "survey/TrackElevations.h"

namespace {

constexpr double kEarthRadius = 6378137.0;
constexpr double kDegrees = 180 / 3.14159265358979323846;

// A point x m east and y m north of 0 N, 0 E: near the equator the array's metres and the
// track's degrees scale alike.
gps::TrackPoint At(double x, double y, float elevation) {
    return {static_cast<float>(y / kEarthRadius * kDegrees), static_cast<float>(x / kEarthRadius * kDegrees),
            elevation};
}

// The reference electrode at row position 0, 0 and at 0 N, 0 E; the direction electrode 100 m
// east on both.
gps::GridPlacement EastArray(double error) {
    gps::GridPlacement p;
    p.DirX = 100;
    p.DirLong = 100 / kEarthRadius * kDegrees;
    p.GpsError = error;
    return p;
}

std::optional<float> ElevationAt(float x, float y, const std::vector<gps::TrackPoint>& points, double error = 5) {
    std::optional<float> got;
    gps::MatchTrackElevations(points, {{x, y, 0}}, EastArray(error), [&](int, std::optional<float> e) {
        got = e;
        return true;
    });
    return got;
}

TEST(TrackElevations, OnlyPointsWithin1MetreOfTheRowsDistanceFit) {
    // The row is 40 m from the reference; every point below lies on its line, well within the
    // GPS error of its place, so only the distance ring decides.
    const struct {
        double x;
        bool fits;
    } cases[] = {{41.2, false}, {40.9, true}, {39.1, true}, {38.8, false}, {41.05, false}, {38.95, false}};
    for (const auto& c : cases) {
        const std::optional<float> e = ElevationAt(40, 0, {At(c.x, 0, 7)});
        EXPECT_EQ(e.has_value(), c.fits) << c.x;
        if (e) {
            EXPECT_EQ(*e, 7) << c.x;
        }
    }
    // At the row's distance but 3 m aside of it: within the error in Y, so the ring lets it in.
    const double angle = std::asin(3.0 / 40);
    EXPECT_EQ(ElevationAt(40, 0, {At(40 * std::cos(angle), 40 * std::sin(angle), 8)}), 8.0f);
}

TEST(TrackElevations, TheFirstPointWithin10CentimetresEndsTheSearch) {
    // The second point always lies nearer the row; it wins only when the first did not stop the
    // search.
    const struct {
        double x1, y1;
        float want;
    } cases[] = {
        {40.05, 0, 100},     // within 0.1 m in X and Y: stop
        {40.02, 0.05, 100},  // likewise
        {40.05, 0.05, 100},  // likewise
        {40.15, 0, 200},     // 0.15 m in X: go on
        {39.95, 0.15, 200},  // 0.15 m in Y: go on
        {40.3, 0.3, 200},    // neither
    };
    for (const auto& c : cases) {
        const std::vector<gps::TrackPoint> points = {At(c.x1, c.y1, 100), At(40.001, 0.001, 200)};
        EXPECT_EQ(ElevationAt(40, 0, points), c.want) << c.x1 << ", " << c.y1;
    }
    // Without an early stop the nearest point so far wins.
    EXPECT_EQ(ElevationAt(40, 0, {At(42, 0, 1), At(40.5, 0, 2), At(40.7, 0, 3)}), 2.0f);
}

}  // namespace
