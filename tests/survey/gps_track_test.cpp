#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "survey/Corvex.h"
#include "survey/GpsTrackFile.h"
#include "survey/RowList.h"
#include "support/PipeWatchdog.h"
#include "support/ScratchFolder.h"

namespace {

std::string Data(const std::string& name) { return std::string(ZELMO_TEST_DATA) + "/gps/" + name; }

struct P {
    double lat, lon, ele;
};

void ExpectPoints(const std::vector<gps::TrackPoint>& got, const std::vector<P>& want, const std::string& what = "") {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].Latitude, want[i].lat, 2e-6) << what << " " << i;
        EXPECT_NEAR(got[i].Longitude, want[i].lon, 2e-6) << what << " " << i;
        EXPECT_FLOAT_EQ(got[i].Elevation, static_cast<float>(want[i].ele)) << what << " " << i;
    }
}

std::vector<std::string> Texts(const std::vector<gps::PickerLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.Text);
    return out;
}

TEST(GpsTrackFile, KindByExtensionInLowerCase) {
    EXPECT_EQ(gps::TrackKindOf("a/b/TRACK.GPX"), gps::TrackKind::Gpx);
    EXPECT_EQ(gps::TrackKindOf("x.Trk"), gps::TrackKind::Pcx5);
    EXPECT_EQ(gps::TrackKindOf("x.kml"), gps::TrackKind::None);
    EXPECT_EQ(gps::TrackKindOf("dir.gpx/file"), gps::TrackKind::None);
    EXPECT_EQ(gps::ReadTrackFile(Data("TRACK.GPX")).Points.size(), 3u);
    const gps::TrackFile missing = gps::ReadTrackFile(Data("missing.gpx"));
    EXPECT_EQ(missing.PointCount, 0);
    EXPECT_TRUE(missing.Picker.empty());
    EXPECT_TRUE(gps::ReadTrackFile(Data("missing.trk")).Points.empty());
}

TEST(GpsTrackFile, GpxPointsAndThePickerList) {
    const gps::TrackFile f = gps::ReadTrackFile(Data("points.gpx"));
    EXPECT_EQ(f.PointCount, 5);
    EXPECT_TRUE(f.Problem.empty());
    // The first track point has no elevation of its own: it has none, and the point behind it
    // keeps its own. The waypoint at elevation 0 is listed but carries no elevation.
    ExpectPoints(f.Points, {{45.5, 5.25, 210.5}, {45.502, 5.252, 220.25}, {45.503, 5.253, 230}});
    const std::vector<std::string> expected = {
        "Lat: 045.500000     Long: 005.250000     Alt: 210.500     Name : REF A",
        "Lat:-005.500000     Long:-073.250000     Alt: 000.000     Name : ZERO",
        "",
        "Track : Line 1",
        "Lat: 045.501000     Long: 005.251000     Alt: 000.000",
        "Lat: 045.502000     Long: 005.252000     Alt: 220.250",
        "Lat: 045.503000     Long: 005.253000     Alt: 230.000",
    };
    ASSERT_EQ(Texts(f.Picker), expected);
    EXPECT_TRUE(f.Picker[1].HasPosition);
    EXPECT_EQ(f.Picker[1].Latitude, "-005.500000");
    EXPECT_EQ(f.Picker[1].Longitude, "-073.250000");
    EXPECT_EQ(f.Picker[5].Latitude, "045.502000");
    EXPECT_FALSE(f.Picker[2].HasPosition);
    EXPECT_FALSE(f.Picker[3].HasPosition);
}

