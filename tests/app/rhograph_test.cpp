#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_support.h"
#include "app/RhoGraph.h"
#include "link/Dravik.h"
#include "support/Artefacts.h"

namespace {

// The chart as the builder sees it: cells kept, every other write recorded in order.
struct FakeChart {
    std::vector<std::string> writes;
    std::map<std::pair<int, int>, float> x, y, z;
    std::map<int, uint32_t> colors;
    int subsets = 0, points = 0;
    double interval = 0;

    void Note(const std::string& s) { writes.push_back(s); }
    float X(int s, int p) { return x[{s, p}]; }
    float Y(int s, int p) { return y[{s, p}]; }
    float Z(int s, int p) { return z[{s, p}]; }
    void SetSubsets(int32_t v) { subsets = v, Note("Subsets=" + std::to_string(v)); }
    void SetPoints(int32_t v) { points = v, Note("Points=" + std::to_string(v)); }
    void SetXData(int s, int p, float v) { Check(s, p), x[{s, p}] = v; }
    void SetYData(int s, int p, float v) { Check(s, p), y[{s, p}] = v; }
    void SetZData(int s, int p, float v) { Check(s, p), z[{s, p}] = v; }
    float GetXData(int s, int p) { return Check(s, p), x[{s, p}]; }
    float GetYData(int s, int p) { return Check(s, p), y[{s, p}]; }
    float GetZData(int s, int p) { return Check(s, p), z[{s, p}]; }
    void Check(int s, int p) { EXPECT_TRUE(s >= 0 && s < subsets && p >= 0 && p < points) << s << "," << p; }
    void SetManualZAxisLine(double v) { interval = v, Note("ManualZAxisLine"); }
    void SetSubsetColors(int32_t i, uint32_t c) { colors[i] = c, Note("SubsetColors"); }
    void SetPEactions(ePEactions a) { Note("PEactions=" + std::to_string(a)); }
#define FAKE(Name, T) \
    void Set##Name(T v) { Note(#Name "=" + std::to_string(static_cast<int>(v))); }
    FAKE(ContourStyleLegend, bool)
    FAKE(GraphDataLabels, bool)
    FAKE(BorderTypes, eTABorders)
    FAKE(DataShadows, eDataShadows)
    FAKE(AllowContourColors, bool)
    FAKE(AllowContourLines, bool)
    FAKE(PlottingMethod, ePlottingMethod)
    FAKE(LegendLocation, eLegendLocation)
    FAKE(GridInFront, bool)
    FAKE(GridLineControl, eGridLineControl)
    FAKE(ZoomStyle, eZoomStyle)
    FAKE(InvertedYAxis, bool)
    FAKE(AllowLine, bool)
    FAKE(AllowPoint, bool)
    FAKE(AllowBar, bool)
    FAKE(AllowArea, bool)
    FAKE(AllowSpline, bool)
    FAKE(AllowPointsPlusLine, bool)
    FAKE(AllowPointsPlusSpline, bool)
    FAKE(AllowBestFitCurve, bool)
    FAKE(AllowBestFitLine, bool)
    FAKE(AllowStick, bool)
    FAKE(AutoMinMaxPadding, int32_t)
    FAKE(AllowZooming, eAllowZooming)
    FAKE(FontSize, eFontSize)
    FAKE(FixedFonts, bool)
    FAKE(AllowAxisPage, bool)
    FAKE(AllowStylePage, bool)
    FAKE(AllowSubsetsPage, bool)
    FAKE(ScrollingVertZoom, bool)
    FAKE(ScrollingHorzZoom, bool)
#undef FAKE
    void SetMainTitle(const std::u16string& t) { Note("MainTitle=[" + std::string(t.begin(), t.end()) + "]"); }
    void SetSubTitle(const std::u16string& t) { Note("SubTitle=[" + std::string(t.begin(), t.end()) + "]"); }
};

// A store whose readings carry the frequency index the test gives them.
class SectionStore : public TCorvex {
public:
    struct R {
        int index;
        float x;
        float value;
        float frequency = 110.0f;
    };
    explicit SectionStore(const std::vector<R>& readings) {
        for (size_t i = 0; i < readings.size(); ++i) {
            auto m = std::make_unique<TMeasure>(TMeasure{});
            m->XRx = readings[i].x;
            m->MidpointSign = 1;
            m->Current.Frequency = readings[i].frequency;
            m->HzIp = readings[i].value;
            m->HzOp = readings[i].value + 1;
            m->Rho = readings[i].value + 2;
            m->Hz.Q = readings[i].value + 3;
            Measures[i] = std::move(m);
            index_.push_back(readings[i].index);
        }
        rows = VectorRowList(static_cast<int>(readings.size()));
    }
    int FrequencyIndexOf(int reading) override { return index_[static_cast<size_t>(reading)]; }
    VectorRowList rows;

private:
    std::vector<int> index_;
};

SectionResult Fill(FakeChart& chart, SectionStore& store, SectionField field = SectionField::HzIp) {
    int smin = 0, smax = 50;
    return section::Fill(chart, store, store.rows, field, smin, smax);
}

// Twenty stations on two separations: a section small enough to zoom into and scroll.
std::vector<SectionStore::R> TwoSeparations() {
    std::vector<SectionStore::R> r;
    for (int i = 0; i < 20; ++i) {
        r.push_back({0, i * 10.0f, static_cast<float>(i % 7), 110.0f});
        r.push_back({1, i * 10.0f + 5, static_cast<float>(i % 5), 220.0f});
    }
    return r;
}

// Drags a zoom box over the plot's upper left quarter, as the user does.
void DragZoom(PESGraph& g) {
    g.grab();
    const QRect P = EnginePlotRect(g.GethObject());
    const QPoint a = P.topLeft() + QPoint(P.width() / 4, P.height() / 4), b = P.center();
    QTest::mousePress(&g, Qt::LeftButton, {}, a);
    QMouseEvent move(QEvent::MouseMove, b, g.mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
    QTest::mouseRelease(&g, Qt::LeftButton, {}, b);
}

}  // namespace

TEST(RhoGraphBuilder, WritesThePropertiesInOrder) {
    SectionStore store({{0, 0, 1.0f}, {0, 10, 2.0f}, {0, 20, 3.0f}});
    FakeChart chart;
    ASSERT_TRUE(Fill(chart, store).Ok);
    std::vector<std::string> expected = {"Subsets=1", "Points=3", "ManualZAxisLine"};
    for (int i = 0; i <= 50; ++i) expected.push_back("SubsetColors");
    // clang-format off
    for (const char* w :
         {"PEactions=0", "ContourStyleLegend=1", "GraphDataLabels=0", "BorderTypes=3", "DataShadows=0",
          "AllowContourColors=1", "AllowContourLines=1", "PlottingMethod=15", "LegendLocation=2", "GridInFront=1",
          "GridLineControl=0", "ZoomStyle=0", "InvertedYAxis=1", "AllowLine=0", "AllowPoint=0", "AllowBar=0",
          "AllowArea=0", "AllowSpline=0", "AllowPointsPlusLine=0", "AllowPointsPlusSpline=0", "AllowBestFitCurve=0",
          "AllowBestFitLine=0", "AllowStick=0", "MainTitle=[ ]", "SubTitle=[]", "AutoMinMaxPadding=1",
          "AllowZooming=3", "FontSize=2", "FixedFonts=1", "AllowAxisPage=1", "AllowStylePage=0",
          "AllowSubsetsPage=0", "ScrollingVertZoom=1", "ScrollingHorzZoom=1", "PEactions=0"})
        // clang-format on
        expected.push_back(w);
    EXPECT_EQ(chart.writes, expected);
    // Values 1..3: top 4, bottom 1, interval 1; Y is the log of the frequency.
    EXPECT_EQ(chart.interval, 1.0);
    EXPECT_FLOAT_EQ(chart.Y(0, 1), std::log(110.0f));
    EXPECT_EQ(chart.X(0, 2), 20.0f);
}

TEST(RhoGraphBuilder, PlotsTheChosenField) {
    struct Case {
        SectionField field;
        float z;
    } cases[] = {{SectionField::HzIp, 5}, {SectionField::HzOp, 6}, {SectionField::Rho, 7}, {SectionField::ZStd, 8}};
    for (const Case& c : cases) {
        SectionStore store({{0, 0, 5.0f}, {0, 10, 5.0f}});
        FakeChart chart;
        ASSERT_TRUE(Fill(chart, store, c.field).Ok);
        EXPECT_EQ(chart.Z(0, 0), c.z);
    }
}

TEST(RhoGraphBuilder, FillsGapsAtBothEndsAndInside) {
    // Subset 0 at 0..70 every 10 m, subset 2 at 50 and 80 m, subset 1 without any reading.
    std::vector<SectionStore::R> r;
    for (int i = 0; i < 8; ++i) r.push_back({0, i * 10.0f, i * 1.0f, 110.0f});
    r.push_back({2, 50.0f, 100.0f, 440.0f});
    r.push_back({2, 80.0f, 130.0f, 440.0f});
    SectionStore store(r);
    FakeChart chart;
    ASSERT_TRUE(Fill(chart, store).Ok);
    ASSERT_EQ(chart.subsets, 3);
    ASSERT_EQ(chart.points, 10);
    // Points: trunc(m / 80 * 9 + 0.5): subset 0 fills 0 1 2 3 5 6 7 8, subset 2 fills 6 and 9.
    EXPECT_FLOAT_EQ(chart.X(0, 4), 35.0f);  // inside: halfway
    EXPECT_FLOAT_EQ(chart.Z(0, 4), 3.5f);
    EXPECT_FLOAT_EQ(chart.Y(0, 4), chart.Y(0, 3));
    EXPECT_FLOAT_EQ(chart.X(0, 9), 70.0f);  // trailing: the last filled cell repeated
    EXPECT_FLOAT_EQ(chart.Z(0, 9), 7.0f);
    for (int p = 0; p < 6; ++p) {  // leading: the first filled cell
        EXPECT_FLOAT_EQ(chart.X(2, p), 50.0f) << p;
        EXPECT_FLOAT_EQ(chart.Z(2, p), 100.0f) << p;
        EXPECT_FLOAT_EQ(chart.Y(2, p), std::log(440.0f)) << p;
    }
    EXPECT_FLOAT_EQ(chart.X(2, 7), 60.0f);  // inside: equal steps
    EXPECT_FLOAT_EQ(chart.X(2, 8), 70.0f);
    EXPECT_FLOAT_EQ(chart.Z(2, 8), 120.0f);
    // The subset without readings stays empty instead of taking a row at Y = 0.
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(chart.X(1, p), kSectionNull);
        EXPECT_EQ(chart.Y(1, p), kSectionNull);
        EXPECT_EQ(chart.Z(1, p), kSectionNull);
    }
}

