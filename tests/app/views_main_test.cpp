// The view windows as the main window's View menu and list fill them, on generated surveys.
#include <QCheckBox>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QPainter>
#include <cmath>

#include "app_support.h"
#include "app/AxisMinMax.h"
#include "app/RhoGraph.h"
#include "app/report.h"
#include "app/ViewIp.h"
#include "app/ViewLatLong.h"
#include "app/viewgraph.h"
#include "chart/line/LineChart.h"
#include "support/PaintRecorder.h"

namespace {

class Views : public AppTest {
protected:
    TMainFrm& OpenSurvey(const SurveySpec& spec) {
        Make();
        Open(WriteSurvey("survey.zel", spec));
        EXPECT_TRUE(frm->SurveyData);
        return *frm;
    }
    void Ignore(int row) {
        frm->DataItems.SetKept(row, false);
        frm->SurveyData->SetKept(row, false);
    }
    // Runs a profile command and keeps what its window showed.
    struct Shown {
        int shown = 0;
        int tag = 0;
        QString leftTitle, bottomTitle, title;
        bool titleVisible = false;
        std::vector<QString> titles;
        std::vector<QColor> colours;
        std::vector<std::vector<QPointF>> points;
        std::vector<bool> enabled, checked, active;
        double axisMin = 0, axisMax = 0;
    };
    Shown RunProfile(const std::function<void()>& command) {
        Shown s;
        frm->execProfile = [&s](TViewGraphFrm& w) {
            ++s.shown;
            w.FormShow();
            s.tag = w.Tag;
            s.leftTitle = w.Chart1->LeftAxis().Title;
            s.bottomTitle = w.Chart1->BottomAxis().Title;
            s.title = w.Chart1->Title;
            s.titleVisible = w.Chart1->TitleVisible;
            for (int i = 0; i < w.Chart1->SeriesCount(); ++i) {
                s.titles.push_back(w.Chart1->Series(i).Title);
                s.colours.push_back(w.Chart1->Series(i).Color);
                s.points.push_back(w.Chart1->Series(i).Points);
                s.enabled.push_back(w.LineEnabled(i));
                s.checked.push_back(w.LineChecked(i));
                s.active.push_back(w.Chart1->Series(i).Active);
                EXPECT_EQ(w.CheckListBox1->item(i)->text(), w.Chart1->Series(i).Title);
            }
            s.axisMin = w.Chart1->LeftAxis().Minimum();
            s.axisMax = w.Chart1->LeftAxis().Maximum();
        };
        command();
        return s;
    }
};

TEST_F(Views, InPhaseAndOutOfPhaseProfiles) {
    OpenSurvey(SmallSpec(2, 4, 3));
    TCorvex& store = *frm->SurveyData;
    frm->LastFile = "/data/survey.zel";
    for (int tag : {0, 1}) {
        const Shown s = RunProfile([&] { frm->InPhaseProfileClick(tag); });
        ASSERT_EQ(s.shown, 1);
        EXPECT_EQ(s.tag, 1);
        EXPECT_EQ(s.leftTitle, tag == 0 ? " In phase profile" : "Out of phase profile");
        EXPECT_EQ(s.title, "/data/survey.zel");
        EXPECT_TRUE(s.titleVisible);
        ASSERT_EQ(s.titles.size(), 9u);
        for (int k = 0; k < 3; ++k) {
            const QString f = QString::number(store.FrequencyOfIndex(k));
            EXPECT_EQ(s.titles[3 * k], "Hz " + f);
            EXPECT_EQ(s.titles[3 * k + 1], "Hx " + f);
            EXPECT_EQ(s.titles[3 * k + 2], "Hy " + f);
            EXPECT_EQ(s.colours[3 * k], QColor(255, 0, 0));
            EXPECT_EQ(s.colours[3 * k + 1], QColor(0, 0, 255));
            EXPECT_EQ(s.colours[3 * k + 2], QColor(0, 128, 0));
        }
        // One point per kept reading in its frequency's three series, at the midpoint.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < store.Count(); ++i) {
            const TMeasure& m = *store.Measures[static_cast<size_t>(i)];
            const int k = store.FrequencyIndexOf(i);
            const int p = i / 3 / 1;  // station number: three frequencies per station
            const float v[3] = {tag ? m.HzOp : m.HzIp, tag ? m.HxOp : m.HxIp, tag ? m.HyOp : m.HyIp};
            for (int c = 0; c < 3; ++c) {
                const QPointF& pt = s.points[static_cast<size_t>(3 * k + c)].at(static_cast<size_t>(p));
                EXPECT_FLOAT_EQ(static_cast<float>(pt.x()), store.GetMidPoint(i));
                EXPECT_FLOAT_EQ(static_cast<float>(pt.y()), v[c]);
                lo = std::min(lo, v[c]);
                hi = std::max(hi, v[c]);
            }
        }
        // Shown: the left axis out to the next ten beyond each end.
        EXPECT_DOUBLE_EQ(s.axisMax, std::floor(hi * 0.1) * 10 + 10);
        EXPECT_DOUBLE_EQ(s.axisMin, std::ceil(lo * 0.1) * 10 - 10);
    }
}