TEST(GpsTrackFile, GpxReadTheSameWhateverTheLayout) {
    const std::vector<P> want = {{45.501, 5.251, 220.25}, {45.502, 5.252, 221.5}, {-45.503, -5.253, 230}};
    const std::vector<std::string> picker = {
        "",
        "Track : L1",
        "Lat: 045.501000     Long: 005.251000     Alt: 220.250",
        "Lat: 045.502000     Long: 005.252000     Alt: 221.500",
        "Lat:-045.503000     Long:-005.253000     Alt: 230.000",
    };
    for (const char* file : {"layout_lines.gpx", "layout_oneline.gpx", "layout_lonfirst.gpx", "layout_quotes.gpx",
                             "layout_blanks.gpx", "layout_attrlines.gpx"}) {
        const gps::TrackFile f = gps::ReadTrackFile(Data(file));
        EXPECT_EQ(f.PointCount, 3) << file;
        EXPECT_TRUE(f.Problem.empty()) << file << ": " << f.Problem;
        ExpectPoints(f.Points, want, file);
        EXPECT_EQ(Texts(f.Picker), picker) << file;
    }
}

TEST(GpsTrackFile, GpxPointWithoutElevationHasNone) {
    // Neither a later point's <ele> nor one inside an extension belongs to a point.
    const gps::TrackFile f = gps::ReadTrackFile(Data("no_ele.gpx"));
    EXPECT_EQ(f.PointCount, 4);
    ExpectPoints(f.Points, {{45.1, 5.1, 100}, {45.3, 5.3, 120}});
    ASSERT_EQ(f.Picker.size(), 5u);
    EXPECT_EQ(f.Picker[2].Text, "Lat: 045.200000     Long: 005.200000     Alt: 000.000");
    EXPECT_EQ(f.Picker[4].Text, "Lat: 045.400000     Long: 005.400000     Alt: 000.000");
}

TEST(GpsTrackFile, GpxCutShortKeepsThePointsBeforeAndSaysWhere) {
    const gps::TrackFile cut = gps::ReadTrackFile(Data("cut.gpx"));
    ExpectPoints(cut.Points, {{45.1, 5.1, 100}, {45.2, 5.2, 110}});
    EXPECT_NE(cut.Problem.find("not well-formed XML at line 12"), std::string::npos) << cut.Problem;
    const gps::TrackFile broken = gps::ReadTrackFile(Data("truncated.gpx"));
    EXPECT_TRUE(broken.Points.empty());
    EXPECT_NE(broken.Problem.find("line 3"), std::string::npos) << broken.Problem;
}

TEST(GpsTrackFile, GpxInEightBitEncodingsGivesUtf8Names) {
    const gps::TrackFile f = gps::ReadTrackFile(Data("cp1252.gpx"));
    ASSERT_EQ(f.Picker.size(), 1u);
    EXPECT_EQ(f.Picker[0].Text,
              "Lat: 045.500000     Long: 005.250000     Alt: 210.500     Name : Caf\xc3\xa9 \xe2\x82\xac");
    // An encoding expat does not know still gives the points; its letters go as Latin-1.
    const gps::TrackFile other =
        gps::ParseTrackFile(gps::TrackKind::Gpx,
                            "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<gpx><wpt lat=\"1\" lon=\"2\">"
                            "<ele>3</ele><name>\xe9</name></wpt></gpx>");
    EXPECT_TRUE(other.Problem.empty()) << other.Problem;
    ExpectPoints(other.Points, {{1, 2, 3}});
    ASSERT_EQ(other.Picker.size(), 1u);
    EXPECT_EQ(other.Picker[0].Text, "Lat: 001.000000     Long: 002.000000     Alt: 003.000     Name : \xc3\xa9");
}

