// The track files read back by independent readers: the GPX schema, gpsbabel for GPX and KML, and
// the GPS track reader rules of the topography import for PCX5.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "sim/SurveyGenerator.h"
#include "support/ScratchFolder.h"

using namespace exporttest;

namespace {

struct Point {
    double lat, lon, ele;
};

class ExportReadback : public ::testing::Test {
protected:
    void SetUp() override {
        SurveySpec spec;
        spec.Lines = 2;
        spec.StationsPerLine = 12;
        spec.Frequencies = 2;
        FillStore(store_, spec);
        rows_.Resize(store_.Count());
        for (int i = 0; i < store_.Count(); i += 7) rows_.SetKept(i, false);
        // Southern and western positions too, and one reading without a position.
        store_.Measures[1]->Latitude = -store_.Measures[1]->Latitude;
        store_.Measures[2]->Longitude = -store_.Measures[2]->Longitude;
        store_.Measures[3]->Latitude = store_.Measures[3]->Longitude = 0;
        store_.ForEachKept(rows_, [&](int i) {
            const TMeasure& m = *store_.Measures[static_cast<size_t>(i)];
            expected_.push_back({DegreesFromDdmm(m.Latitude), DegreesFromDdmm(m.Longitude), m.ZRx});
        });
    }

    std::string Save(const char* name) {
        const std::string path = (dir_ / name).string();
        WriteFile(path, store_.ExportStream.Text());
        return path;
    }

    // gpsbabel's unicsv: a header line, then No,Latitude,Longitude[,Altitude].
    static std::vector<Point> ParseUnicsv(const std::string& text) {
        std::vector<Point> points;
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            Point p{0, 0, 0};
            std::sscanf(line.c_str(), "%*d,%lf,%lf,%lf", &p.lat, &p.lon, &p.ele);
            points.push_back(p);
        }
        return points;
    }

    const ScratchFolder scratch_{"zelmo-export"};
    const std::filesystem::path dir_ = scratch_.Path();
    TCorvex store_;
    VectorRowList rows_;
    std::vector<Point> expected_;
};

TEST_F(ExportReadback, GpxValidatesAndGpsbabelReadsTheSamePoints) {
    if (!HaveTool("xmllint") || !HaveTool("gpsbabel")) GTEST_SKIP() << "xmllint or gpsbabel missing";
    store_.ExportGpx(rows_);
    const std::string path = Save("out.gpx");
    std::string out;
    EXPECT_TRUE(RunCommand(
        "xmllint --noout --schema '" + std::string(ZELMO_TEST_DATA) + "/schemas/gpx11.xsd' '" + path + "' 2>&1", out))
        << out;
    ASSERT_TRUE(RunCommand("gpsbabel -t -i gpx -f '" + path + "' -o unicsv -F - 2>&1", out)) << out;
    const auto points = ParseUnicsv(out);
    ASSERT_EQ(points.size(), expected_.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].lat, expected_[i].lat, 0.6e-6) << i;
        EXPECT_NEAR(points[i].lon, expected_[i].lon, 0.6e-6) << i;
        EXPECT_NEAR(points[i].ele, expected_[i].ele, 0.051) << i;
    }
}

TEST_F(ExportReadback, KmlIsWellFormedAndGpsbabelReadsItsCoordinates) {
    if (!HaveTool("xmllint") || !HaveTool("gpsbabel")) GTEST_SKIP() << "xmllint or gpsbabel missing";
    store_.ExportKml(rows_, "/data/a&b <c>.kml");
    const std::string path = Save("out.kml");
    std::string out;
    EXPECT_TRUE(RunCommand("xmllint --noout '" + path + "' 2>&1", out)) << out;
    ASSERT_TRUE(RunCommand("gpsbabel -t -i kml -f '" + path + "' -o unicsv -F - 2>&1", out)) << out;
    std::vector<Point> placed;
    for (const Point& p : expected_)
        if (p.lat != 0 || p.lon != 0) placed.push_back(p);
    const auto points = ParseUnicsv(out);
    ASSERT_EQ(points.size(), placed.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].lat, placed[i].lat, 0.6e-6) << i;
        EXPECT_NEAR(points[i].lon, placed[i].lon, 0.6e-6) << i;
    }
}

// The track-line rules of the topography import, written here from those rules alone.
std::vector<Point> ReadPcx5(const std::string& text) {
    std::vector<Point> points;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || (line[0] != 'T' && line[0] != 'W')) continue;
        const auto number = [](const std::string& s, size_t from) {
            const size_t end = s.find(' ', from);
            return std::strtod(s.substr(from, end == std::string::npos ? std::string::npos : end - from).c_str(),
                               nullptr);
        };
        size_t at = line.find(" N");
        double sign = 1;
        if (at == std::string::npos) {
            at = line.find(" S");
            sign = -1;
        }
        if (at == std::string::npos) continue;
        Point p{sign * number(line, at + 2), 0, 0};
        const std::string rest = line.substr(at + 2);
        size_t lonAt = rest.find(" E");
        sign = 1;
        if (lonAt == std::string::npos) {
            lonAt = rest.find(" W");
            sign = -1;
        }
        if (lonAt == std::string::npos) continue;
        p.lon = sign * number(rest, lonAt + 2);
        const std::string tail = rest.substr(lonAt + 2);
        const size_t c1 = tail.find(':');
        const size_t c2 = c1 == std::string::npos ? c1 : tail.find(':', c1 + 1);
        if (c2 != std::string::npos && c2 + 4 <= tail.size()) {
            size_t from = c2 + 4;
            while (from < tail.size() && tail[from] == ' ') ++from;
            const size_t end = tail.find(' ', from);
            const std::string ele = end == std::string::npos ? tail.substr(from, 6) : tail.substr(from, end - from);
            p.ele = std::strtod(ele.c_str(), nullptr);
        }
        points.push_back(p);
    }
    return points;
}

TEST_F(ExportReadback, Pcx5ReadByTheTrackReaderRules) {
    store_.ExportPcx5(rows_);
    const auto points = ReadPcx5(store_.ExportStream.Text());
    ASSERT_EQ(points.size(), expected_.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].lat, expected_[i].lat, 0.6e-7) << i;
        EXPECT_NEAR(points[i].lon, expected_[i].lon, 0.6e-7) << i;
        // The reader keeps at most six characters of an elevation with nothing behind it.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", expected_[i].ele);
        EXPECT_DOUBLE_EQ(points[i].ele, std::strtod(std::string(buf).substr(0, 6).c_str(), nullptr)) << i;
    }
}

TEST(ExportReadbackRules, Pcx5ExampleLine) {
    TCorvex store;
    auto rows = Fill(store, {{.z = 123.45f, .lat = 4507.40740f, .lon = 507.40740f}});
    store.ExportPcx5(rows);
    const auto points = ReadPcx5(store.ExportStream.Text());
    ASSERT_EQ(points.size(), 1u);
    // ddmm.mmmm in single precision carries about five decimals of a degree.
    EXPECT_NEAR(points[0].lat, 45.1234567, 1e-5);
    EXPECT_NEAR(points[0].lon, 5.1234567, 1e-5);
    EXPECT_NEAR(points[0].lat, DegreesFromDdmm(4507.40740f), 0.6e-7);
    EXPECT_DOUBLE_EQ(points[0].ele, 123.45);
}

}  // namespace
