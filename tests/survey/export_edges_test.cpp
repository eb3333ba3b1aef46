// The writers at their edges: spreadsheet cells that a CSV reader would split or join, and track
// positions that are not numbers or lie beyond the poles and the date line.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "survey/Columns.h"
#include "survey/GpsTrackFile.h"
#include "support/ScratchFolder.h"

using namespace exporttest;

namespace {

// The names a user can type that a CSV reader would misread unquoted.
const std::vector<std::string> kAwkwardNames = {"\"A\"B",   "\"lead", "two\r\nlines", "cr\ronly",
                                                "lf\nonly", "plain",  "x,y;z w\tv",   "end\""};

TEST(ExportSpreadsheetEdges, QuotesCellsAndCaptionsHoldingQuotesOrLineBreaks) {
    TCorvex store;
    std::vector<R> readings;
    for (size_t i = 0; i < kAwkwardNames.size(); ++i)
        readings.push_back({.x = static_cast<float>(i + 1), .name = kAwkwardNames[i].c_str()});
    auto rows = Fill(store, readings);
    TabColumn tab{};
    tab[kColName] = tab[kColXRx] = 1;
    store.ExportSpreadsheet(',', rows, {"#", "Name", "X \"Rx\"(m)"}, tab);
    EXPECT_EQ(store.ExportStream.Text(),
              ",Name,\"X \"\"Rx\"\"(m)\"\r\n"
              ",\"\"\"A\"\"B\",1.00\r\n"
              ",\"\"\"lead\",2.00\r\n"
              ",\"two\r\nlines\",3.00\r\n"
              ",\"cr\ronly\",4.00\r\n"
              ",\"lf\nonly\",5.00\r\n"
              ",plain,6.00\r\n"
              ",\"x,y;z w\tv\",7.00\r\n"
              ",\"end\"\"\",8.00\r\n");
}

// JSON text of a string of ASCII, as python's json.dumps writes it.
std::string Json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

TEST(ExportSpreadsheetEdges, ACsvReaderReadsEveryNameBackForEverySeparator) {
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    const ScratchFolder dir("zelmo-edges");
    TCorvex store;
    std::vector<R> readings;
    for (size_t i = 0; i < kAwkwardNames.size(); ++i)
        readings.push_back({.x = 0.5f + static_cast<float>(i), .name = kAwkwardNames[i].c_str()});
    auto rows = Fill(store, readings);
    TabColumn tab{};
    tab[kColName] = tab[kColXRx] = tab[kColLoop] = 1;
    const std::vector<std::string> captions = {"#", "Name \"N\"", "X Rx(m)", "Loop"};
    const std::string path = dir.File("sheet.csv");
    for (char decimal : {'.', ','})
        for (char separator : {'\t', ',', ';', ' '}) {
            DecimalSeparator dec(decimal);
            store.ExportSpreadsheet(separator, rows, captions, tab);
            WriteFile(path, store.ExportStream.Text());
            std::string expected =
                "[[" + Json("") + ", " + Json("Name \"N\"") + ", " + Json("X Rx(m)") + ", " + Json("Loop") + "]";
            for (size_t i = 0; i < kAwkwardNames.size(); ++i) {
                std::string x = std::to_string(i) + ".50";
                if (decimal == ',') x[x.find('.')] = ',';
                expected += ", [" + Json("") + ", " + Json(kAwkwardNames[i]) + ", " + Json(x) + ", " + Json("H") + "]";
            }
            expected += "]\n";
            const std::string sep = separator == '\t' ? "\\t" : std::string(1, separator);
            std::string out;
            ASSERT_TRUE(
                RunCommand("/usr/bin/python3 -c \"import csv,json,sys\n"
                           "print(json.dumps(list(csv.reader(open(sys.argv[1],newline=''),delimiter='" +
                               sep + "'))))\" '" + path + "'",
                           out));
            EXPECT_EQ(out, expected) << "decimal " << decimal << " separator '" << separator << "'";
        }
}

// Readings whose position or elevation is not a number, between good ones.
std::vector<R> EdgeSurvey() {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {
        {.z = 12.5f, .lat = -4530.5f, .lon = 130.25f},
        {.z = 1, .lat = nan, .lon = 130.25f},         // left out
        {.z = 2, .lat = -4530.5f, .lon = inf},        // left out
        {.z = nan, .lat = -4530.5f, .lon = 130.25f},  // no elevation
        {.z = -inf},                                  // at 0, 0 without elevation
        {.kept = false, .lat = nan},                  // not written, not counted
        {.lat = nan, .lon = nan},                     // left out
        {.lat = -inf},                                // left out
    };
}

// Positions beyond the poles and the date line, which the track readers skip, and the edges
// themselves, which they read.
std::vector<R> RangeSurvey() {
    return {
        {.z = 12.5f, .lat = -4530.5f, .lon = 130.25f},
        {.z = 1, .lat = 9100, .lon = 130.25f},       // 91 N: left out
        {.z = 2, .lat = 4530.5f, .lon = 18030},      // 180.5 E: left out
        {.z = 3, .lat = 4530.5f, .lon = -17960.0f},  // -180.000015: left out
        {.z = 4, .lat = 4530.5f, .lon = 18000},      // 180 E: GPX writes it as 180 W
        {.z = 5, .lat = -9000, .lon = -18000},       // 90 S, 180 W
        {.kept = false, .lat = 9100},                // not written, not counted
    };
}

// Elevations that are no height on Earth (beyond 1e9 m either way), which a GPX decimal of 25 digits
// or more would carry past a schema validator, between heights that are written.
std::vector<R> HeightSurvey() {
    return {
        {.z = 1e19f, .lat = -4530.5f, .lon = 130.25f},                                 // no elevation
        {.z = 1e9f, .lat = -4530.5f, .lon = 130.25f},                                  // the highest written
        {.z = -1e9f, .lat = -4530.5f, .lon = 130.25f},                                 // the deepest written
        {.z = -1.5e9f, .lat = -4530.5f, .lon = 130.25f},                               // no elevation
        {.z = std::numeric_limits<float>::max()},                                      // at 0, 0 without elevation
        {.z = -430.5f, .lat = -4530.5f, .lon = 130.25f}, {.z = 1e19f, .kept = false},  // not written
    };
}

const struct TrackCase {
    const char* golden;
    std::vector<R> (*survey)();
    int leftOut;
} kTrackCases[] = {{"track_edges", EdgeSurvey, 4}, {"track_range", RangeSurvey, 3}, {"track_heights", HeightSurvey, 0}};

TEST(ExportTracksEdges, PositionsTheReadersWouldSkipAreLeftOutAndCounted) {
    for (const TrackCase& c : kTrackCases) {
        SCOPED_TRACE(c.golden);
        TCorvex store;
        auto rows = Fill(store, c.survey());
        EXPECT_EQ(store.ExportGpx(rows), c.leftOut);
        EXPECT_EQ(store.ExportStream.Text(), Golden(std::string(c.golden) + ".gpx"));
        EXPECT_EQ(store.ExportPcx5(rows), c.leftOut);
        EXPECT_EQ(store.ExportStream.Text(), Golden(std::string(c.golden) + ".trk"));
        EXPECT_EQ(store.ExportKml(rows, std::string("/data/") + (c.golden + 6) + ".kml"), c.leftOut);
        EXPECT_EQ(store.ExportStream.Text(), Golden(std::string(c.golden) + ".kml"));
    }

    // Nothing left to write: PCX5 stays empty, as without kept readings.
    TCorvex store;
    auto bad = Fill(store, {{.lat = std::numeric_limits<float>::quiet_NaN()}, {.lat = 9000.5f}});
    EXPECT_EQ(store.ExportPcx5(bad), 2);
    EXPECT_EQ(store.ExportStream.Size(), 0);

    // A survey without such readings gives no count.
    auto good = Fill(store, {{.z = 12.5f, .lat = -4530.5f, .lon = 130.25f}, {}});
    EXPECT_EQ(store.ExportGpx(good), 0);
    EXPECT_EQ(store.ExportPcx5(good), 0);
    EXPECT_EQ(store.ExportKml(good, "a.kml"), 0);
}

// Every GPX written validates against the GPX 1.1 schema, and our own readers skip nothing the
// writers wrote.
TEST(ExportTracksEdges, TracksWithBadReadingsValidateAndReadBack) {
    for (const TrackCase& c : kTrackCases) {
        SCOPED_TRACE(c.golden);
        TCorvex store;
        auto rows = Fill(store, c.survey());
        store.ExportGpx(rows);
        const std::string gpx = store.ExportStream.Text();
        if (HaveTool("xmllint")) {
            const ScratchFolder dir("zelmo-edges");
            const std::string path = dir.File("track.gpx");
            WriteFile(path, gpx);
            std::string out;
            EXPECT_TRUE(RunCommand(
                "xmllint --noout --schema '" + std::string(ZELMO_TEST_DATA) + "/schemas/gpx11.xsd' '" + path + "' 2>&1",
                out))
                << out;
        }
        const int written =
            static_cast<int>(c.survey().size()) - 1 - c.leftOut;  // all but the ignored and the left out
        const gps::TrackFile f = gps::ParseTrackFile(gps::TrackKind::Gpx, gpx);
        EXPECT_TRUE(f.Problem.empty()) << f.Problem;
        EXPECT_EQ(f.PointCount, written);
        EXPECT_EQ(f.Skipped, 0);

        store.ExportPcx5(rows);
        const gps::TrackFile trk = gps::ParseTrackFile(gps::TrackKind::Pcx5, store.ExportStream.Text());
        EXPECT_EQ(trk.PointCount, written);
        EXPECT_EQ(trk.Skipped, 0);
    }
    // Which of them carry an elevation.
    TCorvex store;
    auto rows = Fill(store, EdgeSurvey());
    store.ExportGpx(rows);
    const gps::TrackFile f = gps::ParseTrackFile(gps::TrackKind::Gpx, store.ExportStream.Text());
    ASSERT_EQ(f.Points.size(), 1u);
    EXPECT_FLOAT_EQ(f.Points[0].Elevation, 12.5f);
    store.ExportPcx5(rows);
    const gps::TrackFile trk = gps::ParseTrackFile(gps::TrackKind::Pcx5, store.ExportStream.Text());
    ASSERT_EQ(trk.Points.size(), 1u);
    EXPECT_FLOAT_EQ(trk.Points[0].Elevation, 12.5f);

    // The heights that are written, and only those.
    rows = Fill(store, HeightSurvey());
    store.ExportGpx(rows);
    const gps::TrackFile heights = gps::ParseTrackFile(gps::TrackKind::Gpx, store.ExportStream.Text());
    ASSERT_EQ(heights.Points.size(), 3u);
    EXPECT_FLOAT_EQ(heights.Points[0].Elevation, 1e9f);
    EXPECT_FLOAT_EQ(heights.Points[1].Elevation, -1e9f);
    EXPECT_FLOAT_EQ(heights.Points[2].Elevation, -430.5f);
    store.ExportPcx5(rows);
    EXPECT_EQ(gps::ParseTrackFile(gps::TrackKind::Pcx5, store.ExportStream.Text()).Points.size(), 3u);
}

}  // namespace
