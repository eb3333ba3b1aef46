// The writers at their edges: spreadsheet cells that a CSV reader would split or join, and track
// positions and elevations that are not numbers.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "survey/Columns.h"
#include "survey/GpsTrackFile.h"

using namespace exporttest;

namespace {

// A folder of this test's own, made unique per run, removed after it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "zelmo_edges_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    bool Ok() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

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
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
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

TEST(ExportTracksEdges, PointsWithoutAFinitePositionAreLeftOutAndCounted) {
    TCorvex store;
    auto rows = Fill(store, EdgeSurvey());
    EXPECT_EQ(store.ExportGpx(rows), 4);
    EXPECT_EQ(store.ExportStream.Text(), Golden("track_edges.gpx"));
    EXPECT_EQ(store.ExportPcx5(rows), 4);
    EXPECT_EQ(store.ExportStream.Text(), Golden("track_edges.trk"));
    EXPECT_EQ(store.ExportKml(rows, "/data/edges.kml"), 4);
    EXPECT_EQ(store.ExportStream.Text(), Golden("track_edges.kml"));

    // Nothing left to write: PCX5 stays empty, as without kept readings.
    auto bad = Fill(store, {{.lat = std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_EQ(store.ExportPcx5(bad), 1);
    EXPECT_EQ(store.ExportStream.Size(), 0);

    // A survey without such readings gives no count.
    auto good = Fill(store, {{.z = 12.5f, .lat = -4530.5f, .lon = 130.25f}, {}});
    EXPECT_EQ(store.ExportGpx(good), 0);
    EXPECT_EQ(store.ExportPcx5(good), 0);
    EXPECT_EQ(store.ExportKml(good, "a.kml"), 0);
}

TEST(ExportTracksEdges, GpxWithBadReadingsValidatesAndReadsBack) {
    TCorvex store;
    auto rows = Fill(store, EdgeSurvey());
    store.ExportGpx(rows);
    const std::string gpx = store.ExportStream.Text();
    if (HaveTool("xmllint")) {
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        const std::string path = dir.File("edges.gpx");
        WriteFile(path, gpx);
        std::string out;
        EXPECT_TRUE(RunCommand(
            "xmllint --noout --schema '" + std::string(ZELMO_TEST_DATA) + "/schemas/gpx11.xsd' '" + path + "' 2>&1",
            out))
            << out;
    }
    // Our own reader: three points, one with an elevation; nothing to skip.
    const gps::TrackFile f = gps::ParseTrackFile(gps::TrackKind::Gpx, gpx);
    EXPECT_TRUE(f.Problem.empty()) << f.Problem;
    EXPECT_EQ(f.PointCount, 3);
    EXPECT_EQ(f.Skipped, 0);
    ASSERT_EQ(f.Points.size(), 1u);
    EXPECT_FLOAT_EQ(f.Points[0].Elevation, 12.5f);

    store.ExportPcx5(rows);
    const gps::TrackFile trk = gps::ParseTrackFile(gps::TrackKind::Pcx5, store.ExportStream.Text());
    EXPECT_EQ(trk.PointCount, 3);
    EXPECT_EQ(trk.Skipped, 0);
    ASSERT_EQ(trk.Points.size(), 1u);
    EXPECT_FLOAT_EQ(trk.Points[0].Elevation, 12.5f);
}

}  // namespace