// A reading whose value is no number is a hole of one cell; the runs on either side take the
// value of their other end instead of spreading the hole.
TEST(RhoGraphBuilder, AValueThatIsNoNumberStaysOneCell) {
    // Subset 0 at 0, 30 (no number) and 60 m, subset 1 in between: points 0..6 every 10 m.
    SectionStore store({{0, 0, 1.0f},
                        {1, 10, 5.0f, 440.0f},
                        {1, 20, 5.0f, 440.0f},
                        {0, 30, std::nanf("")},
                        {1, 40, 5.0f, 440.0f},
                        {1, 50, 5.0f, 440.0f},
                        {0, 60, 3.0f}});
    FakeChart chart;
    ASSERT_TRUE(Fill(chart, store).Ok);
    ASSERT_EQ(chart.points, 7);
    const float expected[] = {1, 1, 1, NAN, 3, 3, 3};
    for (int p = 0; p < 7; ++p) {
        EXPECT_FLOAT_EQ(chart.X(0, p), p * 10.0f) << p;
        if (p == 3)
            EXPECT_TRUE(std::isnan(chart.Z(0, p)));
        else
            EXPECT_FLOAT_EQ(chart.Z(0, p), expected[p]) << p;
    }
    EXPECT_EQ(chart.interval, 1.0);  // 1..3: the hole does not widen the range
}