TEST_F(Views, ProfileSeriesOfFrequenciesWithoutKeptReadingsStayOff) {
    OpenSurvey(SmallSpec(1, 3, 3));
    for (int i = 0; i < frm->SurveyData->Count(); ++i)
        if (frm->SurveyData->FrequencyIndexOf(i) != 2) Ignore(i);
    const Shown s = RunProfile([&] { frm->InPhaseProfileClick(0); });
    ASSERT_EQ(s.titles.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(s.enabled[i], i >= 6) << i;
        EXPECT_EQ(s.checked[i], i >= 6) << i;
        EXPECT_EQ(s.active[i], i >= 6) << i;
        EXPECT_EQ(s.points[i].size(), i >= 6 ? 3u : 0u) << i;
    }
}

TEST_F(Views, ColumnClickProfile) {
    OpenSurvey(SmallSpec(1, 4, 2));
    TCorvex& store = *frm->SurveyData;
    frm->TabColumn_[30] = 1;  // "Tx Power(%)", after ids 0 to 22
    frm->TabColumn_[36] = 1;  // "Date"
    frm->BuildColumns();
    // Position 1 is "Name": no profile; position 2 is X.
    Shown none = RunProfile([&] { frm->TabMesureCLstViewColumnClick(1); });
    EXPECT_EQ(none.shown, 0);
    none = RunProfile([&] { frm->TabMesureCLstViewColumnClick(0); });
    EXPECT_EQ(none.shown, 0);

    const Shown power = RunProfile([&] { frm->TabMesureCLstViewColumnClick(24); });
    ASSERT_EQ(power.shown, 1);
    EXPECT_EQ(power.tag, 0);
    EXPECT_EQ(power.leftTitle, ColumnCaption(30));
    EXPECT_EQ(power.bottomTitle, "#");
    ASSERT_EQ(power.titles.size(), 2u);
    EXPECT_EQ(power.titles[0], QString::number(store.FrequencyOfIndex(0)));
    for (int i = 0; i < store.Count(); ++i) {
        const QPointF& p = power.points[static_cast<size_t>(store.FrequencyIndexOf(i))].at(static_cast<size_t>(i / 2));
        EXPECT_EQ(p.x(), i);  // row numbers
        EXPECT_FLOAT_EQ(static_cast<float>(p.y()), ColumnValue(*store.Measures[static_cast<size_t>(i)], 30));
    }

    const Shown x = RunProfile([&] { frm->TabMesureCLstViewColumnClick(2); });
    ASSERT_EQ(x.shown, 1);
    EXPECT_EQ(x.bottomTitle, " midle point ");
    EXPECT_FLOAT_EQ(static_cast<float>(x.points[0].at(1).x()), store.GetMidPoint(2));

    // Every value of "Date" is beyond the plot limit: nothing shown.
    EXPECT_EQ(RunProfile([&] { frm->TabMesureCLstViewColumnClick(25); }).shown, 0);
}

