// How the XYZ table gathers a station's readings into one row: the X tolerance, the frequency
// windows and their bounds, the retry of a higher frequency, and ignored readings.
#include <string>
#include <vector>

#include "export_fixture.h"

using namespace exporttest;

namespace {

constexpr size_t kRowPrefix = 86;  // station number to loop
const char kMarker[] = "     *****     ";

// Each data row as its X text and, per frequency group written, "*" for the marker block or the
// group's first value (HX in-phase) as written.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> out;
    size_t at = text.find("\r\n", text.find("\r\n") + 2) + 2;  // after the two header lines
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string row = text.substr(at, end - at);
        std::string x = row.substr(42, 10);
        x.erase(0, x.find_first_not_of(' '));
        std::string groups;
        for (size_t g = kRowPrefix; g < row.size();) {
            if (!groups.empty()) groups += ',';
            if (row.compare(g, 15, kMarker) == 0) {
                groups += '*';
                g += 90;
            } else {
                std::string v = row.substr(g, 16);
                groups += v.erase(0, v.find_first_not_of(' '));
                g += 96;
            }
        }
        out.push_back(x + ": " + groups);
    }
    return out;
}

// A reading at X with its measured frequency, tagged by its HX in-phase value.
struct Reading {
    float x, hz;
    float tag;
    bool kept = true;
};

std::vector<std::string> Export(const std::vector<Reading>& readings) {
    std::vector<R> survey;
    for (const Reading& r : readings) survey.push_back({.x = r.x, .kept = r.kept, .v = {0, r.tag, 0, 0, 0, 0}});
    TCorvex store;
    auto rows = Fill(store, survey);
    for (size_t i = 0; i < readings.size(); ++i) store.Measures[i]->Current.Frequency = readings[i].hz;
    WithinSeconds(
        10, [&] { store.ExportGeosoftXyz(rows); }, "XYZ table");
    return Rows(store.ExportStream.Text());
}

}  // namespace

TEST(ExportGeosoftMatching, RowsOfStations) {
    struct Case {
        const char* what;
        std::vector<Reading> readings;
        std::vector<std::string> rows;
    } cases[] = {
        {"within 0.01 of the station's X",
         {{0, 110, 1}, {0.005f, 220, 2}, {-0.009f, 440, 3}},
         {"0.00: 1.00,2.00,3.00"}},
        {"0.05 away is another station", {{0, 110, 1}, {0.05f, 220, 2}}, {"0.00: 1.00,*", "0.05: *,2.00"}},
        {"measured 14 Hz off the table's frequency", {{0, 124, 1}, {0, 206, 2}}, {"0.00: 1.00,2.00"}},
        {"exactly 15 Hz below is outside the window and not retried", {{0, 95, 1}}, {"0.00: *"}},
        {"exactly 15 Hz above is outside the window and tried with the next frequency", {{0, 125, 1}}, {"0.00: *,*"}},
        {"exactly 15 Hz above 220: the reading waits for 440 and the 440 reading starts its own row",
         {{0, 110, 1}, {0, 235, 2}, {0, 440, 3}},
         {"0.00: 1.00,*,*,*", "0.00: *,*,*,*", "0.00: *,*,3.00"}},
        {"an ignored reading inside a station is passed over",
         {{0, 110, 1}, {0, 220, 2, false}, {0, 440, 3}, {10, 110, 4}},
         {"0.00: 1.00,*,3.00,*", "10.00: 4.00"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Export(c.readings), c.rows) << c.what;
}
