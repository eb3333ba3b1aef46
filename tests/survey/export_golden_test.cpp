// Each writer against a file written by hand from the format it must produce.
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "export_fixture.h"
#include "support/ScratchFolder.h"
#include "survey/Columns.h"

using namespace exporttest;

namespace {

const char* const kName23 = "ABCDEFGHIJKLMNOPQRSTUVW";

TEST(ExportGeosoft, SmallSurveyWithMarkersCommaAndWideNorthing) {
    DecimalSeparator comma(',');
    TCorvex store;
    std::vector<R> survey = {
        {.y = 5000000,
         .z = 100.5f,
         .freq = 110,
         .lat = 4530.5f,
         .lon = -130.25f,
         .v = {10.125f, 1.5f, 0, -0.004f, -2.25f, 3}},
        {.y = 5000000, .freq = 220, .v = {1, 1, 1, 1, 1, 1}},
        {.freq = 880, .v = {2, 2.5f, -7.125f, 2, 0.125f, 2}},
        {.freq = 1760, .kept = false, .v = {9, 9, 9, 9, 9, 9}},
        {.x = 10, .freq = 110, .v = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {.x = 10, .freq = 220, .v = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
    };
    auto rows = Fill(store, survey);
    store.ExportStream.WriteText("stale");
    store.ExportGeosoftXyz(rows);
    EXPECT_EQ(store.ExportStream.Text(), Golden("geosoft_small.xyz"));
}

TEST(ExportGeosoft, FullStationRowLengthAndRowNumbering) {
    TCorvex store;
    std::vector<R> survey;
    for (int station = 0; station < 2; ++station)
        for (int k = 0; k < 10; ++k) survey.push_back({.x = station * 25.0f, .freq = 110 << k});
    survey.insert(survey.begin(), R{.x = -5, .kept = false});  // the second row still says 2
    auto rows = Fill(store, survey);
    store.ExportGeosoftXyz(rows);
    const std::string text = store.ExportStream.Text();
    std::vector<std::string> lines;
    for (size_t at = 0, next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
        lines.push_back(text.substr(at, next - at));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].size(), 86u + 60u * 16u);
    EXPECT_EQ(lines[3].substr(0, 10), "         2");
    EXPECT_EQ(lines[3].find("*****"), std::string::npos);
}

TEST(ExportGeosoft, NoKeptReadingGivesTheHeaderOnly) {
    TCorvex store;
    auto rows = Fill(store, {{.kept = false}, {.freq = 220, .kept = false}});
    store.ExportGeosoftXyz(rows);
    EXPECT_EQ(store.ExportStream.Size(), 2 * (986 + 2));
}

TEST(ExportIx, SmallSurveyWith23CharacterName) {
    DecimalSeparator comma(',');  // the table always writes a decimal point
    FrequencyStore store;
    std::vector<R> survey = {
        {.freq = 110, .v = {1.25f, 0, 0, -0.5f, 0, 0}, .name = kName23, .soundingSize = 3},
        {.freq = 220, .v = {2, 0, 0, 3, 0, 0}},
        {.freq = 440, .v = {4, 0, 0, 5, 0, 0}},
        {.x = 5, .sep = 40, .freq = 110},  // another separation: no row
        {.x = 10, .freq = 110, .v = {6, 0, 0, 7, 0, 0}},
        {.x = 10, .freq = 440, .v = {8, 0, 0, 9, 0, 0}},  // no 220 at this station
        {.x = 20, .freq = 110, .kept = false, .v = {99, 0, 0, 99, 0, 0}},
        {.x = 20, .freq = 220, .v = {10, 0, 0, 11, 0, 0}},
        {.x = 20, .freq = 440, .v = {12, 0, 0, 13, 0, 0}},
    };
    auto rows = Fill(store, survey);
    store.ExportIxRes(rows, 20, 0, 0);
    EXPECT_EQ(store.ExportStream.Text(), Golden("ix_small.xyz"));
}

TEST(ExportIx, ComponentAndLoopSelectTheValues) {
    FrequencyStore store;
    auto rows = Fill(store, {{.freq = 110, .v = {1, 2, 3, 4, 5, 6}, .soundingSize = 1},
                             {.x = 7, .freq = 110, .loopV = true, .v = {1, 2, 3, 4, 5, 6}, .soundingSize = 1}});
    store.ExportIxRes(rows, 20, 0, 2);
    EXPECT_NE(store.ExportStream.Text().find("\r\n10.00,0.00,3.00,6.00\r\n"), std::string::npos);
    store.ExportIxRes(rows, 20, 1, 1);
    EXPECT_NE(store.ExportStream.Text().find("\r\n17.00,0.00,2.00,5.00\r\n"), std::string::npos);
    EXPECT_EQ(store.ExportStream.Text().find("10.00,"), std::string::npos);
}

TEST(ExportIx, NothingSelectedGivesAnEmptyBuffer) {
    FrequencyStore store;
    auto rows = Fill(store, {{.sep = 50}});
    store.ExportStream.WriteText("stale");
    store.ExportIxRes(rows, 20, 0, 0);
    EXPECT_EQ(store.ExportStream.Size(), 0);
    store.ExportIxRes(rows, 50, 1, 0);
    EXPECT_EQ(store.ExportStream.Size(), 0);
}

TEST(ExportIx, PlainStoreSeesOneFrequency) {
    TCorvex store;
    auto rows = Fill(store, {{.x = 0, .v = {1, 0, 0, 2, 0, 0}, .soundingSize = 1},
                             {.x = 10, .freq = 220, .v = {3, 0, 0, 4, 0, 0}, .soundingSize = 1}});
    store.ExportIxRes(rows, 20, 0, 0);
    EXPECT_EQ(store.ExportStream.Text(),
              "/COIL SEPARATION: 20.00 METERS\r\n/FREQUENCIES: 0\r\nLINE L1\r\n X   Y   0Hz_I   0Hz_Q\r\n"
              "10.00,0.00,1.00,2.00\r\n20.00,0.00,3.00,4.00\r\n");
}

TEST(ExportSpreadsheet, ShownColumnsCommaDecimalAndDates) {
    DecimalSeparator comma(',');
    TCorvex store;
    auto rows =
        Fill(store, {{.x = 12.345f, .lat = -4530.5f}, {.kept = false, .name = "GONE"}, {.x = -0.5f, .name = kName23}});
    store.Measures[0]->Hz.Ovld = -1;
    store.Measures[0]->XRTilt = 0.01f;
    store.Measures[0]->Date = EncodeDate(2024, 5, 6) + EncodeTime(13, 45, 30);
    store.Measures[2]->XRTilt = 0.1f;
    store.Measures[2]->Date = EncodeDate(2024, 5, 6);
    TabColumn tab{};
    std::vector<std::string> captions = {"#"};
    for (int id : {0, 1, 21, 24, 28, 36}) {
        tab[static_cast<size_t>(id)] = 1;
        captions.push_back(ColumnCaption(id));
    }
    tab[100] = 1;  // flags past the last column are never written
    store.ExportSpreadsheet(';', rows, captions, tab);
    EXPECT_EQ(store.ExportStream.Text(), Golden("spreadsheet_small.csv"));
}

TEST(ExportSpreadsheet, SeparatorInsideCellsAndNoColumns) {
    TCorvex store;
    auto rows = Fill(store, {{.x = 12.345f}, {.kept = false}, {.x = 1}});
    TabColumn tab{};
    tab[0] = tab[1] = 1;
    store.ExportSpreadsheet(';', rows, {"#", "Name", "X Rx(m)"}, tab);
    EXPECT_EQ(store.ExportStream.Text(), ";Name;X Rx(m)\r\n;L1;12.35\r\n;L1;1.00\r\n");
    // Exactly the cells and captions that hold the separator or a quote are quoted, a quote
    // inside doubled.
    CopyToField(store.Measures[0]->Name, sizeof store.Measures[0]->Name, "A;\"B\"");
    CopyToField(store.Measures[2]->Name, sizeof store.Measures[2]->Name, "say \"hi\"");
    store.ExportSpreadsheet(';', rows, {"#", "Name;1", "X Rx(m)"}, tab);
    EXPECT_EQ(store.ExportStream.Text(),
              ";\"Name;1\";X Rx(m)\r\n;\"A;\"\"B\"\"\";12.35\r\n;\"say \"\"hi\"\"\";1.00\r\n");
    {
        DecimalSeparator comma(',');
        store.ExportSpreadsheet(',', rows, {"#", "Name", "X Rx(m)"}, tab);
        EXPECT_EQ(store.ExportStream.Text(),
                  ",Name,X Rx(m)\r\n,\"A;\"\"B\"\"\",\"12,35\"\r\n,\"say \"\"hi\"\"\",\"1,00\"\r\n");
    }
    store.ExportSpreadsheet(' ', rows, {"#", "Name", "X Rx(m)"}, tab);
    EXPECT_EQ(store.ExportStream.Text(), " Name \"X Rx(m)\"\r\n \"A;\"\"B\"\"\" 12.35\r\n \"say \"\"hi\"\"\" 1.00\r\n");
    store.ExportSpreadsheet('\t', rows, {"#"}, TabColumn{});
    EXPECT_EQ(store.ExportStream.Text(), "\r\n\r\n\r\n");
}

TEST(ExportSpreadsheet, DateCellIsAlwaysShortDateBlankLongTime) {
    // Unlike the list, which shows a time alone below one day and drops a midnight time.
    const struct {
        double date;
        const char* cell;
    } cases[] = {
        {0, "30/12/1899 00:00:00"},
        {EncodeDate(2024, 5, 6), "06/05/2024 00:00:00"},
        {EncodeDate(2024, 5, 6) + EncodeTime(13, 45, 30), "06/05/2024 13:45:30"},
        {EncodeTime(7, 8, 9), "30/12/1899 07:08:09"},
    };
    TCorvex store;
    auto rows = Fill(store, {{}});
    TabColumn tab{};
    tab[kColDate] = 1;
    for (const auto& c : cases) {
        store.Measures[0]->Date = c.date;
        store.ExportSpreadsheet('\t', rows, {"#", "Date"}, tab);
        EXPECT_EQ(store.ExportStream.Text(), std::string("\tDate\r\n\t") + c.cell + "\r\n") << c.cell;
    }
}

TEST(ExportSpreadsheet, EveryLineHasTheHeadersFieldsForACsvReader) {
    if (!HaveTool("python3")) GTEST_SKIP() << "python3 missing";
    TCorvex store;
    auto rows = Fill(store, {{.x = 1.5f, .name = "a;b, \"c\""}, {.x = -2.25f, .name = "plain"}});
    store.Measures[0]->Date = EncodeDate(2024, 5, 6);
    TabColumn tab{};
    std::vector<std::string> captions = {"#"};
    for (int id : {kColName, kColXRx, kColLoop, kColDate}) {
        tab[static_cast<size_t>(id)] = 1;
        captions.push_back(ColumnCaption(id));
    }
    const ScratchFolder scratch;
    const std::string path = scratch.File("sheet.csv");
    for (char decimal : {'.', ','})
        for (char separator : {'\t', ',', ';', ' '}) {
            DecimalSeparator dec(decimal);
            store.ExportSpreadsheet(separator, rows, captions, tab);
            WriteFile(path, store.ExportStream.Text());
            std::string out;
            const std::string sep = separator == '\t' ? "\\t" : std::string(1, separator);
            ASSERT_TRUE(
                RunCommand("/usr/bin/python3 -c \"import csv,sys\n"
                           "for r in csv.reader(open(sys.argv[1],newline=''),delimiter='" +
                               sep +
                               "'):"
                               " print('|'.join(r))\" '" +
                               path + "'",
                           out));
            const std::string x1 = decimal == '.' ? "1.50" : "1,50", x2 = decimal == '.' ? "-2.25" : "-2,25";
            EXPECT_EQ(out, "|Name|X Rx(m)|Loop|Date\n|a;b, \"c\"|" + x1 + "|H|06/05/2024 00:00:00\n|plain|" + x2 +
                               "|H|30/12/1899 00:00:00\n")
                << "decimal " << decimal << " separator '" << separator << "'";
        }
}

TEST(ExportSpreadsheet, CaptionsBecome8Bit) {
    TCorvex store;
    auto rows = Fill(store, {});
    store.ExportSpreadsheet(' ', rows, {"#", "Temp.(\xc2\xb0)"}, TabColumn{});
    EXPECT_EQ(store.ExportStream.Text(), " Temp.(\xb0)\r\n");
}

std::vector<R> TrackSurvey() {
    return {{.z = 12.5f, .lat = -4530.5f, .lon = 130.25f},
            {.z = -3},
            {.kept = false, .lat = 1000, .lon = 1000},
            {.z = 1234.567f, .lon = 3000}};
}

TEST(ExportTracks, KmlWithEscapedPathAndWithoutUnplacedReadings) {
    TCorvex store;
    auto rows = Fill(store, TrackSurvey());
    store.ExportKml(rows, "/data/caf\xe9 & <line1>.kml");
    EXPECT_EQ(store.ExportStream.Text(), Golden("track_small.kml"));
}

TEST(ExportTracks, KmlNamesFromAWindowsPath) {
    TCorvex store;
    auto rows = Fill(store, {});
    store.ExportKml(rows, "C:\\data\\line1.kml");
    const std::string text = store.ExportStream.Text();
    EXPECT_NE(text.find("\t<name>C:\\data\\line1.kml</name>\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t<name>line1.kml</name>\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n            </coordinates>\r\n"), std::string::npos);
}

TEST(ExportTracks, Pcx5HeaderAndPoints) {
    TCorvex store;
    auto rows = Fill(store, TrackSurvey());
    store.ExportPcx5(rows);
    EXPECT_EQ(store.ExportStream.Text(), Golden("track_small.trk"));
}

TEST(ExportTracks, Pcx5WithoutKeptReadingIsEmpty) {
    TCorvex store;
    auto rows = Fill(store, {{.kept = false, .lat = 4530}});
    store.ExportStream.WriteText("stale");
    store.ExportPcx5(rows);
    EXPECT_EQ(store.ExportStream.Size(), 0);
}

TEST(ExportTracks, Gpx) {
    TCorvex store;
    auto rows = Fill(store, TrackSurvey());
    store.ExportGpx(rows);
    EXPECT_EQ(store.ExportStream.Text(), Golden("track_small.gpx"));
}

TEST(ExportTracks, GpxWithoutKeptReadingHasAnEmptySegment) {
    TCorvex store;
    auto rows = Fill(store, {{.kept = false}});
    store.ExportGpx(rows);
    const std::string text = store.ExportStream.Text();
    EXPECT_NE(text.find("    <trkseg>\r\n    </trkseg>\r\n  </trk>\r\n\r\n</gpx>\r\n"), std::string::npos);
    EXPECT_EQ(text.find("<trkpt"), std::string::npos);
}

}  // namespace
