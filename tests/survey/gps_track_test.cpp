#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "survey/Corvex.h"
#include "survey/GpsTrackFile.h"
#include "survey/RowList.h"

namespace {

std::string Data(const std::string& name) { return std::string(ZELMO_TEST_DATA) + "/gps/" + name; }

struct P {
    double lat, lon, ele;
};

void ExpectPoints(const std::vector<gps::TrackPoint>& got, const std::vector<P>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].Latitude, static_cast<float>(want[i].lat)) << i;
        EXPECT_FLOAT_EQ(got[i].Longitude, static_cast<float>(want[i].lon)) << i;
        EXPECT_FLOAT_EQ(got[i].Elevation, static_cast<float>(want[i].ele)) << i;
    }
}

TEST(GpsTrackFile, KindByExtensionInLowerCase) {
    EXPECT_EQ(gps::TrackKindOf("a/b/TRACK.GPX"), gps::TrackKind::Gpx);
    EXPECT_EQ(gps::TrackKindOf("x.Trk"), gps::TrackKind::Pcx5);
    EXPECT_EQ(gps::TrackKindOf("x.kml"), gps::TrackKind::None);
    EXPECT_EQ(gps::TrackKindOf("dir.gpx/file"), gps::TrackKind::None);
    EXPECT_EQ(gps::CountTrackPoints(Data("TRACK.GPX")), 4);
    EXPECT_EQ(gps::CountTrackPoints(Data("missing.gpx")), 0);
    EXPECT_EQ(gps::ReadTrackPoints(Data("missing.trk"), 10).size(), 0u);
}

TEST(GpsTrackFile, GpxPointsElevationOnLaterLinesAndZeroElevationDropped) {
    EXPECT_EQ(gps::CountTrackPoints(Data("points.gpx")), 4);
    // The first track point has no elevation of its own: it takes the next one, on the following
    // point's line, which is consumed with it.
    ExpectPoints(gps::ReadTrackPoints(Data("points.gpx"), 10),
                 {{45.5, 5.25, 210.5}, {45.501, 5.251, 220.25}, {45.503, 5.253, 230}});
    ExpectPoints(gps::ReadTrackPoints(Data("points.gpx"), 2), {{45.5, 5.25, 210.5}, {45.501, 5.251, 220.25}});
    float lat[4], lon[4], ele[4];
    int n = 4;
    gps::ReadTrackPoints(Data("points.gpx"), lat, lon, ele, n);
    EXPECT_EQ(n, 3);
    EXPECT_FLOAT_EQ(ele[2], 230.0f);
}

TEST(GpsTrackFile, Pcx5Points) {
    EXPECT_EQ(gps::CountTrackPoints(Data("track.trk")), 4);
    // 1234.56 with nothing behind it keeps its first six characters.
    ExpectPoints(gps::ReadTrackPoints(Data("track.trk"), 10),
                 {{45.1234567, 5.1234567, 123.45}, {-12.5, -73.25, 1234.5}, {1, 2, -5}});
    ExpectPoints(gps::ReadTrackPoints(Data("short.trk"), 10), {{45, 5, 0}, {45, 5, 0}});
}

TEST(GpsTrackFile, ReadsWhatTheTrackExportWrites) {
    TCorvex store;
    for (int i = 0; i < 3; ++i) {
        store.Measures[static_cast<size_t>(i)] = std::make_unique<TMeasure>();
        TMeasure& m = *store.Measures[static_cast<size_t>(i)];
        m.Latitude = 4507.40740f - 1000.0f * static_cast<float>(i);
        m.Longitude = -507.40740f;
        m.ZRx = 123.45f + static_cast<float>(i);
    }
    VectorRowList rows(3, true);
    for (bool gpx : {false, true}) {
        gpx ? store.ExportGpx(rows) : store.ExportPcx5(rows);
        const auto lines = gps::SplitLines(store.ExportStream.Text());
        const auto kind = gpx ? gps::TrackKind::Gpx : gps::TrackKind::Pcx5;
        ASSERT_EQ(gps::CountTrackPoints(kind, lines), 3);
        const auto points = gps::ReadTrackPoints(kind, lines, 3);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_NEAR(points[0].Latitude, 45.1234567, 1e-5);
        EXPECT_NEAR(points[0].Longitude, -5.1234567, 1e-5);
        EXPECT_NEAR(points[2].Elevation, 125.45, 1e-4);
    }
}