TEST(GpsTrackFile, Pcx5Points) {
    const gps::TrackFile f = gps::ReadTrackFile(Data("track.trk"));
    EXPECT_EQ(f.PointCount, 4);
    // 1234.56 with nothing behind it keeps its first six characters.
    ExpectPoints(f.Points, {{45.1234567, 5.1234567, 123.45}, {-12.5, -73.25, 1234.5}, {1, 2, -5}});
    EXPECT_EQ(Texts(f.Picker), gps::SplitLines("H  SOFTWARE NAME & VERSION\nI  PCX5 2.09\n\n"
                                               "H  LATITUDE    LONGITUDE    DATE      TIME     ALT   ;track\n"
                                               "T  N45.1234567 E005.1234567 01-JAN-01 00:00:00     123.45\n"
                                               "T  S12.5000000 W073.2500000 01-JAN-01 00:00:00 1234.56\n"
                                               "W  N01.0000000 E002.0000000 01-JAN-01 00:00:00      -5.00 extra\n"
                                               "t  N09.0000000 E009.0000000 01-JAN-01 00:00:00      9.00\n"
                                               "T  no position here"));
    EXPECT_EQ(f.Picker[5].Latitude, "-12.5000000");
    EXPECT_EQ(f.Picker[5].Longitude, "-073.2500000");
    EXPECT_FALSE(f.Picker[3].HasPosition);
    EXPECT_FALSE(f.Picker[8].HasPosition);
    // Point lines without an altitude field have no elevation.
    const gps::TrackFile shortLines = gps::ReadTrackFile(Data("short.trk"));
    EXPECT_TRUE(shortLines.Points.empty());
    EXPECT_TRUE(shortLines.Picker[0].HasPosition);
    EXPECT_TRUE(shortLines.Picker[2].HasPosition);
}

TEST(GpsTrackFile, Pcx5UnitsNoAltitudeAndDescriptions) {
    // One place in decimal degrees, degrees-minutes and degrees-minutes-seconds. The waypoint
    // GATE has no altitude (-9999); "East gate" and "NORTH" hold the hemisphere letters.
    const std::vector<P> want = {
        {30.0621833, -97.7100002, 175}, {30.0621833, -97.7100002, 175}, {30.0631833, -97.7090002, 176}};
    for (const char* file : {"pcx5_deg.trk", "pcx5_dm.trk", "pcx5_dms.trk"}) {
        const gps::TrackFile f = gps::ReadTrackFile(Data(file));
        EXPECT_EQ(f.PointCount, 4) << file;
        ExpectPoints(f.Points, want, file);
        ASSERT_EQ(f.Picker.size(), 16u) << file;
        ASSERT_TRUE(f.Picker[10].HasPosition) << file;
        EXPECT_NEAR(gps::StrToFloat(f.Picker[10].Latitude), 30.0621833, 2e-7) << file;
        EXPECT_NEAR(gps::StrToFloat(f.Picker[10].Longitude), -97.7100002, 2e-7) << file;
    }
    EXPECT_EQ(gps::ReadTrackFile(Data("pcx5_deg.trk")).Picker[10].Latitude, "30.0621833");
    try {
        gps::ReadTrackFile(Data("pcx5_utm.trk"));
        ADD_FAILURE() << "UTM read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "The GPS file gives its coordinates as 'UTM UPS', which cannot be read: only LAT LON "
                  "DEG, DM or DMS");
    }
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
        const auto f = gps::ParseTrackFile(gpx ? gps::TrackKind::Gpx : gps::TrackKind::Pcx5, store.ExportStream.Text());
        EXPECT_EQ(f.PointCount, 3);
        ASSERT_EQ(f.Points.size(), 3u);
        EXPECT_NEAR(f.Points[0].Latitude, 45.1234567, 1e-5);
        EXPECT_NEAR(f.Points[0].Longitude, -5.1234567, 1e-5);
        EXPECT_NEAR(f.Points[2].Elevation, 125.45, 1e-4);
    }
}

