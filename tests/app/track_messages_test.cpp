// What the user is told when a track export leaves readings out, and when a track read skips
// points.
#include <sys/stat.h>

#include <QFile>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/InsertGPS.h"
#include "app/topography.h"
#include "app_support.h"
#include "support/PipeWatchdog.h"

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

// Positions that are no number and positions beyond the poles or the date line count alike.
TEST_F(TrackMessages, ExportsSayHowManyReadingsWereLeftOut) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    TMainFrm& f = Make();
    struct Export {
        const char* file;  // the name the save dialog is given; none for KML, which is saved beside the survey
        void (TMainFrm::*command)();
        const char* point;  // how a written reading starts in the file
    };
    const Export exports[] = {
        {"t.gpx", &TMainFrm::Trackgpx1Click, "<trkpt "},
        {"t.trk", &TMainFrm::TrackPcx51Click, "\nT  "},
        {nullptr, &TMainFrm::ViewonGoogleEarth1Click, ",0 "},
    };
    const struct {
        std::vector<TMeasure> readings;
        std::string message;  // none when nothing was left out
        size_t written;
    } surveys[] = {
        {{Placed(0, 4530.5f, 130.25f), Placed(10, nan, 130.25f), Placed(20, 4530.6f, nan), Placed(30, 9100, 130.25f),
          Placed(40, 4530.6f, -17960), Placed(50, 4530.7f, 130.35f)},
         "4 readings without a valid GPS position were left out of the track",
         2},
        {{Placed(0, 4530.5f, 130.25f), Placed(10, 4530.5f, 18030)},
         "1 reading without a valid GPS position was left out of the track",
         1},
        {{Placed(0, 4530.5f, 130.25f), Placed(10, -9000, 18000)}, "", 2},
    };
    int n = 0;
    for (const auto& survey : surveys) {
        Open(WriteReadingsFile(Path("s" + std::to_string(++n) + ".zel"), survey.readings, kSystemDravik10));
        ASSERT_EQ(f.DataItems.Count(), static_cast<int>(survey.readings.size()));
        for (const Export& e : exports) {
            SCOPED_TRACE(std::to_string(n) + " " + (e.file ? e.file : "kml"));
            host.messages.clear();
            shell.opened.clear();
            if (e.file) host.AnswerFile(Path(e.file));
            (f.*e.command)();
            if (survey.message.empty()) {
                EXPECT_TRUE(host.messages.empty());
            } else {
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0].Text, survey.message);
                EXPECT_EQ(host.messages[0].Icon, MsgIcon::Warning);
            }
            const std::string written = e.file ? Path(e.file) : shell.opened.value(0).toStdString();
            ASSERT_FALSE(written.empty());
            const std::string text = FileText(written);
            EXPECT_EQ(Count(text, e.point), survey.written);
            EXPECT_EQ(text.find("nan"), std::string::npos);
        }
    }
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

std::string Trkpt(const std::string& lat, double x, int ele) {
    return "<trkpt lat=\"" + lat + "\" lon=\"" + East(x) + "\"><ele>" + std::to_string(ele) + "</ele></trkpt>\n";
}

// What "Insert GPS data" tells of the track it read: the points it skipped, or why it read none.
TEST_F(TopographyMessages, ReadSaysHowManyPointsWereSkippedOrWhyNoneWasRead) {
    std::vector<TSpacing> nodes = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
    auto w = Window(nodes);
    const std::string folder = Path("folder.gpx"), fifo = Path("pipe.gpx");
    const std::string dangling = Path("gone.gpx"), loop = Path("loop.trk"), through = Path("t.gpx/x.gpx");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(Path("nowhere.gpx").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(::symlink("loop.trk", loop.c_str()), 0);
    const struct {
        std::string file, text;  // the track's text, written into file; none for what is no file
        std::string message;
        MsgIcon icon;
    } cases[] = {
        {Path("t.gpx"), Trkpt("0", 0, 101) + Trkpt("nan", 50, 150) + Trkpt("95", 50, 151) + Trkpt("0", 100, 199),
         "2 GPS points read, 2 of 3 rows got an elevation\n"
         "2 GPS points were skipped: their position is not a valid number or out of range",
         MsgIcon::Information},
        // Nothing left: the skipped point is still named.
        {Path("t.gpx"), "<trkpt lat=\"0\" lon=\"inf\"><ele>5</ele></trkpt>\n",
         "Valid GPS value not found\n1 GPS point was skipped: its position is not a valid number or out of range",
         MsgIcon::Warning},
        {folder, "", "Cannot open \"" + folder + "\": it is a folder, not a file.", MsgIcon::Error},
        {fifo, "", "Cannot open \"" + fifo + "\": it is a FIFO (named pipe), not a file.", MsgIcon::Error},
        {dangling, "",
         "Cannot open \"" + dangling + "\": it is a link to \"" + Path("nowhere.gpx") + "\", which does not exist.",
         MsgIcon::Error},
        {loop, "", "Cannot open \"" + loop + "\": Too many levels of symbolic links.", MsgIcon::Error},
        {through, "", "Cannot open \"" + through + "\": Not a directory.", MsgIcon::Error},  // t.gpx is a file by now
        {Path("missing.gpx"), "", "Valid GPS value not found", MsgIcon::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        if (!c.text.empty()) WriteText(c.file, "<gpx><trk><trkseg>\n" + c.text + "</trkseg></trk></gpx>\n");
        host.messages.clear();
        host.AnswerFile(c.file);
        EXPECT_FALSE(WaitedOnPipe(fifo, [&] { w->InsertGPSDataClick(); }));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, c.message);
        EXPECT_EQ(host.messages[0].Icon, c.icon);
    }
}

}  // namespace