TEST(RhoGraphBuilder, LaterReadingOnTheSameCellWins) {
    SectionStore store({{0, 0, 1.0f}, {0, 100, 2.0f}, {0, 100.4f, 9.0f}});
    FakeChart chart;
    ASSERT_TRUE(Fill(chart, store).Ok);
    EXPECT_EQ(chart.Z(0, 2), 9.0f);
    EXPECT_FLOAT_EQ(chart.X(0, 2), 100.4f);
    EXPECT_FLOAT_EQ(chart.X(0, 1), 50.2f);  // the empty middle point between them
}

TEST(RhoGraphBuilder, ContourInterval) {
    struct Case {
        float lo, hi;
        double interval;
    } cases[] = {{0.2f, 37.9f, 1}, {-60, 45, 3}, {0, 49, 2}, {0, 120, 3}};
    for (const Case& c : cases) {
        SectionStore store({{0, 0, c.lo}, {0, 10, c.hi}});
        FakeChart chart;
        ASSERT_TRUE(Fill(chart, store).Ok);
        EXPECT_EQ(chart.interval, c.interval) << c.lo << ".." << c.hi;
    }
    // Nothing kept: no subsets, no points, interval 2.
    SectionStore store({{0, 0, 1}, {0, 10, 2}});
    store.rows.SetKept(0, false);
    store.rows.SetKept(1, false);
    FakeChart chart;
    ASSERT_TRUE(Fill(chart, store).Ok);
    EXPECT_EQ(chart.subsets, 0);
    EXPECT_EQ(chart.points, 0);
    EXPECT_EQ(chart.interval, 2.0);
}

