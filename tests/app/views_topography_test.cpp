// The topography window, the insert-GPS dialog and the point picker.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <cmath>

#include "app_support.h"
#include "app/InsertGPS.h"
#include "app/SelectGPSPoint.h"
#include "app/topography.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "chart/line/LineChart.h"

namespace {

std::string GpsData(const std::string& name) { return std::string(ZELMO_TEST_DATA) + "/gps/" + name; }

class Topography : public AppTest {
protected:
    std::unique_ptr<TTopographyFrm> Window(std::vector<TSpacing>& nodes) {
        TTopographyFrm::Services s;
        s.host = &host;
        s.files = &host;
        s.showHelp = [this](int c) { helpShown.push_back(c); };
        s.execInsertGps = [this](TInsertGPSFrm& d) { return fillGps ? fillGps(d) : int(QDialog::Rejected); };
        return std::make_unique<TTopographyFrm>(static_cast<int>(nodes.size()), nodes, s);
    }
    static QString Z(TTopographyFrm& w, int row) { return w.StringGrid1->item(row, 2)->text(); }
    std::function<int(TInsertGPSFrm&)> fillGps;
    void WriteText(const std::string& path, const std::string& text) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
};

std::vector<TSpacing> TwoLines() {
    return {{0, 0, 10}, {5, 0, 0},  {10, 0, 0},  {15, 0, 40}, {20, 0, 0},
            {25, 0, 0}, {0, 50, 0}, {5, 50, 60}, {10, 50, 0}, {15, 50, 80}};
}

TEST_F(Topography, GridChartAndInterpolation) {
    auto nodes = TwoLines();
    auto w = Window(nodes);
    QTableWidget& g = *w->StringGrid1;
    ASSERT_EQ(g.rowCount(), 10);
    EXPECT_EQ(g.horizontalHeaderItem(0)->text(), "X spacing");
    EXPECT_EQ(g.horizontalHeaderItem(1)->text(), "Y spacing");
    EXPECT_EQ(g.horizontalHeaderItem(2)->text(), "Z spacing");
    EXPECT_EQ(g.item(1, 0)->text(), "5.00");
    EXPECT_EQ(g.item(7, 1)->text(), "50.00");
    EXPECT_FALSE(g.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g.item(0, 2)->flags() & Qt::ItemIsEditable);
    ASSERT_EQ(w->Chart1->SeriesCount(), 2);
    EXPECT_EQ(w->Chart1->Series(0).Title, "Y = 0.00");
    EXPECT_EQ(w->Chart1->Series(1).Title, "Y = 50.00");
    EXPECT_EQ(w->Chart1->Series(0).Color, QColor(Qt::blue));
    EXPECT_NE(w->Chart1->Series(1).Color, QColor(Qt::blue));
    EXPECT_EQ(w->Chart1->Series(1).Points.size(), 4u);

    w->InterpolationClick();
    const char* want[] = {"10.00", "20.00", "30.00", "40.00", "0.00", "0.00", "0.00", "60.00", "70.00", "80.00"};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Z(*w, r), want[r]) << r;
    EXPECT_EQ(nodes[1].Z, 0);  // the nodes wait for OK

    w->BitBtn3Click();
    EXPECT_EQ(helpShown, std::vector<int>{1700});
}

TEST_F(Topography, LeftAxisPadding) {
    const struct {
        std::vector<float> z;
        double min, max;
    } cases[] = {
        {{95, 130}, 93.25, 140},
        {{0, 0}, -0.5, 0.5},
        {{150, 200}, 140, 210},
        {{2, 4}, 1.9, 4.105},
    };
    for (const auto& c : cases) {
        std::vector<TSpacing> nodes;
        for (size_t i = 0; i < c.z.size(); ++i) nodes.push_back({static_cast<float>(i), 0, c.z[i]});
        auto w = Window(nodes);
        EXPECT_NEAR(w->Chart1->LeftAxis().Minimum(), c.min, 1e-4) << c.z[0];
        EXPECT_NEAR(w->Chart1->LeftAxis().Maximum(), c.max, 1e-4) << c.z[0];
    }
}

TEST_F(Topography, LineFarBelowZeroStillDrawn) {
    // Y at or below the first line's threshold still opens a line instead of writing nowhere.
    std::vector<TSpacing> nodes = {{0, -2000000, 5}, {10, -2000000, 7}, {0, 3, 9}};
    auto w = Window(nodes);
    ASSERT_EQ(w->Chart1->SeriesCount(), 2);
    EXPECT_EQ(w->Chart1->Series(0).Title, "Y = -2000000.00");
    EXPECT_EQ(w->Chart1->Series(0).Points.size(), 2u);
    EXPECT_EQ(w->Chart1->Series(1).Points.size(), 1u);
}

TEST_F(Topography, OkCopiesCancelLeavesAndBadCellKeepsWindowOpen) {
    auto nodes = TwoLines();
    const auto before = nodes;
    {
        auto w = Window(nodes);
        w->StringGrid1->item(1, 2)->setText("12.5");
        w->BitBtn2->click();
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
    EXPECT_EQ(nodes[1].Z, before[1].Z);

    auto w = Window(nodes);
    w->StringGrid1->item(1, 2)->setText("12.5");
    host.messages.clear();
    w->StringGrid1->item(3, 2)->setText("abc");
    // The chart refuses the cell at once, with its row.
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().Text, "'abc' is not a valid floating point value (row 4)");
    host.messages.clear();
    w->BitBtn1Click();
    EXPECT_NE(w->result(), QDialog::Accepted);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "'abc' is not a valid floating point value (row 4)");
    EXPECT_EQ(nodes[1].Z, before[1].Z);  // nothing copied
    w->StringGrid1->item(3, 2)->setText("41");
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(nodes[1].Z, 12.5f);
    EXPECT_FLOAT_EQ(nodes[3].Z, 41.0f);
    EXPECT_FLOAT_EQ(nodes[9].X, 15.0f);
}

// A track along the parallel 45 N, east of 5 E, with points at the given distances (m).
std::string EastTrack(const std::vector<std::pair<double, double>>& distanceElevation) {
    std::string out = "H  LATITUDE    LONGITUDE    DATE      TIME     ALT   ;track\r\n";
    for (auto [d, ele] : distanceElevation) {
        const double lon = 5 + d / (6378137.0 * std::cos(45 * M_PI / 180)) * 180 / M_PI;
        out += StrPrintf("T  N45.0000000 E%011.7f 01-JAN-01 00:00:00 %10.2f\r\n", lon, ele);
    }
    return out;
}

TEST_F(Topography, InsertGpsElevationsByDistanceAlongTheArray) {
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {300, 0, 7}};
    auto w = Window(nodes);
    const std::string track = Path("track.trk");
    WriteText(track, EastTrack({{0, 100}, {41.2, 999}, {50, 150.5}, {100, 200}}));
    const QString lonB = QString::number(5 + 100 / (6378137.0 * std::cos(45 * M_PI / 180)) * 180 / M_PI, 'f', 7);
    QString shownX1, shownX5, shownLabel;
    fillGps = [&](TInsertGPSFrm& d) {
        shownX1 = d.Edit1->text();
        shownX5 = d.Edit5->text();
        shownLabel = d.Label20->text();
        d.Edit3->setText("45");
        d.Edit4->setText("5");
        d.Edit5->setText("100");
        d.Edit7->setText("45");
        d.Edit8->setText(lonB);
        d.BitBtn1Click();
        return d.result();
    };
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_EQ(host.fileDialogs.at(0).Filter, "Track pcx5,gpx format (*.trk,*.gpx)|*.trk;*.gpx|All (*.*)|*.*");
    EXPECT_EQ(shownX1, "0.00");
    EXPECT_EQ(shownX5, "300.00");
    EXPECT_EQ(shownLabel, "300m");
    EXPECT_EQ(Z(*w, 0), "100");
    EXPECT_EQ(Z(*w, 1), "150.5");
    EXPECT_EQ(Z(*w, 2), "200");
    EXPECT_EQ(Z(*w, 3), "7.00");  // no point fits: kept
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "4 GPS points read, 3 of 4 rows got an elevation");
}

// A GPX track on the equator, east of 0 E: points at (east, north) metres from 0, 0.
std::string EquatorGpx(const std::vector<std::array<double, 3>>& eastNorthElevation) {
    std::string out = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>";
    for (const auto& p : eastNorthElevation)
        out += StrPrintf("<trkpt lon='%.9f' lat='%.9f'><ele>%g</ele></trkpt>", p[0] / 6378137.0 * 180 / M_PI,
                         p[1] / 6378137.0 * 180 / M_PI, p[2]);
    return out + "</trkseg></trk></gpx>";
}

TEST_F(Topography, InsertGpsAcrossTrackToleranceIsTheErrorPlusOneMetre) {
    // With an error of 0.5 m, a point 0.8 m off the line still fits; one 1.8 m off does not.
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {60, 0, 0}, {100, 0, 0}};
    auto w = Window(nodes);
    const std::string track = Path("equator.gpx");
    WriteText(track, EquatorGpx({{50, 0.8, 111}, {60, 1.8, 222}}));
    fillGps = [](TInsertGPSFrm& d) { return AcceptEquatorArray(d, "0.5"); };
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_EQ(Z(*w, 1), "111");
    EXPECT_EQ(Z(*w, 2), "0.00");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "2 GPS points read, 1 of 4 rows got an elevation");
}

// An elevation is written with its 15 significant digits, and its column widens to show them whole.
TEST_F(Topography, GpsElevationsReadWhole) {
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
    auto w = Window(nodes);
    w->show();
    const std::string track = Path("precise.gpx");
    WriteText(track, EquatorGpx({{0, 0, 25.28}, {50, 0, 1234.57}}));
    fillGps = [](TInsertGPSFrm& d) { return AcceptEquatorArray(d, "5"); };
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    QTableWidget& g = *w->StringGrid1;
    ASSERT_EQ(Z(*w, 0), "25.2800006866455");
    ASSERT_EQ(Z(*w, 1), "1234.56994628906");
    for (int r = 0; r < 2; ++r)
        EXPECT_LE(g.sizeHintForIndex(g.model()->index(r, 2)).width(), g.columnWidth(2) - 1) << r;
    EXPECT_EQ(g.columnWidth(0), 65);  // short values keep the designed width
    EXPECT_GE(g.width(), g.columnWidth(0) + g.columnWidth(1) + g.columnWidth(2));
    // Typed values widen it too.
    g.item(2, 2)->setText("123456.789012345678");
    EXPECT_LE(g.sizeHintForIndex(g.model()->index(2, 2)).width(), g.columnWidth(2) - 1);
}

TEST_F(Topography, InsertGpsReadsAOneLineGpxAndSaysWhenNoPointHasAnElevation) {
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
    auto w = Window(nodes);
    const std::string track = Path("oneline.gpx");
    WriteText(track, EquatorGpx({{0, 0, 101}, {50, 0, 150}, {100, 0, 199}}));
    fillGps = [](TInsertGPSFrm& d) { return AcceptEquatorArray(d, "5"); };
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_EQ(Z(*w, 0), "101");
    EXPECT_EQ(Z(*w, 1), "150");
    EXPECT_EQ(Z(*w, 2), "199");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "3 GPS points read, 3 of 3 rows got an elevation");

    // A file cut short: the points before the cut are used, and the message says where it ends.
    host.messages.clear();
    std::string cut = EquatorGpx({{0, 0, 102}, {50, 0, 151}, {100, 0, 198}});
    WriteText(track, cut.substr(0, cut.find("<trkpt", cut.find("151")) + 20));
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_EQ(Z(*w, 1), "151");
    EXPECT_EQ(Z(*w, 2), "199");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text,
              "2 GPS points read, 2 of 3 rows got an elevation\nThe GPS file is not well-formed "
              "XML at line 1 (unclosed token): only what comes before it was read");

    // Points that all lack an elevation: nothing to match, and no dialog.
    host.messages.clear();
    int dialogs = 0;
    fillGps = [&](TInsertGPSFrm&) { return ++dialogs, int(QDialog::Rejected); };
    WriteText(track,
              "<gpx>\n<trk><trkseg>\n<trkpt lat=\"1\" lon=\"2\"><ele>0</ele></trkpt>\n"
              "<trkpt lat=\"1\" lon=\"3\"></trkpt>\n</trkseg></trk></gpx>\n");
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Valid GPS value not found");
}

TEST_F(Topography, NothingActsOnTheGridWhileTheMatchingFillsIt) {
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {100, 0, 3}};
    const auto before = nodes;
    auto w = Window(nodes);
    const std::string track = Path("equator.gpx");
    WriteText(track, EquatorGpx({{0, 0, 101}, {50, 0, 150}, {100, 0, 199}}));
    fillGps = [](TInsertGPSFrm& d) { return AcceptEquatorArray(d, "5"); };
    int calls = 0;
    bool stop = false;
    host.onProcessMessages = [&] {
        if (++calls != 1) return;
        EXPECT_FALSE(w->BitBtn1->isEnabled());
        EXPECT_FALSE(w->InsertGPSData->isEnabled());
        EXPECT_FALSE(w->Interpolation->isEnabled());
        EXPECT_EQ(w->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        w->BitBtn1Click();  // OK on a half-filled grid: refused
        w->InterpolationClick();
        if (stop) w->BitBtn2->click();
    };
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(Z(*w, 2), "199");
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_NE(w->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FLOAT_EQ(nodes[2].Z, before[2].Z);

    // Cancel during the matching stops it and leaves the grid as it was, the window open.
    for (int r = 0; r < 3; ++r) w->StringGrid1->item(r, 2)->setText("7");
    calls = 0;
    stop = true;
    host.messages.clear();
    w->setResult(-1);
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    EXPECT_EQ(calls, 1);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Z(*w, r), "7") << r;
    EXPECT_EQ(w->result(), -1);  // not closed
    EXPECT_TRUE(host.messages.empty());
    w->BitBtn2->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(Topography, OkKeepsTheNodesOwnPositionsAndUntouchedElevations) {
    // The cells show 10.01, 12.35 and 123.46; the readings are matched by the exact values.
    std::vector<TSpacing> nodes = {{10.005f, 12.3456f, 123.456f}, {20.004f, 12.3456f, 0}};
    auto w = Window(nodes);
    w->StringGrid1->item(1, 2)->setText("55.5");
    w->BitBtn1Click();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(nodes[0].X, 10.005f);
    EXPECT_EQ(nodes[0].Y, 12.3456f);
    EXPECT_EQ(nodes[0].Z, 123.456f);
    EXPECT_EQ(nodes[1].X, 20.004f);
    EXPECT_EQ(nodes[1].Z, 55.5f);
}

TEST_F(Topography, InsertGpsFailures) {
    std::vector<TSpacing> nodes = {{0, 0, 1}, {50, 0, 2}};
    auto w = Window(nodes);
    // Cancel of the file choice: nothing.
    host.AnswerFile(std::nullopt);
    w->InsertGPSDataClick();
    EXPECT_TRUE(host.messages.empty());

    const std::string empty = Path("empty.gpx");
    WriteText(empty, "<gpx></gpx>\n");
    host.AnswerFile(empty);
    w->InsertGPSDataClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Valid GPS value not found");

    // A bad number stops the command with its text; the grid is unchanged.
    host.messages.clear();
    host.AnswerFile(GpsData("badnumber.gpx"));
    w->InsertGPSDataClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "'45.1x' is not a valid floating point value");
    EXPECT_EQ(Z(*w, 0), "1.00");

    // Cancel of the insert-GPS dialog: nothing changes.
    host.messages.clear();
    host.AnswerFile(GpsData("track.trk"));
    w->InsertGPSDataClick();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Z(*w, 1), "2.00");
}

TEST_F(Topography, InsertGpsDialogDistancesAndOk) {
    TInsertGPSFrm d(nullptr, GpsData("points.gpx"), &host);
    EXPECT_FALSE(d.BitBtn1->isEnabled());
    EXPECT_EQ(d.GpsPosEdt->text(), "5");
    d.Edit5->setText("120");
    d.Edit6->setText("160");
    EXPECT_EQ(d.Label20->text(), "200m");
    EXPECT_TRUE(d.BitBtn1->isEnabled());

    d.Edit3->setText("45");
    d.Edit4->setText("5");
    d.Edit7->setText("45.001");
    d.Edit8->setText("5");
    EXPECT_EQ(d.Label22->text(), "111.3m");
    d.Edit3->setText("");
    EXPECT_EQ(d.Label22->text(), "");

    // A text that is not a number in an array field: reported, the label keeps its text.
    d.Edit1->setText("x");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "'x' is not a valid floating point value");
    EXPECT_EQ(d.Label20->text(), "200m");
    d.Edit1->setText("0");

    d.Edit3->setText("45");
    d.GpsPosEdt->setText("abc");
    d.BitBtn1Click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.GpsPosEdt->setText("1e39");  // beyond single precision
    d.BitBtn1Click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.GpsPosEdt->setText("2.5");
    d.BitBtn1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(d.DirX(), 120);
    EXPECT_FLOAT_EQ(d.DirY(), 160);
    EXPECT_FLOAT_EQ(d.RefLat(), 45);
    EXPECT_FLOAT_EQ(d.DirLat(), 45.001f);
    EXPECT_FLOAT_EQ(d.GpsError(), 2.5f);
}

TEST_F(Topography, PickerBrowse) {
    TInsertGPSFrm d(nullptr, GpsData("points.gpx"), &host);
    ASSERT_TRUE(d.Picker);
    EXPECT_TRUE(d.Picker->IsGpx);
    EXPECT_EQ(d.Picker->PointCount, 5);
    ASSERT_EQ(d.Picker->ListBox1->count(), 7);
    EXPECT_EQ(d.Picker->ListBox1->item(1)->text(),
              "Lat:-005.500000     Long:-073.250000     Alt: 000.000     Name : ZERO");
    int row = 1;
    d.execPicker = [&](TSelectGPSPointFrm& p) {
        p.setResult(QDialog::Rejected);
        p.ListBox1->setCurrentRow(row);
        p.BitBtn1Click();
        return p.result();
    };
    d.ElBGPSBtnClick();
    EXPECT_EQ(d.Edit7->text(), "-005.500000");
    EXPECT_EQ(d.Edit8->text(), "-073.250000");
    // A track-name line picks nothing: the picker stays open and the fields keep their text.
    row = 3;
    d.ElAGPSBtnClick();
    EXPECT_EQ(d.Edit3->text(), "0");

    TSelectGPSPointFrm pcx(nullptr, GpsData("track.trk"));
    EXPECT_TRUE(pcx.IsPcx5);
    pcx.ListBox1->setCurrentRow(5);
    pcx.BitBtn1Click();
    EXPECT_EQ(pcx.result(), QDialog::Accepted);
    EXPECT_EQ(pcx.Latitude, "-12.5000000");
    EXPECT_EQ(pcx.Longitude, "-073.2500000");

    // Degrees-minutes are picked as the decimal degrees they stand for.
    TSelectGPSPointFrm dm(nullptr, GpsData("pcx5_dm.trk"));
    EXPECT_EQ(dm.PointCount, 4);
    dm.ListBox1->setCurrentRow(10);
    dm.BitBtn1Click();
    EXPECT_EQ(dm.result(), QDialog::Accepted);
    EXPECT_EQ(dm.Latitude, "30.0621833");
    EXPECT_EQ(dm.Longitude, "-97.7100002");

    EXPECT_THROW(TSelectGPSPointFrm(nullptr, GpsData("badnumber.gpx")), Exception);
    TInsertGPSFrm startUp;
    EXPECT_FALSE(startUp.Picker);
}

}  // namespace