TEST_F(Views, ProfileAxisRoundingAndOneValue) {
    Make();
    const struct {
        int tag;
        std::vector<double> values;
        double min, max;
    } cases[] = {
        {1, {-13.2, 47.5}, -20, 50}, {1, {3, 37}, 0, 40},           {1, {0, 40}, -10, 50},
        {0, {5, 5}, 4.995, 5.005},   {0, {-5, -5}, -5.005, -4.995},  // the margin follows the magnitude
        {0, {1, 2}, 1, 2},
    };
    for (const auto& c : cases) {
        TViewGraphFrm w(frm.get());
        w.Tag = c.tag;
        const int s = w.AddSeries("110", Qt::red);
        w.EnableLine(s);
        for (size_t i = 0; i < c.values.size(); ++i) w.Chart1->Series(s).AddXY(static_cast<double>(i), c.values[i]);
        w.FormShow();
        EXPECT_NEAR(w.Chart1->LeftAxis().Minimum(), c.min, 1e-5) << c.values[0];
        EXPECT_NEAR(w.Chart1->LeftAxis().Maximum(), c.max, 1e-5) << c.values[0];
    }
}

TEST_F(Views, ProfileWindowClicksAxisDialogAndPrint) {
    Make();
    TViewGraphFrm w(frm.get());
    w.host = &host;
    w.resize(800, 600);
    const int s = w.AddSeries("Hz 110", Qt::red);
    w.EnableLine(s);
    w.Chart1->Series(s).Points = {{0, 0}, {100, 10}};
    w.show();
    w.Chart1->Changed();
    w.Chart1ClickSeries(0, QPoint(40, 50));
    EXPECT_TRUE(w.Label1->isVisible());
    EXPECT_EQ(w.Label1->text(), "Hz 110");
    EXPECT_EQ(w.Label1->pos(), QPoint(40, 50));
    w.HideLabel();
    EXPECT_FALSE(w.Label1->isVisible());

    // Unchecking a line hides its series.
    w.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w.Chart1->Series(0).Active);
    w.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.Chart1->Series(0).Active);

    struct Case {
        const char *min, *max;
        double wantMin, wantMax;
        const char* message;
    } cases[] = {
        {nullptr, nullptr, 0, 10, nullptr},  // unchanged: one decimal
        {"-30", "-20", -30, -20, nullptr},   // a range wholly below the old one
        {"abc", "5", -30, -20, "'abc' is not a valid floating point value"},
        {"8", "2", -30, -20, "Axis Maximum Value must be >= Minimum"},
    };
    for (const Case& c : cases) {
        QString shownMin, shownMax, caption;
        w.execAxisDialog = [&](TAxisMinMaxFrm& d) {
            shownMin = d.MinValue->text();
            shownMax = d.MaxValue->text();
            caption = d.windowTitle();
            if (c.min) d.MinValue->setText(c.min);
            if (c.max) d.MaxValue->setText(c.max);
            return int(QDialog::Accepted);
        };
        host.messages.clear();
        w.Chart1ClickAxis(TLineChart::Left);
        EXPECT_EQ(caption, "Rho value");
        EXPECT_DOUBLE_EQ(w.Chart1->LeftAxis().Minimum(), c.wantMin);
        EXPECT_DOUBLE_EQ(w.Chart1->LeftAxis().Maximum(), c.wantMax);
        if (c.message) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].Text, c.message);
        } else {
            EXPECT_TRUE(host.messages.empty());
        }
        if (!c.min) {
            EXPECT_EQ(shownMin, "0.0");
            EXPECT_EQ(shownMax, "10.0");
        }
    }

    // Print goes through the print dialog of every window: here a PDF file.
    const QString pdf = dir.path() + "/profile.pdf";
    w.prompts = &host;
    host.printTo = pdf;
    w.BitBtnPrintClick();
    EXPECT_GT(QFile(pdf).size(), 500);
}

// Every Print offers the same dialog, which prints to a PDF file too; what cannot be printed is said,
// with the file and the reason. The main window hands its dialogs to the windows it opens.
TEST_F(Views, EveryPrintOffersTheDialogAndSaysWhyItCannotPrint) {
    OpenSurvey(SmallSpec(1, 3, 10));
    TMainFrm& f = *frm;
    f.execProfile = [&](TViewGraphFrm& w) {
        EXPECT_EQ(w.prompts, &f.Dialogs());
        w.BitBtnPrintClick();
    };
    TPEGraphFrm section;
    f.SetSectionWindow(&section);
    EXPECT_EQ(section.prompts, &f.Dialogs());
    f.ViewIPwindows1Click();
    ASSERT_NE(f.ViewIpFrm, nullptr);
    EXPECT_EQ(f.ViewIpFrm->prompts, &f.Dialogs());
    f.TabMesureCLstViewSelectItem(3, true);
    char comment[kCommentSize] = "Line 1, loop H";
    TReportFrm editor(&f, kCommentSize, comment);
    editor.prompts = &f.Dialogs();
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"The profile", [&] { f.InPhaseProfileClick(0); }},
        {"The sounding", [&] { f.ViewIpFrm->Button1Click(); }},
        {"The section", [&] { section.Button2Click(); }},
        {"The comments", [&] { editor.PrintBtnClick(); }},
    };
    // A regular file where the folder should be: not even root can write there.
    WriteWholeFile(Path("plain"), "x", 1);
    for (const auto& [what, print] : commands) {
        SCOPED_TRACE(what);
        const QString pdf = dir.path() + "/" + what + ".pdf";
        host.printTo = pdf;
        host.messages.clear();
        print();
        EXPECT_TRUE(host.messages.empty());
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

        host.printTo = QString::fromStdString(Path("plain/out.pdf"));
        print();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Text, std::string(what) + " could not be printed: the folder of \"" +
                                             Path("plain/out.pdf") + "\" does not exist.");
        EXPECT_EQ(host.messages[0].Caption, "Print");
        // Cancel in the dialog prints nothing and says nothing, and leaves nothing busy.
        host.printTo.clear();
        host.messages.clear();
        print();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.busy, 0);
        EXPECT_FALSE(f.Busy());
    }
    f.ViewIpFrm->hide();
}

TEST_F(Views, SoundingWindowFollowsTheSelection) {
    OpenSurvey(SmallSpec(1, 3, 10));
    TCorvex& store = *frm->SurveyData;
    frm->ViewIPwindows1Click();
    TViewIpFrm& w = *frm->ViewIpFrm;
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "SELECT ONE #");
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    Ignore(15);
    frm->TabMesureCLstViewSelectItem(13, true);  // station 2, frequency index 3
    EXPECT_EQ(w.windowTitle(), "Sounding #14");
    // The run is readings 10 to 19; the ignored one gives no point.
    ASSERT_EQ(w.Chartz->Series(0).Points.size(), 9u);
    float gmin = 1000, gmax = -1000, zmin = 1000, zmax = -1000;
    for (int i = 10, p = 0; i < 20; ++i) {
        if (i == 15) continue;
        const TMeasure& m = *store.Measures[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(static_cast<float>(w.Chartz->Series(0).Points[static_cast<size_t>(p)].x()), m.Hz.Frequency);
        EXPECT_FLOAT_EQ(static_cast<float>(w.Chartx->Series(1).Points[static_cast<size_t>(p)].y()), m.HxOp);
        EXPECT_FLOAT_EQ(static_cast<float>(w.Charty->Series(0).Points[static_cast<size_t>(p)].x()), m.Hz.Frequency);
        EXPECT_FLOAT_EQ(static_cast<float>(w.Chart1->Series(0).Points[static_cast<size_t>(p)].x()), m.HzIp);
        EXPECT_FLOAT_EQ(static_cast<float>(w.Chart1->Series(0).Points[static_cast<size_t>(p)].y()), m.HzOp);
        for (int k = 0; k < 6; ++k) gmin = std::min(gmin, m.Percent(k)), gmax = std::max(gmax, m.Percent(k));
        zmin = std::min({zmin, m.HzIp, m.HzOp});
        zmax = std::max({zmax, m.HzIp, m.HzOp});
        ++p;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(w.Chartx->LeftAxis().Minimum()), gmin - 10);
    EXPECT_FLOAT_EQ(static_cast<float>(w.Charty->RightAxis().Maximum()), gmax + 10);
    EXPECT_DOUBLE_EQ(w.Chartz->BottomAxis().Minimum(), 100);
    EXPECT_DOUBLE_EQ(w.Chartz->BottomAxis().Maximum(), 100000);
    const float z = std::max(std::fabs(zmin), std::fabs(zmax));
    EXPECT_FLOAT_EQ(static_cast<float>(w.Chart1->LeftAxis().Minimum()), -z - 10);
    EXPECT_FLOAT_EQ(static_cast<float>(w.Chart1->BottomAxis().Maximum()), z + 10);

    frm->TabMesureCLstViewSelectItem(13, false);
    EXPECT_EQ(w.windowTitle(), "SELECT ONE #");
    EXPECT_EQ(w.Chartz->Series(0).Points.size(), 9u);  // the last sounding stays

    // Hidden, the window ignores the list.
    w.hide();
    frm->TabMesureCLstViewSelectItem(0, true);
    EXPECT_EQ(w.windowTitle(), "SELECT ONE #");

    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.CheckBox1->click();
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);

    // On resize the charts share in quarters what the row of "Always on top" and "Print" leaves.
    w.show();
    w.resize(600, 800);
    const int row = w.Chartz->y();
    EXPECT_GE(row, w.Button1->geometry().bottom() + 1);
    EXPECT_GE(row, w.CheckBox1->geometry().bottom() + 1);
    EXPECT_EQ(w.Chart1->height(), (800 - row) / 4);
    EXPECT_EQ(w.Charty->y(), row + 3 * ((800 - row) / 4));
    EXPECT_EQ(w.Button1->geometry().right(), 600 - 1 - 4);
}

