// Every writer ends, whatever the survey: soundings of any declared size, stations out of order,
// frequencies outside the table, positions that are not numbers.
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "survey/Columns.h"

using namespace exporttest;

namespace {

// Counts the message pumping, to show the table is written without needing it.
class CountingHost : public NullHost {
public:
    void ProcessMessages() override { ++pumps; }
    int pumps = 0;
};

struct Hostile {
    const char* what;
    std::vector<R> readings;
};

std::vector<Hostile> HostileSurveys() {
    const float nan = std::nanf("");
    return {
        {"sounding size -5", {{.freq = 110, .soundingSize = -5}, {.freq = 220}, {.x = 10, .freq = 110}}},
        {"sounding size INT_MIN", {{.freq = 110, .soundingSize = INT_MIN}, {.freq = 220}}},
        {"sounding size INT_MAX", {{.freq = 110, .soundingSize = INT_MAX}, {.freq = 220}}},
        {"frequency outside the table first", {{.freq = 150, .soundingSize = 3}, {.freq = 110}, {.freq = 220}}},
        {"only frequencies outside the table", {{.freq = 150, .soundingSize = 2}, {.freq = 0}, {.x = 5, .freq = 7}}},
        {"stations in descending frequency",
         {{.freq = 440, .soundingSize = 3},
          {.freq = 220},
          {.freq = 110},
          {.x = 10, .freq = 440},
          {.x = 10, .freq = 110}}},
        {"stations out of order",
         {{.x = 30, .freq = 110, .soundingSize = 2},
          {.x = 10, .freq = 220},
          {.x = 30, .freq = 220},
          {.x = 10, .freq = 110}}},
        {"positions not numbers",
         {{.x = nan, .y = nan, .freq = 110, .lat = nan, .lon = nan, .soundingSize = 1}, {.x = nan, .freq = 110}}},
        {"values at the ends of single precision",
         // clang-format off
         {{.x = -FLT_MAX, .y = FLT_MAX, .z = FLT_MAX, .sep = 20, .freq = 110, .lat = -FLT_MAX, .lon = FLT_MAX,
           .v = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX}, .soundingSize = 1}}},
        // clang-format on
        {"all ignored", {{.freq = 110, .kept = false, .soundingSize = 2}, {.freq = 220, .kept = false}}},
    };
}

void RunAll(TCorvex& store, const RowList& rows) {
    store.ExportGeosoftXyz(rows);
    store.ExportIxRes(rows, 20, 0, 0);
    TabColumn all;
    all.fill(1);
    store.ExportSpreadsheet('\t', rows, {"#"}, all);
    store.ExportKml(rows, "a.kml");
    store.ExportPcx5(rows);
    store.ExportGpx(rows);
}

TEST(ExportTermination, EveryWriterEndsOnHostileSurveys) {
    for (const auto& h : HostileSurveys()) {
        SCOPED_TRACE(h.what);
        WithinSeconds(
            20,
            [&] {
                FrequencyStore store;
                auto rows = Fill(store, h.readings);
                RunAll(store, rows);
                TCorvex plain;
                auto plainRows = Fill(plain, h.readings);
                RunAll(plain, plainRows);
            },
            h.what);
    }
}

// A kept reading whose frequency is in no sounding, followed by the station's readings: the
// station is written once, with its values, and the table goes on.
TEST(ExportTermination, IxPassesOverAFrequencyOutsideThePattern) {
    FrequencyStore store;
    auto rows = Fill(store, {{.freq = 150, .soundingSize = 3},
                             {.freq = 110, .v = {1, 0, 0, 2, 0, 0}},
                             {.freq = 220, .v = {3, 0, 0, 4, 0, 0}},
                             {.freq = 440, .v = {5, 0, 0, 6, 0, 0}},
                             {.x = 10, .freq = 110, .v = {7, 0, 0, 8, 0, 0}}});
    WithinSeconds(
        10, [&] { store.ExportIxRes(rows, 20, 0, 0); }, "Ix 1D");
    const std::string text = store.ExportStream.Text();
    EXPECT_NE(text.find("/FREQUENCIES: 110 220 440\r\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("\r\n10.00,0.00,1.00,2.00,3.00,4.00,5.00,6.00\r\n20.00,0.00,7.00,8.00,*****,*****,*****,*****\r\n"),
        std::string::npos)
        << text;
}

TEST(ExportTermination, IxPatternSearchEndsWithNegativeSoundingSize) {
    FrequencyStore store;
    std::vector<R> survey;
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 3; ++k) survey.push_back({.x = s * 10.0f, .freq = 110 << k, .soundingSize = -2});
    auto rows = Fill(store, survey);
    WithinSeconds(
        10, [&] { store.ExportIxRes(rows, 20, 0, 0); }, "Ix 1D");
    const std::string text = store.ExportStream.Text();
    EXPECT_NE(text.find("/FREQUENCIES: 110 220 440\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n40.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n"), std::string::npos) << text;
}

TEST(ExportTermination, IxDoesNotDependOnMessagePumping) {
    CountingHost host;
    FrequencyStore pumped(host), store;
    std::vector<R> survey = {{.freq = 110, .soundingSize = 2}, {.freq = 440}, {.x = 10, .freq = 110}};
    auto rows = Fill(pumped, survey);
    pumped.ExportIxRes(rows, 20, 0, 0);
    auto rows2 = Fill(store, survey);
    store.ExportIxRes(rows2, 20, 0, 0);
    EXPECT_GT(host.pumps, 0);
    EXPECT_EQ(pumped.ExportStream.Text(), store.ExportStream.Text());
}

// A reading at a frequency the table does not know starts a row once and the writer moves on.
TEST(ExportTermination, GeosoftMovesOnAfterAnUnmatchedReading) {
    TCorvex store;
    auto rows = Fill(store, {{.freq = 150}, {.x = 10, .freq = 0}, {.x = 20, .freq = 110}});
    WithinSeconds(
        10, [&] { store.ExportGeosoftXyz(rows); }, "XYZ table");
    const std::string text = store.ExportStream.Text();
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 2u + 3u);
}

}  // namespace
