#include <QFile>
#include <QMouseEvent>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPainter>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "base/Exception.h"
#include "chart/line/LineChart.h"
#include "engine_support.h"
#include "support/PaintRecorder.h"

namespace {

struct Chart {
    TLineChart c;
    Chart() {
        c.resize(600, 400);
        TChartSeries a;
        a.Title = "A";
        a.Points = {{0, 0}, {10, 100}};
        c.AddSeries(a);
        c.Changed();
    }
};

void Press(QWidget& w, QPoint p, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(LineChart, AutomaticAxesFollowActiveSeriesOnly) {
    EnsureChartApp();
    Chart t;
    TChartSeries b;
    b.Points = {{-5, -50}};
    b.Active = false;
    t.c.AddSeries(b);
    t.c.ComputeAxes();
    EXPECT_DOUBLE_EQ(t.c.LeftAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(t.c.LeftAxis().Maximum(), 100);
    t.c.Series(1).Active = true;
    t.c.ComputeAxes();
    EXPECT_DOUBLE_EQ(t.c.BottomAxis().Minimum(), -5);
    EXPECT_DOUBLE_EQ(t.c.LeftAxis().Minimum(), -50);
}

TEST(LineChart, ManualLimitsRefusedOutOfOrder) {
    EnsureChartApp();
    Chart t;
    TChartAxis& a = t.c.LeftAxis();
    a.SetMinMax(0, 10);
    EXPECT_THROW(a.SetMaximum(-1), Exception);
    EXPECT_THROW(a.SetMinimum(11), Exception);
    EXPECT_THROW(a.SetMinMax(0, NAN), Exception);
    a.SetMinMax(20, 5);  // the smaller value becomes the minimum
    EXPECT_DOUBLE_EQ(a.Minimum(), 5);
    EXPECT_DOUBLE_EQ(a.Maximum(), 20);
    EXPECT_FALSE(a.Automatic);
}

TEST(LineChart, LogarithmicAxisMapsDecadesEvenly) {
    EnsureChartApp();
    TLineChart c;
    c.resize(600, 400);
    c.BottomAxis().Logarithmic = true;
    c.BottomAxis().SetMinMax(100, 100000);
    c.LeftAxis().SetMinMax(0, 1);
    const double x100 = c.ToPixel({100, 0}).x(), x1000 = c.ToPixel({1000, 0}).x(), x10000 = c.ToPixel({10000, 0}).x();
    EXPECT_NEAR(x1000 - x100, x10000 - x1000, 1e-6);
    EXPECT_NEAR(c.ToPixel({100000, 0}).x(), c.PlotRect().right(), 1e-6);
    EXPECT_TRUE(std::isnan(c.ToPixel({0, 0}).x()));  // no place for zero on a log axis
    // Non-positive values neither count for the automatic range nor break the drawing.
    c.BottomAxis().Automatic = true;
    TChartSeries s;
    s.Points = {{-1, 0}, {0, 0}, {10, 0.5}, {1000, 1}};
    c.AddSeries(s);
    c.ComputeAxes();
    EXPECT_DOUBLE_EQ(c.BottomAxis().Minimum(), 10);
    EXPECT_FALSE(c.ToImage({300, 200}).isNull());
}

TEST(LineChart, ZoomByRubberBandAndUndo) {
    EnsureChartApp();
    Chart t;
    QSignalSpy zoomed(&t.c, &TLineChart::Zoomed), undone(&t.c, &TLineChart::UndoZoomed);
    const QRect r = t.c.PlotRect();
    const QPoint from(r.left() + r.width() / 4, r.top() + r.height() / 4);
    const QPoint to(r.left() + r.width() / 2, r.top() + r.height() / 2);
    Press(t.c, from);
    Press(t.c, to, QEvent::MouseMove);
    Press(t.c, to, QEvent::MouseButtonRelease);
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_TRUE(t.c.IsZoomed());
    EXPECT_NEAR(t.c.BottomAxis().Minimum(), 2.5, 0.1);
    EXPECT_NEAR(t.c.BottomAxis().Maximum(), 5.0, 0.1);
    EXPECT_NEAR(t.c.LeftAxis().Minimum(), 50, 1);
    EXPECT_NEAR(t.c.LeftAxis().Maximum(), 75, 1);
    // Dragging up and left undoes the zoom.
    Press(t.c, to);
    Press(t.c, from, QEvent::MouseButtonRelease);
    EXPECT_EQ(undone.count(), 1);
    EXPECT_FALSE(t.c.IsZoomed());
    EXPECT_DOUBLE_EQ(t.c.BottomAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(t.c.LeftAxis().Maximum(), 100);
    EXPECT_TRUE(t.c.LeftAxis().Automatic);
}

TEST(LineChart, ClicksOnSeriesAndAxes) {
    EnsureChartApp();
    Chart t;
    QSignalSpy series(&t.c, &TLineChart::ClickSeries), axis(&t.c, &TLineChart::ClickAxis),
        down(&t.c, &TLineChart::MouseDown);
    const QPointF mid = t.c.ToPixel({5, 50});
    Press(t.c, mid.toPoint());
    ASSERT_EQ(series.count(), 1);
    EXPECT_EQ(series.at(0).at(0).toInt(), 0);
    EXPECT_EQ(t.c.SeriesAt(mid.toPoint() + QPoint(0, 30)), -1);
    t.c.Series(0).Active = false;
    EXPECT_EQ(t.c.SeriesAt(mid.toPoint()), -1);  // hidden series take no clicks

    const QRect r = t.c.PlotRect();
    Press(t.c, QPoint(r.left() - 20, r.center().y()));
    Press(t.c, QPoint(r.center().x(), r.bottom() + 20));
    ASSERT_EQ(axis.count(), 2);
    EXPECT_EQ(axis.at(0).at(0).value<TLineChart::AxisId>(), TLineChart::Left);
    EXPECT_EQ(axis.at(1).at(0).value<TLineChart::AxisId>(), TLineChart::Bottom);
    EXPECT_EQ(down.count(), 3);
}

TEST(LineChart, PrintsToPdfAndExportsImage) {
    EnsureChartApp();
    Chart t;
    t.c.Title = "Profile";
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/chart.pdf";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    t.c.Print(printer, QRect(0, 0, page.width() - 1, page.height() - 1));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_GT(f.size(), 500);
    const QImage image = t.c.ToImage({400, 300});
    // The red line crosses the plot: some red pixels exist.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_GT(red, 20);
}

TEST(LineChart, EmptyAndDegenerateDataDrawWithoutFault) {
    EnsureChartApp();
    TLineChart c;
    c.resize(300, 200);
    EXPECT_FALSE(c.ToImage({300, 200}).isNull());
    TChartSeries s;
    s.Points = {{1, 5}, {1, 5}, {NAN, 3}, {INFINITY, 1}};
    c.AddSeries(s);
    c.Changed();
    EXPECT_DOUBLE_EQ(c.LeftAxis().Minimum(), 5);
    EXPECT_DOUBLE_EQ(c.LeftAxis().Maximum(), 5);
    EXPECT_FALSE(c.ToImage({300, 200}).isNull());
    EXPECT_EQ(c.SeriesAt({-100, -100}), -1);
}

}  // namespace

// Tick labels and titles get the room their font needs: the widest label of a long value format
// stays whole left of the plot, with the rotated title clear of it.
TEST(LineChart, AxisMarginsFitTheWidestLabel) {
    EnsureChartApp();
    TLineChart c;
    c.resize(900, 600);
    c.LegendVisible = false;
    c.LeftAxis().Title = "Latitude";
    c.LeftAxis().ValueFormat = "#,##0.####";
    TChartSeries s;
    s.Points = {{-7330.0, 4530.0}, {-7329.25, 4530.0537}};
    c.AddSeries(s);
    c.Changed();
    const QFontMetrics fm = c.fontMetrics();
    const int widest = fm.horizontalAdvance("4,530.045");
    // label, tick and gap, and a line for the title
    EXPECT_GE(c.PlotRect().left(), widest + fm.height() + 8);
    // The bottom axis keeps a line for its labels and one for its title.
    c.BottomAxis().Title = "Longitude";
    EXPECT_LE(c.PlotRect().bottom(), c.height() - 2 * fm.height());
    // A click on the title beside the labels is a click on the axis.
    EXPECT_EQ(c.AxisAt(QPoint(8, c.PlotRect().center().y())), TLineChart::Left);
}

// An axis with a margin keeps its points off the frame; without one the range is the data's.
TEST(LineChart, AxisMarginPadsTheAutomaticRange) {
    EnsureChartApp();
    struct Case {
        double margin;
        std::vector<QPointF> points;
        double min, max;
    };
    const Case cases[] = {
        {0, {{0, 10}, {1, 20}}, 10, 20},
        {0.05, {{0, 10}, {1, 20}}, 9.5, 20.5},
        {0.05, {{0, 4530}, {1, 4530}}, 4530 - 4530 * 0.0005, 4530 + 4530 * 0.0005},  // one value
        {0.05, {{0, 0}}, -0.0005, 0.0005},
    };
    for (const Case& k : cases) {
        TLineChart c;
        c.LeftAxis().Margin = k.margin;
        TChartSeries s;
        s.Points = k.points;
        c.AddSeries(s);
        c.ComputeAxes();
        EXPECT_NEAR(c.LeftAxis().Minimum(), k.min, 1e-9) << k.margin;
        EXPECT_NEAR(c.LeftAxis().Maximum(), k.max, 1e-9) << k.margin;
    }
}

namespace {

// Long bottom labels on a narrow plot (projected coordinates) never run into each other: every run
// of ink in the labels' band is one label wide at most.
TEST(LineChart, BottomLabelsOfANarrowPlotDoNotOverlap) {
    EnsureChartApp();
    TLineChart c;
    c.resize(300, 250);
    c.LegendVisible = false;
    c.BottomAxis().ValueFormat = "##0.##";
    TChartSeries s;
    s.Points = {{650000, 25.28}, {650275, 29.35}};
    c.AddSeries(s);
    c.Changed();
    const QImage image = c.ToImage({300, 250}).convertToFormat(QImage::Format_RGB32);
    const QRect plot = c.PlotRect();
    const QFontMetrics fm = c.fontMetrics();
    const int widest = fm.horizontalAdvance("650000") + 4;
    const int top = plot.bottom() + 3 + 5, bottom = std::min(top + fm.height(), image.height()) - 1;
    // Columns of ink closer than four clean columns belong to one label.
    int start = -1, last = -100, longest = 0, labels = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
        if (!ink) continue;
        if (x - last > 4) {
            start = x;
            ++labels;
        }
        last = x;
        longest = std::max(longest, x - start + 1);
    }
    EXPECT_GE(labels, 2);
    EXPECT_LE(longest, widest);
}

}  // namespace

// A printed page names every active series whole in a block under the plot, the legend's room
// at the right going to the plot. Colours that come round in a cycle (a profile's Hz, Hx and Hy
// of each frequency) keep a column each; other colours fill the rows.
TEST(LineChart, PageLegendUnderThePlotInColumns) {
    EnsureChartApp();
    const QColor cycle[] = {Qt::red, Qt::blue, QColor(0, 128, 0)};
    for (const bool cycling : {true, false}) {
        TLineChart c;
        for (int i = 0; i < 30; ++i) {
            TChartSeries s;
            s.Title = QString("Hz %1").arg(110 << (i / 3));
            s.Color = cycling ? cycle[i % 3] : TLineChart::SeriesColor(i);
            s.Active = i / 3 != 1;  // a frequency without readings
            s.Points = {{0, 0}, {10, static_cast<double>(i)}};
            c.AddSeries(s);
        }
        c.Changed();
        QImage page(2400, 3400, QImage::Format_RGB32);
        page.setDotsPerMeterX(11811), page.setDotsPerMeterY(11811);  // 300 dpi
        page.fill(Qt::white);
        QPainter p(&page);
        c.DrawPage(p, page.rect());
        const std::vector<TLineChart::LegendEntry> legend = c.PageLegend(p, page.rect());
        p.end();
        ASSERT_EQ(legend.size(), 27u);
        std::map<int, std::set<QRgb>> columns;
        int lowestSample = 0;
        for (const TLineChart::LegendEntry& e : legend) {
            EXPECT_NE(e.Series / 3, 1);
            EXPECT_EQ(e.Text, c.Series(e.Series).Title);
            EXPECT_TRUE(page.rect().contains(e.TextBox));
            columns[e.Sample.left()].insert(c.Series(e.Series).Color.rgb());
            // The sample shows the series' colour.
            EXPECT_EQ(page.pixel(e.Sample.left() + e.Sample.width() / 2, e.Sample.top() + e.Sample.height() / 2),
                      c.Series(e.Series).Color.rgb());
            lowestSample = std::max(lowestSample, e.Sample.bottom());
        }
        EXPECT_GT(legend.front().Sample.top(), page.height() * 3 / 4);
        EXPECT_LE(lowestSample, page.rect().bottom());
        EXPECT_GT(columns.size(), 3u);
        if (cycling) {
            EXPECT_EQ(columns.size() % 3, 0u);
            for (const auto& [left, colours] : columns) EXPECT_EQ(colours.size(), 1u) << left;
        }
    }
}

namespace {
// A chart of three named series on a page of A4 upright at 300 dpi, drawn as a printer receives it.
struct PrintedChart {
    TLineChart c;
    PaintRecorder paper{QSize(2400, 3400), 300};
    std::vector<TLineChart::LegendEntry> legend;
    explicit PrintedChart(const QString& title = {}) {
        c.Title = title;
        c.BottomAxis().Title = "mid point (m)";
        c.LeftAxis().Title = " In phase profile";
        for (int i = 0; i < 3; ++i) {
            TChartSeries s;
            s.Title = QString("Hz %1").arg(110 << i);
            s.Points = {{0, 0}, {100, 10.0 * i}};
            c.AddSeries(s);
        }
        c.Changed();
        QPainter p(&paper);
        c.DrawPage(p, QRect(0, 0, 2400, 3400));
        legend = c.PageLegend(p, QRect(0, 0, 2400, 3400));
    }
};
}  // namespace

// On a printed page the legend's block lies under the bottom axis's title, clear of it and of the
// plot, never over them.
TEST(LineChart, PageLegendLiesBelowTheAxisTitle) {
    EnsureChartApp();
    PrintedChart page;
    const auto title = page.paper.TextsOf("mid point (m)");
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(page.legend.size(), 3u);
    double lowestTick = 0;
    for (const PaintRecorder::Text& t : page.paper.Texts)
        if (t.String == "100" || t.String == "0") lowestTick = std::max(lowestTick, t.Box.bottom());
    EXPECT_LT(lowestTick, title[0].Box.top());
    for (const TLineChart::LegendEntry& e : page.legend) {
        const auto drawn = page.paper.TextsOf(e.Text);
        ASSERT_EQ(drawn.size(), 1u) << e.Text.toStdString();
        EXPECT_GT(drawn[0].Box.top(), title[0].Box.bottom()) << e.Text.toStdString();
        EXPECT_GT(e.Sample.top(), title[0].Box.bottom()) << e.Text.toStdString();
    }
}

// A title longer than the page (a survey file's whole path) wraps, centred, on the page: every line
// inside it, the file's own name whole on one line, nothing lost, and the plot's labels below it.
TEST(LineChart, LongTitleWrapsOnThePage) {
    EnsureChartApp();
    const QString name = "Survey_of_the_northern_block_lines_12_to_48_loop_H_with_repeats_2026-11-03.zel";
    const QString file = "/home/field/Campaigns/2026 autumn/Northern block/raw/" + name;
    PrintedChart page(file);
    const QRectF sheet(0, 0, 2400, 3400);
    std::vector<PaintRecorder::Text> lines;
    for (const PaintRecorder::Text& t : page.paper.Texts)
        if (file.contains(t.String) && t.String.size() > 3) lines.push_back(t);
    ASSERT_GE(lines.size(), 2u);
    QString joined;
    double titleBottom = 0;
    for (const PaintRecorder::Text& t : lines) {
        EXPECT_TRUE(sheet.contains(t.Box)) << t.String.toStdString();
        // Centred.
        EXPECT_NEAR(t.Box.center().x(), 1200, 30) << t.String.toStdString();
        joined += t.String;
        titleBottom = std::max(titleBottom, t.Box.bottom());
    }
    EXPECT_EQ(joined.remove(u' '), QString(file).remove(u' '));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& t) { return t.String.endsWith(name); }));
    for (const PaintRecorder::Text& t : page.paper.Texts) {
        if (t.String.size() > 3 && file.contains(t.String)) continue;
        EXPECT_GT(t.Box.top(), titleBottom) << t.String.toStdString();
    }
}