TEST(GpsTrackFile, MalformedNumbersFailWithTheirText) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"badnumber.gpx", "'45.1x' is not a valid floating point value"},
        {"badnumber.trk", "'12a.45' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        try {
            gps::ReadTrackFile(Data(c.file));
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
    using U = gps::Pcx5Unit;
    const struct {
        const char* line;
        U unit;
        bool point, hasElevation;
        float lat, lon, ele;
    } cases[] = {
        {"T  N45.5 E5.5 01-JAN-01 00:00:00 12.5", U::Deg, true, true, 45.5f, 5.5f, 12.5f},
        {"W  S1 W2 01-JAN-01 00:00:00   7 more", U::Deg, true, true, -1, -2, 7},
        {"T  N45.5", U::Deg, false, false, 0, 0, 0},                            // no longitude
        {"H  N45.5 E5.5 01-JAN-01 00:00:00 1", U::Deg, false, false, 0, 0, 0},  // not a point line
        {"", U::Deg, false, false, 0, 0, 0},
        {"T  N1 E2 0:0:", U::Deg, true, false, 1, 2, -9999},  // nothing behind the time
        {"T  N4530.000 W00515.000 01-JAN-01 00:00:00 -9999", U::Dm, true, false, 45.5f, -5.25f, -9999},
        {"T  S453000.0 E0051500.0 01-JAN-01 00:00:00 3", U::Dms, true, true, -45.5f, 5.25f, 3},
        {"W  N12    S45.5 W5.5 01-JAN-01 00:00:00 4 Nice East", U::Deg, true, true, -45.5f, -5.5f, 4},
        {"T  X E5 N45.5 E5.5 01-JAN-01 00:00:00 4", U::Deg, true, true, 45.5f, 5.5f, 4},
    };
    for (const auto& c : cases) {
        gps::TrackPoint p;
        bool hasElevation = false;
        EXPECT_EQ(gps::ParsePcx5Line(c.line, c.unit, p, hasElevation), c.point) << c.line;
        if (!c.point) continue;
        EXPECT_EQ(hasElevation, c.hasElevation) << c.line;
        EXPECT_FLOAT_EQ(p.Latitude, c.lat) << c.line;
        EXPECT_FLOAT_EQ(p.Longitude, c.lon) << c.line;
        EXPECT_FLOAT_EQ(p.Elevation, c.ele) << c.line;
    }
}

// What is no track file is refused in the words of the other readers, and a FIFO is never waited
// on (the topography window would hang for good). A link to nothing, a link loop and a path through
// a file say why too; only a file that is not there gives nothing, as before.
TEST(GpsTrackFile, NamesThatAreNoTrackFileAreRefused) {
    const ScratchFolder scratch;
    const std::string folder = scratch.File("x.gpx"), fifo = scratch.File("pipe.trk");
    const std::string device = scratch.File("null.gpx"), big = scratch.File("big_track.gpx");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    const std::string dangling = scratch.File("gone.gpx"), loop = scratch.File("loop.trk");
    const std::string text = scratch.File("notes.txt"), through = text + "/t.gpx";
    ASSERT_EQ(::symlink(scratch.File("nowhere.gpx").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(::symlink("loop.trk", loop.c_str()), 0);
    std::ofstream(text) << "no folder";
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(gps::kMaxTrackFileSize));
        out.put('x');
    }
    const struct {
        std::string name, message;
    } cases[] = {
        {folder, "Cannot open \"" + folder + "\": it is a folder, not a file."},
        {fifo, "Cannot open \"" + fifo + "\": it is a FIFO (named pipe), not a file."},
        {device, "Cannot open \"" + device + "\": it is a device, not a file."},
        {dangling, "Cannot open \"" + dangling + "\": it is a link to \"" + scratch.File("nowhere.gpx") +
                       "\", which does not exist."},
        {loop, "Cannot open \"" + loop + "\": Too many levels of symbolic links."},
        {through, "Cannot open \"" + through + "\": Not a directory."},
        {big, "Cannot open \"" + big + "\": it is " + std::to_string(gps::kMaxTrackFileSize + 1) +
                  " bytes long, too large for a GPS track."},
    };
    for (const auto& c : cases) {
        std::string message;
        const bool waited = WaitedOnPipe(fifo, [&] {
            try {
                gps::ReadTrackFile(c.name);
            } catch (const Exception& e) {
                message = e.Message();
            }
        });
        EXPECT_FALSE(waited) << c.name;
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace
