// What the user is told when a track export leaves readings out, and when a track read skips
// points.
#include <QFile>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/InsertGPS.h"
#include "app/topography.h"
#include "app_support.h"

namespace {

TMeasure Placed(float x, float lat, float lon) {
    TMeasure m{};
    std::strcpy(m.Name, "L1");
    m.XRx = x;
    m.ZRx = 100 + x;
    m.Separation = 10;
    m.Frequency = 110;
    m.Hz.Frequency = m.Hx.Frequency = m.Hy.Frequency = m.Current.Frequency = 110;
    m.Latitude = lat;
    m.Longitude = lon;
    return m;
}

std::string FileText(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class TrackMessages : public AppTest {};

TEST_F(TrackMessages, ExportsSayHowManyReadingsWereLeftOut) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    TMainFrm& f = Make();
    Open(WriteReadingsFile(
        Path("s.zel"),
        {Placed(0, 4530.5f, 130.25f), Placed(10, nan, 130.25f), Placed(20, 4530.6f, nan), Placed(30, 4530.7f, 130.35f)},
        kSystemDravik10));
    ASSERT_EQ(f.DataItems.Count(), 4);

    host.AnswerFile(Path("t.gpx"));
    f.Trackgpx1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "2 readings without a valid GPS position were left out of the track");
    EXPECT_EQ(host.messages[0].Icon, MsgIcon::Warning);
    const std::string gpx = FileText(Path("t.gpx"));
    EXPECT_EQ(Count(gpx, "<trkpt "), 2u);
    EXPECT_EQ(gpx.find("nan"), std::string::npos);

    host.messages.clear();
    host.AnswerFile(Path("t.trk"));
    f.TrackPcx51Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "2 readings without a valid GPS position were left out of the track");
    EXPECT_EQ(Count(FileText(Path("t.trk")), "\nT  "), 2u);

    host.messages.clear();
    f.ViewonGoogleEarth1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "2 readings without a valid GPS position were left out of the track");
    EXPECT_EQ(shell.opened.size(), 1);

    // One reading alone, and none: no message at all.
    Open(WriteReadingsFile(Path("one.zel"), {Placed(0, 4530.5f, 130.25f), Placed(10, nan, nan)}, kSystemDravik10));
    host.messages.clear();
    host.AnswerFile(Path("one.gpx"));
    f.Trackgpx1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "1 reading without a valid GPS position was left out of the track");
    Open(WriteReadingsFile(Path("good.zel"), {Placed(0, 4530.5f, 130.25f)}, kSystemDravik10));
    host.messages.clear();
    host.AnswerFile(Path("good.gpx"));
    f.Trackgpx1Click();
    EXPECT_TRUE(host.messages.empty());
}

class TopographyMessages : public AppTest {
protected:
    std::unique_ptr<TTopographyFrm> Window(std::vector<TSpacing>& nodes) {
        TTopographyFrm::Services s;
        s.host = &host;
        s.files = &host;
        s.execInsertGps = [](TInsertGPSFrm& d) { return AcceptEquatorArray(d, "5"); };
        return std::make_unique<TTopographyFrm>(static_cast<int>(nodes.size()), nodes, s);
    }
    void WriteText(const std::string& path, const std::string& text) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
};

// Longitude of a point x m east of 0 E on the equator.
std::string East(double x) { return QString::number(x / 6378137.0 * 180 / M_PI, 'f', 9).toStdString(); }

TEST_F(TopographyMessages, ReadSaysHowManyPointsWereSkipped) {
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
    auto w = Window(nodes);
    const std::string track = Path("t.gpx");
    WriteText(track,
              "<gpx><trk><trkseg>\n"
              "<trkpt lat=\"0\" lon=\"" +
                  East(0) +
                  "\"><ele>101</ele></trkpt>\n"
                  "<trkpt lat=\"nan\" lon=\"" +
                  East(50) +
                  "\"><ele>150</ele></trkpt>\n"
                  "<trkpt lat=\"95\" lon=\"" +
                  East(50) +
                  "\"><ele>151</ele></trkpt>\n"
                  "<trkpt lat=\"0\" lon=\"" +
                  East(100) +
                  "\"><ele>199</ele></trkpt>\n"
                  "</trkseg></trk></gpx>\n");
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text,
              "2 GPS points read, 2 of 3 rows got an elevation\n"
              "2 GPS points were skipped: their position is not a valid number or out of range");

    // Nothing left: the skipped point is still named.
    host.messages.clear();
    WriteText(track, "<gpx><trk><trkseg>\n<trkpt lat=\"0\" lon=\"inf\"><ele>5</ele></trkpt>\n</trkseg></trk></gpx>\n");
    host.AnswerFile(track);
    w->InsertGPSDataClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text,
              "Valid GPS value not found\n"
              "1 GPS point was skipped: its position is not a valid number or out of range");
}

}  // namespace