// Print puts the sounding shown on one page, headed with its number and its file; a deselection
// leaves the sounding shown, and printed. With none shown, Print says so and prints nothing.
TEST_F(Views, SoundingPrintsOnOnePageOrSaysNothingIsChosen) {
    OpenSurvey(SmallSpec(1, 3, 10));
    frm->ViewIPwindows1Click();
    TViewIpFrm& w = *frm->ViewIpFrm;
    const QString pdf = dir.path() + "/sounding.pdf";
    host.printTo = pdf;
    w.Button1Click();
    EXPECT_EQ(host.Texts(),
              std::vector<std::string>{"No sounding is chosen: select a reading in the list, then print."});
    EXPECT_FALSE(QFile::exists(pdf));

    // What the page says above the charts, as a printer receives it.
    auto heading = [&] {
        PaintRecorder paper(QSize(2400, 3400), 300);
        QPainter p(&paper);
        w.PaintPage(p, QRect(0, 0, 2399, 3399));
        p.end();
        std::vector<std::string> texts;
        for (const PaintRecorder::Text& t : paper.Texts)
            if (t.Box.top() < paper.TextsOf("Hz").at(0).Box.top()) texts.push_back(t.String.toStdString());
        return texts;
    };
    const std::string file = Path("survey.zel");
    for (bool selected : {true, false}) {
        host.messages.clear();
        frm->TabMesureCLstViewSelectItem(13, selected);
        w.Button1Click();
        EXPECT_TRUE(host.messages.empty());
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().count("/Type /Page\n"), 1);
        EXPECT_EQ(heading(), (std::vector<std::string>{"Sounding #14", file}));
    }
    w.hide();
}

TEST_F(Views, SoundingWindowSkipsValuesThatAreNoNumbers) {
    OpenSurvey(SmallSpec(1, 2, 10));
    TCorvex& store = *frm->SurveyData;
    frm->ViewIPwindows1Click();
    TViewIpFrm& w = *frm->ViewIpFrm;
    // A damaged file may hold any bit pattern: the axes must still get limits.
    store.Measures[12]->HzIp = INFINITY;
    store.Measures[13]->HxOp = -INFINITY;
    store.Measures[14]->HzOp = NAN;
    float gmin = 1000, gmax = -1000;
    for (int i = 10; i < 20; ++i)
        for (int k = 0; k < 6; ++k) {
            const float v = store.Measures[static_cast<size_t>(i)]->Percent(k);
            if (std::isfinite(v)) gmin = std::min(gmin, v), gmax = std::max(gmax, v);
        }
    EXPECT_NO_THROW(frm->TabMesureCLstViewSelectItem(13, true));
    EXPECT_EQ(w.windowTitle(), "Sounding #14");
    EXPECT_EQ(w.Chartz->Series(0).Points.size(), 10u);
    EXPECT_FLOAT_EQ(static_cast<float>(w.Chartz->LeftAxis().Minimum()), gmin - 10);
    EXPECT_FLOAT_EQ(static_cast<float>(w.Chartz->LeftAxis().Maximum()), gmax + 10);
    EXPECT_TRUE(std::isfinite(w.Chart1->LeftAxis().Minimum()));
    EXPECT_TRUE(std::isfinite(w.Chart1->BottomAxis().Maximum()));
    EXPECT_FALSE(w.Chartz->ToImage(QSize(300, 200)).isNull());
}

TEST_F(Views, SoundingRunWalk) {
    OpenSurvey(SmallSpec(1, 2, 10));
    TCorvex& store = *frm->SurveyData;
    int start = -1, count = 0;
    TViewIpFrm::SoundingRun(store, 13, start, count);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(count, 10);
    TViewIpFrm::SoundingRun(store, 19, start, count);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(count, 10);
    // A sounding size from a damaged file bounds nothing beyond the store.
    store.Measures[10]->SoundingSize = 2147483647;
    TViewIpFrm::SoundingRun(store, 10, start, count);
    EXPECT_EQ(count, 10);
    store.Measures[10]->SoundingSize = -5;
    TViewIpFrm::SoundingRun(store, 10, start, count);
    EXPECT_EQ(count, 1);
}

// The backward walk goes back no further than the selected reading's frequency index: a reading of
// unknown frequency (index -1) before a sounding's first one does not join it.
TEST_F(Views, SoundingRunWalksBackNoFurtherThanTheFrequencyIndex) {
    Make();
    std::vector<TMeasure> readings = GenerateReadings(SmallSpec(1, 1, 3));
    // 999 Hz (not in the table), 110 Hz, 220 Hz: indices -1, 0, 1, increasing all the way.
    readings[0].Frequency = 999, readings[1].Frequency = 110, readings[2].Frequency = 220;
    for (TMeasure& m : readings) m.SoundingSize = 3;
    Open(WriteReadingsFile(Path("unknown.zel"), readings, kSystemDravik10));
    TCorvex& store = *frm->SurveyData;
    ASSERT_EQ(store.FrequencyIndexOf(0), -1);
    ASSERT_EQ(store.FrequencyIndexOf(2), 1);
    int start = -1, count = 0;
    TViewIpFrm::SoundingRun(store, 2, start, count);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 2);
}

// "View Gps track" follows the data: off for readings without any position, on when one has one.
TEST_F(Views, GpsTrackCommandNeedsAPosition) {
    Make();
    EXPECT_FALSE(frm->ViewGpsTrack->isEnabled());
    struct Case {
        float lat, lon;
        bool enabled;
    };
    for (const Case& c : {Case{0, 0, false}, Case{0, -7330.5f, true}, Case{4530.25f, 0, true}, Case{0, 0, false}}) {
        std::vector<TMeasure> readings = GenerateReadings(SmallSpec(1, 3, 1));
        for (TMeasure& m : readings) m.Latitude = m.Longitude = 0;
        readings[2].Latitude = c.lat, readings[2].Longitude = c.lon;  // one reading with a position is enough
        Open(WriteReadingsFile(Path("track.zel"), readings, kSystemDravik10));
        EXPECT_EQ(frm->ViewGpsTrack->isEnabled(), c.enabled) << c.lat << " " << c.lon;
    }
}

TEST_F(Views, GpsTrackPlotsKeptPositionedReadings) {
    OpenSurvey(SmallSpec(1, 4, 1));
    TCorvex& store = *frm->SurveyData;
    store.Measures[0]->Latitude = 0, store.Measures[0]->Longitude = 1234.5f;
    store.Measures[1]->Latitude = 0, store.Measures[1]->Longitude = 0;
    Ignore(2);
    frm->ViewLatLong1Click();
    TViewLatLongFrm& w = *frm->ViewLatLongFrm;
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), frm->size());
    const auto& pts = w.Chart1->Series(0).Points;
    ASSERT_EQ(pts.size(), 2u);
    const TMeasure& m3 = *store.Measures[3];
    EXPECT_TRUE((pts[0] == QPointF(1234.5, 0) && pts[1] == QPointF(m3.Longitude, m3.Latitude)) ||
                (pts[1] == QPointF(1234.5, 0) && pts[0] == QPointF(m3.Longitude, m3.Latitude)));
    EXPECT_LE(pts[0].x(), pts[1].x());
    EXPECT_EQ(w.Chart1->BottomAxis().Title, "Longitude");
    EXPECT_EQ(w.Chart1->LeftAxis().Title, "Latitude");
}

TEST_F(Views, ViewCommandsWithoutSurveyDoNothing) {
    Make();
    int shown = 0;
    frm->execProfile = [&](TViewGraphFrm&) { ++shown; };
    frm->InPhaseProfileClick(0);
    frm->TabMesureCLstViewColumnClick(2);
    frm->ViewLatLong1Click();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(frm->ViewLatLongFrm, nullptr);
}

}  // namespace