TEST(GpsTrackFile, MalformedFilesFailWithTheNumberText) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"badnumber.gpx", "'45.1x' is not a valid floating point value"},
        {"badnumber.trk", "'12a.45' is not a valid floating point value"},
        {"truncated.gpx", "'' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        try {
            gps::ReadTrackPoints(Data(c.file), 100);
            ADD_FAILURE() << c.file;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.file;
        }
    }
}

TEST(GpsTrackFile, NumberConversion) {
    double v = 0;
    for (const char* good : {"1", " -5.5 ", "+2e3", "0.25"}) EXPECT_TRUE(gps::TryStrToFloat(good, v)) << good;
    for (const char* bad : {"", " ", "abc", "1.2.3", "nan", "inf", "1e999", "5m", "--1"})
        EXPECT_FALSE(gps::TryStrToFloat(bad, v)) << bad;
    EXPECT_DOUBLE_EQ(gps::StrToFloat(" -5.5 "), -5.5);
}

TEST(GpsTrackFile, Pcx5LinesTable) {
    const struct {
        const char* line;
        bool point;
        float lat, lon, ele;
    } cases[] = {
        {"T  N45.5 E5.5 01-JAN-01 00:00:00 12.5", true, 45.5f, 5.5f, 12.5f},
        {"W  S1 W2 01-JAN-01 00:00:00   7 more", true, -1, -2, 7},
        {"T  N45.5", false, 0, 0, 0},                      // no longitude
        {"H  N45.5 E5.5 01-JAN-01 00:00:00 1", false, 0, 0, 0},  // not a point line
        {"", false, 0, 0, 0},
        {"T  N1 E2 0:0:", true, 1, 2, 0},  // nothing behind the time
    };
    for (const auto& c : cases) {
        gps::TrackPoint p;
        EXPECT_EQ(gps::ParsePcx5Line(c.line, p), c.point) << c.line;
        if (!c.point) continue;
        EXPECT_FLOAT_EQ(p.Latitude, c.lat) << c.line;
        EXPECT_FLOAT_EQ(p.Longitude, c.lon) << c.line;
        EXPECT_FLOAT_EQ(p.Elevation, c.ele) << c.line;
    }
}

TEST(GpsTrackFile, PickerLinesOfGpx) {
    std::vector<std::string> lines;
    ASSERT_TRUE(gps::ReadLines(Data("points.gpx"), lines));
    const std::vector<std::string> expected = {
        "Lat: 045.500000     Long: 005.250000     Alt: 210.500     Name : REF A",
        "Lat:-005.500000     Long:-073.250000     Alt: 000.000     Name : ZERO",
        "",
        "Track : Line 1",
        "Lat: 045.501000     Long: 005.251000     Alt: 220.250",
        "Lat: 045.503000     Long: 005.253000     Alt: 230.000",
    };
    EXPECT_EQ(gps::PickerLines(gps::TrackKind::Gpx, lines), expected);
    std::string lat, lon;
    ASSERT_TRUE(gps::PickPosition(gps::TrackKind::Gpx, expected[1], lat, lon));
    EXPECT_EQ(lat, "-005.500000");
    EXPECT_EQ(lon, "-073.250000");
    EXPECT_FALSE(gps::PickPosition(gps::TrackKind::Gpx, expected[3], lat, lon));
    EXPECT_FALSE(gps::PickPosition(gps::TrackKind::Gpx, "", lat, lon));
}

TEST(GpsTrackFile, PickerOfPcx5) {
    std::string lat, lon;
    ASSERT_TRUE(gps::PickPosition(gps::TrackKind::Pcx5, "T  S12.5000000 W073.2500000 01-JAN-01 00:00:00 1", lat, lon));
    EXPECT_EQ(lat, "-12.5000000");
    EXPECT_EQ(lon, "-073.2500000");
    EXPECT_FALSE(gps::PickPosition(gps::TrackKind::Pcx5, "H  LATITUDE    LONGITUDE", lat, lon));
    EXPECT_FALSE(gps::PickPosition(gps::TrackKind::Pcx5, "T  N45", lat, lon));
    std::vector<std::string> lines = {"H  x", "T  N1 E2"};
    EXPECT_EQ(gps::PickerLines(gps::TrackKind::Pcx5, lines), lines);
}

TEST(GpsTrackFile, OversizedFileRefused) {
    const std::string path = std::string(::testing::TempDir()) + "/big_track.gpx";
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(gps::kMaxTrackFileSize));
        out.put('x');
    }
    std::vector<std::string> lines;
    EXPECT_THROW(gps::ReadLines(path, lines), Exception);
    std::remove(path.c_str());
}

}  // namespace