TEST(RhoGraphBuilder, SectionsThatCannotBeDrawnSaySo) {
    {
        SectionStore store({{0, 25, 1.0f}, {1, 25, 2.0f}});  // one station
        FakeChart chart;
        const SectionResult r = Fill(chart, store);
        EXPECT_FALSE(r.Ok);
        EXPECT_NE(r.Message.find("same mid point"), std::string::npos);
    }
    {
        SectionStore store({{0, 0, 1.0f}, {0, 10, 2.0f, 0.05f}, {0, 20, 2.0f, 0.0f}});
        FakeChart chart;
        const SectionResult r = Fill(chart, store);
        EXPECT_FALSE(r.Ok);
        EXPECT_NE(r.Message.find("reading 2"), std::string::npos);
        EXPECT_NE(r.Message.find("0.1 Hz"), std::string::npos);
        // The stopping reading's X and Z are in, its Y is not.
        EXPECT_EQ(chart.X(0, 1), 10.0f);
        EXPECT_EQ(chart.Z(0, 1), 2.0f);
        EXPECT_EQ(chart.Y(0, 1), kSectionNull);
    }
    {
        // Unknown frequencies and mid points that are no numbers are left out, nothing breaks.
        SectionStore store({{0, 0, 1.0f},
                            {-1, 5, 2.0f},
                            {0, std::nanf(""), 3.0f},
                            {0, 10, std::nanf("")},
                            {0, INFINITY, 4.0f},
                            {0, -INFINITY, 5.0f}});
        FakeChart chart;
        EXPECT_TRUE(Fill(chart, store).Ok);
        EXPECT_EQ(chart.subsets, 1);
        EXPECT_EQ(chart.points, 5);
        EXPECT_EQ(chart.X(0, 0), 0.0f);
        EXPECT_EQ(chart.X(0, 4), 10.0f);
    }
}

TEST(RhoGraphBuilder, ColourScaleForSeveralBarPositions) {
    auto rgb = [](int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); };
    struct Case {
        int smin, smax, newMin, newMax;
        std::vector<std::pair<int, uint32_t>> colours;
    } cases[] = {
        // clang-format off
        {0, 50, 0, 50, {{0, rgb(0, 0, 255)}, {6, rgb(0, 127, 255)}, {12, rgb(0, 255, 255)}, {24, rgb(0, 255, 0)},
                         {36, rgb(255, 255, 0)}, {43, rgb(255, 128, 0)}, {50, rgb(255, 0, 0)}}},
        {40, 30, 28, 32, {{27, rgb(0, 0, 199)}, {28, rgb(0, 0, 255)}, {29, rgb(0, 255, 255)}, {30, rgb(0, 255, 0)},
                          {31, rgb(255, 255, 0)}, {32, rgb(255, 0, 0)}, {50, rgb(113, 0, 0)}}},
        {10, 20, 10, 20, {{0, rgb(0, 0, 55)}, {5, rgb(0, 0, 130)}, {10, rgb(0, 0, 255)}, {18, rgb(255, 128, 0)},
                          {20, rgb(255, 0, 0)}, {50, rgb(110, 0, 0)}}},
        // clang-format on
        {5, 2, 0, 4, {{0, rgb(0, 0, 255)}, {4, rgb(255, 0, 0)}}},
    };
    for (const Case& c : cases) {
        FakeChart chart;
        int smin = c.smin, smax = c.smax;
        section::ApplyColorScaleTo(chart, smin, smax);
        EXPECT_EQ(smin, c.newMin);
        EXPECT_EQ(smax, c.newMax);
        EXPECT_EQ(chart.colors.size(), 51u);
        for (auto [i, col] : c.colours) EXPECT_EQ(chart.colors[i], col) << c.smin << "/" << c.smax << " colour " << i;
        EXPECT_EQ(chart.writes.back(), "PEactions=0");
    }
}

TEST(RhoGraphWindow, ApplyMovesCrossedBars) {
    TPEGraphFrm form;
    EXPECT_EQ(form.windowTitle(), "Pseudo section");
    form.SMin->setValue(40);
    form.SMax->setValue(30);
    form.Button1Click();
    EXPECT_EQ(form.SMin->value(), 28);
    EXPECT_EQ(form.SMax->value(), 32);
    EXPECT_EQ(form.PESGraph1->GetSubsetColors(29), 0xFFFF00u);  // cyan
    EXPECT_EQ(form.PESGraph1->GetXAxisLabel(), u"mid point (m)");
    EXPECT_EQ(form.PESGraph1->GetDefOrientation(), sgLandscape);
}

TEST(RhoGraphWindow, FailedBuildShowsItsMessageAndNoWindow) {
    TPEGraphFrm form;
    SectionStore store({{0, 25, 1.0f}, {0, 25, 2.0f}});
    ScriptedHost host;
    EXPECT_FALSE(BuildPseudoSection(form, store, store.rows, host, SectionField::Rho));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].Text.find("same mid point"), std::string::npos);
    EXPECT_EQ(host.busyDepth, 0);
    EXPECT_FALSE(form.isVisible());
}

// Each section opens whole, whatever zoom the one before was left in.
TEST(RhoGraphWindow, ZoomDoesNotCarryIntoTheNextSection) {
    TPEGraphFrm form;
    SectionStore store(TwoSeparations());
    ScriptedHost host;
    bool zoomed = false;
    WhenModal([&](QWidget* w) {
        PESGraph& g = *form.PESGraph1;
        DragZoom(g);
        zoomed = g.GetZoomMode() && !g.HorzScrollBar()->isHidden();
        w->close();
    });
    ASSERT_TRUE(BuildPseudoSection(form, store, store.rows, host, SectionField::HzIp));
    ASSERT_TRUE(zoomed);
    bool whole = false;
    WhenModal([&](QWidget* w) {
        PESGraph& g = *form.PESGraph1;
        whole = !g.GetZoomMode() && g.HorzScrollBar()->isHidden() && g.VertScrollBar()->isHidden();
        w->close();
    });
    ASSERT_TRUE(BuildPseudoSection(form, store, store.rows, host, SectionField::Rho));
    EXPECT_TRUE(whole);
}

// The arrows of a zoomed section's scroll bars, and the arrow keys, move it the way they point:
// right and down bring in what lay further on (the scroll position grows), left and up go back.
TEST(RhoGraphWindow, ArrowsScrollTheWayTheyPoint) {
    TPEGraphFrm form;
    SectionStore store(TwoSeparations());
    ScriptedHost host;
    int checked = 0;
    WhenModal([&](QWidget* w) {
        PESGraph& g = *form.PESGraph1;
        DragZoom(g);
        const HPE h = g.GethObject();
        auto pos = [&](bool vertical) {
            int min = 0, max = 0, page = 0, p = 0;
            EngineGetScroll(h, vertical, &min, &max, &page, &p);
            return p;
        };
        struct Step {
            bool vertical;
            std::function<void()> forward, back;
        };
        const Step steps[] = {
            {false, [&] { g.HorzScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
             [&] { g.HorzScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
            {true, [&] { g.VertScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
             [&] { g.VertScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
            {false, [&] { QTest::keyClick(&g, Qt::Key_Right); }, [&] { QTest::keyClick(&g, Qt::Key_Left); }},
            {true, [&] { QTest::keyClick(&g, Qt::Key_Down); }, [&] { QTest::keyClick(&g, Qt::Key_Up); }},
        };
        for (const Step& s : steps) {
            const int p0 = pos(s.vertical);
            ASSERT_GT(p0, 1);
            s.forward();
            const int p1 = pos(s.vertical);
            EXPECT_GT(p1, p0) << checked;
            EXPECT_EQ((s.vertical ? g.VertScrollBar() : g.HorzScrollBar())->value(), p1) << checked;
            s.back();
            EXPECT_EQ(pos(s.vertical), p0) << checked;
            ++checked;
        }
        w->close();
    });
    ASSERT_TRUE(BuildPseudoSection(form, store, store.rows, host, SectionField::HzIp));
    EXPECT_EQ(checked, 4);
}

// Print names, above the chart, what is plotted and the survey file it comes from.
TEST(RhoGraphWindow, PrintedPageNamesTheQuantityAndTheFile) {
    TPEGraphFrm form;
    std::vector<SectionStore::R> r;
    for (int i = 0; i < 30; ++i) {
        r.push_back({0, i * 10.0f, static_cast<float>(i % 9), 110.0f});
        r.push_back({1, i * 10.0f + 5, static_cast<float>(i % 6), 220.0f});
        r.push_back({2, i * 10.0f, static_cast<float>((i * 7) % 11), 440.0f});
    }
    SectionStore store(r);
    ScriptedHost host;
    // The heading Print sets for a section of `field`; the print dialog is modal too, cancelled once up.
    const auto headingOf = [&](SectionField field) {
        std::u16string heading;
        WhenModal([&](QWidget* w) {
            QTimer::singleShot(0, [] {
                if (QWidget* d = QApplication::activeModalWidget()) d->close();
            });
            form.Button2Click();
            heading = EngineGetPrintHeading(form.PESGraph1->GethObject());
            w->close();
        });
        EXPECT_TRUE(BuildPseudoSection(form, store, store.rows, host, field));
        return heading;
    };
    form.SourceFile = "/data/line 4.zel";
    EXPECT_EQ(headingOf(SectionField::Rho), u"Rho pseudo section\n/data/line 4.zel");

    const QTemporaryDir pages;
    ASSERT_TRUE(pages.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pages.filePath("pseudo_section_print.pdf"));
    EXPECT_EQ(EnginePrintTo(form.PESGraph1->GethObject(), printer, form.PESGraph1->GetDefOrientation()), 1);
    EXPECT_GT(QFileInfo(pages.filePath("pseudo_section_print.pdf")).size(), 2000);

    // Without a survey there is no file to name: the quantity alone.
    form.SourceFile.clear();
    EXPECT_EQ(headingOf(SectionField::HzIp), u"In phase section");
}

// The 64000-reading survey of the generator as a section, kept as a picture for review.
TEST(RhoGraphWindow, LargeSurveySectionRendersToPng) {
    TPEGraphFrm form;
    TDravik store;
    FillStore(store, SurveySpec::Large());
    VectorRowList rows(store.Count());
    ScriptedHost host;
    const QString out = QString::fromStdString(ArtefactPath("pseudo_section_64000.png"));
    QImage shot;
    WhenModal([&](QWidget* w) {
        shot = form.PESGraph1->grab().toImage();
        w->grab().save(QString::fromStdString(ArtefactPath("pseudo_section_window.png")));
        w->close();
    });
    EXPECT_TRUE(BuildPseudoSection(form, store, rows, host, SectionField::HzIp));
    EXPECT_EQ(form.windowTitle(), "%");
    EXPECT_EQ(host.busyDepth, 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(form.PESGraph1->GetPoints(), 64000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(out));
    EXPECT_GT(QFileInfo(out).size(), 10000);

    // What the picture shows: the plot covered by the scale's colours, grid dots and isolines,
    // many bands of it with the scale's ends among them, and the legend's column at the left.
    const HPE h = form.PESGraph1->GethObject();
    std::set<QRgb> scale;
    std::vector<QRgb> byIndex;
    for (int i = 0; i <= 50; ++i) {
        const uint32_t c = form.PESGraph1->GetSubsetColors(i);
        byIndex.push_back(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        scale.insert(byIndex.back());
    }
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    const QRect P = EnginePlotRect(h);
    ASSERT_FALSE(P.isEmpty());
    std::set<QRgb> inPlot;
    long covered = 0, total = 0;
    for (int y = P.top() + 2; y < P.bottom() - 1; ++y)
        for (int x = P.left() + 2; x < P.right() - 1; ++x) {
            const QRgb q = img.pixel(x, y);
            ++total;
            if (scale.count(q))
                inPlot.insert(q), ++covered;
            else if (q == qRgb(0, 0, 0) || q == qRgb(192, 192, 192))
                ++covered;
        }
    EXPECT_GT(covered, total * 95 / 100);
    EXPECT_GE(inPlot.size(), 10u);
    EXPECT_TRUE(inPlot.count(byIndex[50])) << "red";
    // The legend runs from the scale's first colour at the bottom to its last at the top.
    int topOf0 = -1, topOf50 = -1;
    for (int y = P.bottom(); y >= P.top(); --y)
        for (int x = 0; x < P.left(); ++x) {
            if (img.pixel(x, y) == byIndex[0]) topOf0 = y;
            if (img.pixel(x, y) == byIndex[50]) topOf50 = y;
        }
    ASSERT_GE(topOf0, 0);
    ASSERT_GE(topOf50, 0);
    EXPECT_LT(topOf50, topOf0);
}
