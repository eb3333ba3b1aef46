// The track readers at their edges: points without a usable position among good ones, missing
// altitudes, the units line, and the values that place a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "survey/GpsTrackFile.h"

namespace {

gps::TrackFile Gpx(const std::string& points) {
    return gps::ParseTrackFile(gps::TrackKind::Gpx,
                               "<?xml version=\"1.0\"?>\n<gpx><trk><trkseg>\n" + points + "</trkseg></trk></gpx>\n");
}

std::string Trkpt(const std::string& lat, const std::string& lon, const std::string& ele) {
    return "<trkpt lat=\"" + lat + "\" lon=\"" + lon + "\"><ele>" + ele + "</ele></trkpt>\n";
}

gps::TrackFile Pcx5(const std::string& lines) { return gps::ParseTrackFile(gps::TrackKind::Pcx5, lines); }

TEST(GpsTrackEdges, GpxPointsWithoutAUsablePositionAreSkippedAndCounted) {
    const struct {
        const char *lat, *lon;
    } bad[] = {
        {"nan", "5"},       {"45", "inf"}, {"-Infinity", "5"}, {"NaN", "NaN"}, {"1e999", "5"},
        {"90.000001", "5"}, {"-91", "5"},  {"45", "180.5"},    {"45", "-181"},
    };
    for (const auto& b : bad) {
        const gps::TrackFile f =
            Gpx(Trkpt("45.1", "5.1", "100") + Trkpt(b.lat, b.lon, "200") + Trkpt("45.3", "5.3", "300"));
        const std::string what = std::string(b.lat) + ", " + b.lon;
        EXPECT_EQ(f.PointCount, 3) << what;
        EXPECT_EQ(f.Skipped, 1) << what;
        ASSERT_EQ(f.Points.size(), 2u) << what;
        EXPECT_FLOAT_EQ(f.Points[0].Elevation, 100) << what;
        EXPECT_FLOAT_EQ(f.Points[1].Elevation, 300) << what;
        ASSERT_EQ(f.Picker.size(), 3u) << what;  // the track line and the two good points
        EXPECT_EQ(f.Picker[2].Text, "Lat: 045.300000     Long: 005.300000     Alt: 300.000") << what;
    }
    // A point without its lon attribute gives no position either.
    const gps::TrackFile noLon = Gpx("<trkpt lat=\"45\"><ele>5</ele></trkpt>\n" + Trkpt("45", "5", "6"));
    EXPECT_EQ(noLon.Skipped, 1);
    EXPECT_EQ(noLon.Points.size(), 1u);
    // The edges themselves are positions.
    const gps::TrackFile edges = Gpx(Trkpt("90", "180", "1") + Trkpt("-90", "-180", "2"));
    EXPECT_EQ(edges.Skipped, 0);
    EXPECT_EQ(edges.Points.size(), 2u);
    // Text that is no number at all still stops the reading.
    EXPECT_THROW(Gpx(Trkpt("45", "5x", "1")), Exception);
}

TEST(GpsTrackEdges, OneBadPointOutOf800LeavesTheOther799) {
    std::string points;
    for (int i = 0; i < 800; ++i)
        points += Trkpt(i == 400 ? "nan" : StrPrintf("%.6f", 45 + i * 1e-5), "5.000000", StrPrintf("%d", 100 + i));
    const gps::TrackFile f = Gpx(points);
    EXPECT_TRUE(f.Problem.empty()) << f.Problem;
    EXPECT_EQ(f.PointCount, 800);
    EXPECT_EQ(f.Skipped, 1);
    ASSERT_EQ(f.Points.size(), 799u);
    EXPECT_FLOAT_EQ(f.Points[399].Elevation, 499);
    EXPECT_FLOAT_EQ(f.Points[400].Elevation, 501);
}

TEST(GpsTrackEdges, GpxElevationsBelowZeroAreKeptAndNonNumbersAreNone) {
    const gps::TrackFile f =
        Gpx(Trkpt("45.1", "5.1", "-12.5") + Trkpt("45.2", "5.2", "nan") + Trkpt("45.3", "5.3", "-inf") +
            Trkpt("45.4", "5.4", "-0.002") + Trkpt("45.5", "5.5", "-0.001"));
    EXPECT_EQ(f.Skipped, 0);
    ASSERT_EQ(f.Points.size(), 2u);
    EXPECT_FLOAT_EQ(f.Points[0].Elevation, -12.5f);
    EXPECT_FLOAT_EQ(f.Points[1].Elevation, -0.002f);
    // A point whose elevation is no number is still a position for the picker.
    ASSERT_EQ(f.Picker.size(), 6u);
    EXPECT_EQ(f.Picker[1].Text, "Lat: 045.100000     Long: 005.100000     Alt:-012.500");
    EXPECT_EQ(f.Picker[2].Text, "Lat: 045.200000     Long: 005.200000     Alt: 000.000");
}

TEST(GpsTrackEdges, PickerListsPointsOnTheEquatorAndThePrimeMeridian) {
    const gps::TrackFile f = Gpx(Trkpt("0", "5.25", "1") + Trkpt("45.5", "0", "2") + Trkpt("0", "0", "3") +
                                 "<wpt lat=\"0\" lon=\"-7\"><name>EQ</name></wpt>\n");
    const std::vector<std::string> want = {
        "",
        "Lat: 000.000000     Long: 005.250000     Alt: 001.000",
        "Lat: 045.500000     Long: 000.000000     Alt: 002.000",
        "Lat: 000.000000     Long:-007.000000     Alt: 000.000     Name : EQ",
    };
    std::vector<std::string> got;
    for (const auto& l : f.Picker) got.push_back(l.Text);
    ASSERT_EQ(got, want);
    EXPECT_EQ(f.Picker[1].Latitude, "000.000000");
    EXPECT_EQ(f.Picker[2].Longitude, "000.000000");
    // 0, 0 is not listed, but its elevation is read.
    EXPECT_EQ(f.Points.size(), 3u);
}

TEST(GpsTrackEdges, Pcx5PointLinesWithoutAUsablePositionAreSkippedAndCounted) {
    const gps::TrackFile f = Pcx5(
        "H  LATITUDE    LONGITUDE    DATE      TIME     ALT   ;track\r\n"
        "T  N45.1000000 E005.1000000 01-JAN-01 00:00:00     100.00\r\n"
        // What the track export wrote for a position that was not a number.
        "T  Snan        E1.5041666   01-JAN-01 00:00:00      12.50\r\n"
        "T  N45.0000000 W-inf        01-JAN-01 00:00:00      12.50\r\n"
        "T  N91.0000000 E005.1000000 01-JAN-01 00:00:00     101.00\r\n"
        "T  N45.0000000 W180.5000000 01-JAN-01 00:00:00     102.00\r\n"
        "T  N1e999      E005.1000000 01-JAN-01 00:00:00     103.00\r\n"
        "W  S90.0000000 W180.0000000 01-JAN-01 00:00:00     104.00\r\n"
        "T  no position here\r\n");
    EXPECT_EQ(f.PointCount, 8);
    EXPECT_EQ(f.Skipped, 6);
    ASSERT_EQ(f.Points.size(), 2u);
    EXPECT_FLOAT_EQ(f.Points[0].Elevation, 100);
    EXPECT_FLOAT_EQ(f.Points[1].Latitude, -90);
    EXPECT_FLOAT_EQ(f.Points[1].Longitude, -180);
    // Every line is listed as it stands; only the good ones can be picked.
    ASSERT_EQ(f.Picker.size(), 9u);
    for (size_t i = 0; i < f.Picker.size(); ++i) EXPECT_EQ(f.Picker[i].HasPosition, i == 1 || i == 7) << i;
}

TEST(GpsTrackEdges, Pcx5MinutesAndSecondsOf60OrMoreAreNoPosition) {
    const struct {
        const char* lines;
        double lat;  // of the one point read
    } cases[] = {
        {"U  LAT LON DM\r\n"
         "T  N4559.9990 E00500.0000 01-JAN-01 00:00:00 1\r\n"
         "T  N4560.0000 E00500.0000 01-JAN-01 00:00:00 2\r\n"
         "T  N4500.0000 W00575.0000 01-JAN-01 00:00:00 3\r\n",
         45 + 59.999 / 60},
        {"U  LAT LON DMS\r\n"
         "T  N455959.9 E0050000.0 01-JAN-01 00:00:00 1\r\n"
         "T  N456000.0 E0050000.0 01-JAN-01 00:00:00 2\r\n"
         "T  N450060.0 E0050000.0 01-JAN-01 00:00:00 3\r\n",
         45 + 59.0 / 60 + 59.9 / 3600},
    };
    for (const auto& c : cases) {
        const gps::TrackFile f = Pcx5(c.lines);
        EXPECT_EQ(f.Skipped, 2) << c.lines;
        ASSERT_EQ(f.Points.size(), 1u) << c.lines;
        EXPECT_NEAR(f.Points[0].Latitude, c.lat, 1e-5) << c.lines;
    }
}

TEST(GpsTrackEdges, Pcx5DegreesMinutesTruncateTheDegrees) {
    // Minutes of 50 and more are where rounding the degrees would go 0.667 degrees astray.
    using U = gps::Pcx5Unit;
    const struct {
        const char* line;
        U unit;
        double lat, lon;
    } cases[] = {
        {"T  N4550.0000 E00559.5000 01-JAN-01 00:00:00 1", U::Dm, 45 + 50.0 / 60, 5 + 59.5 / 60},
        {"T  S4530.0000 W17959.9999 01-JAN-01 00:00:00 1", U::Dm, -45.5, -(179 + 59.9999 / 60)},
        {"T  N0059.0000 E00030.0000 01-JAN-01 00:00:00 1", U::Dm, 59.0 / 60, 0.5},
        {"T  N455930.0 E0055959.0 01-JAN-01 00:00:00 1", U::Dms, 45 + 59.5 / 60, 5 + 59.0 / 60 + 59.0 / 3600},
        {"T  S005000.0 W1795000.0 01-JAN-01 00:00:00 1", U::Dms, -50.0 / 60, -(179 + 50.0 / 60)},
    };
    for (const auto& c : cases) {
        gps::TrackPoint p;
        bool hasElevation = false;
        ASSERT_TRUE(gps::ParsePcx5Line(c.line, c.unit, p, hasElevation)) << c.line;
        EXPECT_NEAR(p.Latitude, c.lat, 1e-5) << c.line;
        EXPECT_NEAR(p.Longitude, c.lon, 1e-5) << c.line;
    }
}

TEST(GpsTrackEdges, Pcx5LineWithoutAltitudeHasNoElevation) {
    const gps::TrackFile f = Pcx5(
        "T  N45.0 E5.0 01-JAN-01 00:00:00\r\n"
        "T  N45.1 E5.1 01-JAN-01 00:00:00      \r\n"
        "T  N45.2 E5.2 no time\r\n"
        "T  N45.3 E5.3 01-JAN-01 00:00:00 nan\r\n"
        "T  N45.4 E5.4 01-JAN-01 00:00:00 -9999\r\n"
        "T  N45.5 E5.5 01-JAN-01 00:00:00 0\r\n");
    EXPECT_EQ(f.Skipped, 0);
    // Only the last line has an elevation, 0 m as written.
    ASSERT_EQ(f.Points.size(), 1u);
    EXPECT_FLOAT_EQ(f.Points[0].Latitude, 45.5f);
    EXPECT_FLOAT_EQ(f.Points[0].Elevation, 0);
    for (const auto& l : f.Picker) EXPECT_TRUE(l.HasPosition) << l.Text;
}

TEST(GpsTrackEdges, Pcx5UnitsInAnyCaseAndWhitespace) {
    const char* point = "T  N4530.0000 E00515.0000 01-JAN-01 00:00:00 7\r\n";
    for (const char* units : {"U\tLAT\tLON\tDM", "U  lat lon dm", "U LAT  LON\t Dm ", "U\t\tLat Lon DM"}) {
        const gps::TrackFile f = Pcx5(std::string(units) + "\r\n" + point);
        ASSERT_EQ(f.Points.size(), 1u) << units;
        EXPECT_FLOAT_EQ(f.Points[0].Latitude, 45.5f) << units;
        EXPECT_FLOAT_EQ(f.Points[0].Longitude, 5.25f) << units;
    }
    EXPECT_EQ(Pcx5("U\tLAT\tLON\tdeg\r\nT  N45.5 E5.5 01-JAN-01 00:00:00 7\r\n").Points.size(), 1u);
    for (const char* units : {"U\tLAT\tLON\tUTM", "U  LAT LON  UTM\t", "U\tlat\tlon\tutm"}) {
        try {
            Pcx5(std::string(units) + "\r\n" + point);
            ADD_FAILURE() << units;
        } catch (const Exception& e) {
            const std::string words = units[2] == 'l' ? "lat lon utm" : "LAT LON UTM";
            EXPECT_EQ(e.Message(), "The GPS file gives its coordinates as '" + words +
                                       "', which cannot be read: only LAT LON DEG, DM or DMS")
                << units;
        }
    }
}

}  // namespace
