#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <set>

#include "engine_support.h"

namespace {

// A distinct colour per scale index.
uint32_t ScaleColor(int i) { return static_cast<uint32_t>((i * 5) | ((250 - i * 5) << 8) | (100 << 16)); }

// 2 x 2 nodes over X 0..10, Y 0..10, Z = 1.05 X (or 1.05 Y), interval 1: bands 0..10 take scale
// colours 0, 5, ... 50.
// A mesh with interval 1, the distinct scale colours, no grid and no isolines.
void ScaledMesh(TestChart& c, int rows, int cols, const float* x, const float* y, const float* z) {
    c.Mesh(rows, cols, x, y, z);
    c.Real(PropId::ManualZAxisLine, 1.0);
    for (int i = 0; i <= 50; ++i) c.Color(i, ScaleColor(i));
    EngineSetInt(c.h, PropId::GridLineControl, 3);
    EngineSetInt(c.h, PropId::AllowContourLines, 0);
}

void SmallMesh(TestChart& c, bool alongY = false) {
    const float x[] = {0, 10, 0, 10}, y[] = {0, 0, 10, 10}, zx[] = {0, 10.5f, 0, 10.5f}, zy[] = {0, 0, 10.5f, 10.5f};
    ScaledMesh(c, 2, 2, x, y, alongY ? zy : zx);
}

}  // namespace

TEST(EngineRender, BandsTakeTheScaleColours) {
    TestChart c;
    SmallMesh(c);
    const QImage img = c.Shown();
    double first = 0, step = 0;
    int bands = 0;
    EngineContourLevels(c.h, &first, &step, &bands);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(step, 1.0);
    EXPECT_EQ(bands, 11);
    struct Probe {
        double x, y;
        int colour;
    } probes[] = {{0.5, 5, 0}, {5.5, 2, 25}, {9.5, 8, 45}, {3.5, 9.5, 15}};
    for (const Probe& p : probes) {
        const QPoint px = c.Pixel(p.x, p.y);
        EXPECT_EQ(img.pixel(px), WinRgb(ScaleColor(p.colour))) << p.x << "," << p.y;
    }
}

TEST(EngineRender, PropertyWritesShowOnlyAfterReinitialise) {
    TestChart c;
    SmallMesh(c);
    const QImage before = c.Shown();
    c.Color(0, 0x0000FF);  // red, as a Windows colour
    const QPoint px = c.Pixel(0.5, 5);
    EXPECT_EQ(c.Render().pixel(px), before.pixel(px));
    EXPECT_EQ(c.Shown().pixel(px), qRgb(255, 0, 0));
    // The high byte of a colour does not make it transparent.
    c.Color(0, 0x7F00FF00);
    EXPECT_EQ(c.Shown().pixel(px), qRgb(0, 255, 0));
}

// A node missing in all its values or in one of them, the others valid, is missing: its cells
// show the background, and its values take no part in the colour levels.
TEST(EngineRender, NullCellsShowTheBackground) {
    constexpr float kNull = -999999.0f, kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float x, y, z;
    } centres[] = {
        {"all three", kNull, kNull, kNull}, {"Z only", 10, 10, kNull},
        {"Z no number", 10, 10, kNaN},      {"Z infinite", 10, 10, std::numeric_limits<float>::infinity()},
        {"X only", kNull, 10, 50},          {"Y only", 10, kNull, 50},
    };
    for (const auto& centre : centres) {
        TestChart c;
        std::vector<float> x, y, z;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                const bool mid = r == 1 && col == 1;
                x.push_back(mid ? centre.x : col * 10.0f);
                y.push_back(mid ? centre.y : r * 10.0f);
                z.push_back(mid ? centre.z : static_cast<float>(col));
            }
        c.Mesh(3, 3, x.data(), y.data(), z.data());
        c.Real(PropId::ManualZAxisLine, 1.0);
        EngineSetInt(c.h, PropId::GraphBackColor, 0x00FF00);
        EngineSetInt(c.h, PropId::GridLineControl, 3);
        const QImage img = c.Shown();
        double first = 0, step = 0;
        int bands = 0;
        EngineContourLevels(c.h, &first, &step, &bands);
        EXPECT_EQ(first, 0.0) << centre.name;
        EXPECT_EQ(bands, 2) << centre.name;
        EXPECT_EQ(img.pixel(c.Pixel(9, 9)), qRgb(0, 255, 0)) << centre.name;
        EXPECT_EQ(img.pixel(c.Pixel(11, 11)), qRgb(0, 255, 0)) << centre.name;
        EXPECT_NE(img.pixel(c.Pixel(1, 1)), qRgb(0, 255, 0)) << centre.name;
        EXPECT_NE(img.pixel(c.Pixel(19, 19)), qRgb(0, 255, 0)) << centre.name;
    }
}

TEST(EngineRender, LegendShowsEveryBandColour) {
    TestChart c(600, 400);
    SmallMesh(c);
    EngineSetInt(c.h, PropId::LegendLocation, 2);  // left
    const QImage img = c.Shown();
    const QRect plot = EnginePlotRect(c.h);
    ASSERT_FALSE(plot.isEmpty());
    std::set<QRgb> left;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < plot.left(); ++x) left.insert(img.pixel(x, y));
    for (int k = 0; k < 11; ++k) EXPECT_TRUE(left.count(WinRgb(ScaleColor(k * 5)))) << "band " << k;
}

TEST(EngineRender, PixelToDataRoundTrips) {
    TestChart c;
    SmallMesh(c);
    for (bool inverted : {false, true}) {
        EngineSetInt(c.h, PropId::InvertedYAxis, inverted ? 1 : 0);
        c.Shown();
        for (double x : {0.3, 4.0, 9.7})
            for (double y : {0.2, 6.0, 9.9}) {
                const QPoint px = c.Pixel(x, y);
                int32_t ix = px.x(), iy = px.y();
                double dx = 0, dy = 0;
                EnginePixelToData(c.h, nullptr, &ix, &iy, &dx, &dy, 0, 0, 0);
                const QRect plot = EnginePlotRect(c.h);
                EXPECT_NEAR(dx, x, 10.0 / plot.width());
                EXPECT_NEAR(dy, y, 10.0 / plot.height());
            }
        // Larger Y higher on the screen only when inverted: sections put high frequencies on top.
        EXPECT_EQ(c.Pixel(5, 9).y() < c.Pixel(5, 1).y(), inverted);
    }
}

TEST(EngineRender, RubberBandZoomsAndUndoRestores) {
    TestChart c;
    SmallMesh(c);
    EngineSetInt(c.h, PropId::AllowZooming, 3);
    EngineSetInt(c.h, PropId::ScrollingHorzZoom, 1);
    EngineSetInt(c.h, PropId::ScrollingVertZoom, 1);
    c.Shown();
    const QPoint a = c.Pixel(2, 2), b = c.Pixel(6, 5);
    auto lp = [](QPoint p) { return static_cast<intptr_t>((p.x() & 0xFFFF) | ((p.y() & 0xFFFF) << 16)); };
    EngineSendMessage(c.h, kMsgLButtonDown, kMkLButton, lp(a));
    EngineSendMessage(c.h, kMsgMouseMove, kMkLButton, lp(b));
    EngineSendMessage(c.h, kMsgLButtonUp, 0, lp(b));
    EXPECT_EQ(EngineGetInt(c.h, PropId::ZoomMode), 1);
    double zx0 = 0, zx1 = 0;
    EngineGetValue(c.h, PropId::ZoomMinX, &zx0);
    EngineGetValue(c.h, PropId::ZoomMaxX, &zx1);
    EXPECT_NEAR(zx0, 2, 0.2);
    EXPECT_NEAR(zx1, 6, 0.2);
    int min = 0, max = 0, page = 0, pos = 0;
    EngineGetScroll(c.h, false, &min, &max, &page, &pos);
    EXPECT_EQ(min, 1);
    EXPECT_NEAR(page, 400, 30);
    EXPECT_NEAR(pos, 201, 30);
    // The zoomed picture shows band 2..5 across the plot.
    c.Render();
    EXPECT_EQ(c.Render().pixel(EnginePlotRect(c.h).topLeft() + QPoint(3, 3)), WinRgb(ScaleColor(10)));
    // Scrolling right by a page moves the window by its width.
    EngineSendMessage(c.h, kMsgHScroll, 3, 0);
    EngineGetValue(c.h, PropId::ZoomMinX, &zx0);
    EXPECT_NEAR(zx0, 6, 0.3);
    EngineSendMessage(c.h, 273, kEngineUndoZoomCommand, 0);
    EXPECT_EQ(EngineGetInt(c.h, PropId::ZoomMode), 0);
    EngineGetScroll(c.h, false, &min, &max, &page, &pos);
    EXPECT_EQ(min, 0);
    // Zooming into the smallest band again and again stops before the window has no width.
    for (int i = 0; i < 30; ++i) {
        c.Render();
        const QPoint from = EnginePlotRect(c.h).topLeft() + QPoint(5, 5);
        EngineSendMessage(c.h, kMsgLButtonDown, kMkLButton, lp(from));
        EngineSendMessage(c.h, kMsgLButtonUp, 0, lp(from + QPoint(3, 3)));
    }
    EngineGetValue(c.h, PropId::ZoomMinX, &zx0);
    EngineGetValue(c.h, PropId::ZoomMaxX, &zx1);
    EXPECT_GT(zx1 - zx0, 1e-6);
    const QImage deep = c.Render();
    EXPECT_EQ(deep.pixel(EnginePlotRect(c.h).center()), WinRgb(ScaleColor(0)));
}

TEST(EngineRender, PrintsToPdfAndExportsImages) {
    TestChart c;
    SmallMesh(c);
    c.Shown();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(150);
    printer.setOutputFileName(dir.filePath("section.pdf"));
    EXPECT_EQ(EnginePrintTo(c.h, printer, 1), 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(QFileInfo(dir.filePath("section.pdf")).size(), 2000);

    const std::u16string png = dir.filePath("chart.png").toStdU16String();
    const int32_t pair[2] = {320, 200};
    EXPECT_EQ(EnginePngToFile(c.h, pair, png.c_str()), 1);
    QImage back(QString::fromStdU16String(png));
    EXPECT_EQ(back.size(), QSize(320, 200));
    const int32_t none[2] = {0, 0};
    const std::u16string bmp = dir.filePath("chart.bmp").toStdU16String();
    EXPECT_EQ(EngineBitmapToFile(c.h, none, bmp.c_str()), 1);
    EXPECT_EQ(QImage(QString::fromStdU16String(bmp)).size(), QSize(400, 300));
    // What has no counterpart here does nothing.
    EXPECT_EQ(EngineMetafileToFile(c.h, none, bmp.c_str()), 0);
    EXPECT_EQ(EngineAppendFromUrl(c.h, u"http://example.invalid/x", 0x80000002u), 0);
    EXPECT_EQ(EnginePngToFile(c.h, none, u""), 0);
}

TEST(EngineRender, OneSubsetShowsAsAStrip) {
    TestChart c;
    const float x[] = {0, 10, 20}, y[] = {4, 4, 4}, z[] = {0, 10, 20.5f};
    ScaledMesh(c, 1, 3, x, y, z);
    const QImage img = c.Shown();
    // 21 bands over 0..20.5: the value 15.5 is band 15, colour 15 * 50 / 20 rounded = 38.
    EXPECT_EQ(img.pixel(c.Pixel(15.5, 4)), WinRgb(ScaleColor(38)));
}

// Titles, axis numbers and axis labels appear where the properties ask for them, and nowhere
// when they are blank or switched off (the sections write a blank title and hide the Y axis).
TEST(EngineRender, TitlesAndAxisTextShowWhereAsked) {
    TestChart c(600, 400);
    SmallMesh(c);
    EngineSetInt(c.h, PropId::TextColor, 0x0000FF);  // red text; the mesh's colours are not red
    EngineSetInt(c.h, PropId::LegendLocation, 3);
    auto redIn = [](const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
                if (const QRgb q = img.pixel(x, y); qRed(q) > qGreen(q) + 60 && qRed(q) > qBlue(q) + 60) ++n;
        return n;
    };
    struct Case {
        const char16_t *title, *sub;
        int showX, showY;
        bool xOnTop;
        bool above, left, below;
    } cases[] = {
        {u" ", u"", 3, 3, false, false, false, false},      {u"Rho", u"", 3, 3, false, true, false, false},
        {u" ", u"Line 3", 3, 3, false, true, false, false}, {u" ", u"", 0, 3, false, false, false, true},
        {u" ", u"", 0, 3, true, true, false, false},        {u" ", u"", 3, 0, false, false, true, false},
        {u" ", u"", 3, 4, false, false, true, false},
    };
    EngineSetText(c.h, PropId::XAxisLabel, u"mid point (m)");
    EngineSetText(c.h, PropId::YAxisLabel, u"Y Axis #1");
    for (const Case& k : cases) {
        EngineSetText(c.h, PropId::MainTitle, k.title);
        EngineSetText(c.h, PropId::SubTitle, k.sub);
        EngineSetInt(c.h, PropId::ShowXAxis, k.showX);
        EngineSetInt(c.h, PropId::ShowYAxis, k.showY);
        EngineSetInt(c.h, PropId::XAxisOnTop, k.xOnTop ? 1 : 0);
        const QImage img = c.Shown();
        const QRect plot = EnginePlotRect(c.h);
        // Above and below the plot itself: the Y numbers at its corners stand out a little.
        const int above = redIn(img, QRect(plot.left(), 0, plot.width(), plot.top() - 1));
        const int left = redIn(img, QRect(0, plot.top(), plot.left() - 1, plot.height()));
        const int below = redIn(img, QRect(plot.left(), plot.bottom() + 2, plot.width(), img.height()));
        const int caseNo = static_cast<int>(&k - cases);
        EXPECT_EQ(above > 0, k.above) << "case " << caseNo;
        EXPECT_EQ(left > 0, k.left) << "case " << caseNo;
        EXPECT_EQ(below > 0, k.below) << "case " << caseNo;
    }
}

namespace {

QRgb Band(int k) { return WinRgb(ScaleColor(5 * k)); }

// The small mesh varying along one axis, that axis inverted or not, zooming and scrolling allowed.
void Oriented(TestChart& c, bool alongY, bool inverted) {
    SmallMesh(c, alongY);
    EngineSetInt(c.h, alongY ? PropId::InvertedYAxis : PropId::InvertedXAxis, inverted ? 1 : 0);
    EngineSetInt(c.h, PropId::AllowZooming, 3);
    EngineSetInt(c.h, PropId::ScrollingHorzZoom, 1);
    EngineSetInt(c.h, PropId::ScrollingVertZoom, 1);
}

intptr_t Lp(QPoint p) { return static_cast<intptr_t>((p.x() & 0xFFFF) | ((p.y() & 0xFFFF) << 16)); }

void Drag(TestChart& c, QPoint from, QPoint to) {
    EngineSendMessage(c.h, kMsgLButtonDown, kMkLButton, Lp(from));
    EngineSendMessage(c.h, kMsgMouseMove, kMkLButton, Lp(to));
    EngineSendMessage(c.h, kMsgLButtonUp, 0, Lp(to));
}

double ZoomValue(TestChart& c, int id) {
    double v = 0;
    EngineGetValue(c.h, id, &v);
    return v;
}

// The pixel's data, as the hot spots and the zoom see it.
std::pair<double, double> DataAt(TestChart& c, QPoint px) {
    int32_t x = px.x(), y = px.y();
    double dx = 0, dy = 0;
    EnginePixelToData(c.h, nullptr, &x, &y, &dx, &dy, 0, 0, 0);
    return {dx, dy};
}

// Where a colour shows inside r.
QRect Extent(const QImage& img, const QRect& r, QRgb colour) {
    QRect found;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (img.pixel(x, y) == colour) found |= QRect(x, y, 1, 1);
    return found;
}

int Count(const QImage& img, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace

// The inverted axes flip the picture, and with it every conversion between pixels and data:
// what shows at the plot's edges, the data under a pixel, the zoom box and the hot spots.
TEST(EngineRender, InvertedAxesFlipPictureConversionZoomAndHotSpots) {
    struct Case {
        bool alongY, inverted;
        int leadBand;  // the band at the plot's top (along Y) or left edge (along X)
    } cases[] = {{false, false, 0}, {false, true, 10}, {true, false, 0}, {true, true, 10}};
    for (const Case& k : cases) {
        TestChart c;
        Oriented(c, k.alongY, k.inverted);
        EngineSetInt(c.h, PropId::AllowDataHotSpots, 1);
        const QImage img = c.Shown();
        const QRect P = EnginePlotRect(c.h);
        const QPoint lead = k.alongY ? QPoint(P.center().x(), P.top() + 2) : QPoint(P.left() + 2, P.center().y());
        const QPoint trail = k.alongY ? QPoint(P.center().x(), P.bottom() - 2) : QPoint(P.right() - 2, P.center().y());
        const std::string what = std::string(k.alongY ? "Y" : "X") + (k.inverted ? " inverted" : "");
        EXPECT_EQ(img.pixel(lead), Band(k.leadBand)) << what;
        EXPECT_EQ(img.pixel(trail), Band(10 - k.leadBand)) << what;
        auto along = [&](QPoint px) {
            auto [x, y] = DataAt(c, px);
            return k.alongY ? y : x;
        };
        EXPECT_NEAR(along(lead), k.inverted ? 10 : 0, 0.2) << what;
        EXPECT_NEAR(along(trail), k.inverted ? 0 : 10, 0.2) << what;

        // A click on the plot's top left corner finds the node drawn there.
        EngineSendMessage(c.h, kMsgLButtonDown, 0, Lp(P.topLeft()));
        EngineSendMessage(c.h, kMsgLButtonUp, 0, Lp(P.topLeft()));
        int32_t rec[7] = {};
        EngineGetValue(c.h, kIdHotSpotData, rec);
        EXPECT_EQ(rec[4], 5) << what;
        EXPECT_EQ(rec[5], k.alongY && k.inverted ? 1 : 0) << what;   // subset: the row of Y 10 or Y 0
        EXPECT_EQ(rec[6], !k.alongY && k.inverted ? 1 : 0) << what;  // point: the column of X 10 or X 0

        // The zoom shows what the box framed: the colour under its corner comes to the plot's corner.
        const QPoint from = P.topLeft() + QPoint(P.width() / 5, P.height() / 5);
        const QPoint to = P.topLeft() + QPoint(P.width() * 2 / 5, P.height() * 2 / 5);
        const auto [fx, fy] = DataAt(c, from);
        Drag(c, from, to);
        ASSERT_EQ(EngineGetInt(c.h, PropId::ZoomMode), 1) << what;
        EXPECT_NEAR(k.alongY ? (k.inverted ? ZoomValue(c, PropId::ZoomMaxY) : ZoomValue(c, PropId::ZoomMinY))
                             : (k.inverted ? ZoomValue(c, PropId::ZoomMaxX) : ZoomValue(c, PropId::ZoomMinX)),
                    k.alongY ? fy : fx, 0.1)
            << what;
        const QImage zoomed = c.Render();
        EXPECT_EQ(zoomed.pixel(EnginePlotRect(c.h).topLeft() + QPoint(1, 1)), img.pixel(from)) << what;
    }
}

// Scrolling a zoomed chart down or right brings in what lay below or to the right on the screen,
// whichever way the axis runs; the scroll position grows with it.
TEST(EngineRender, ScrollingFollowsTheScreen) {
    struct Case {
        bool vertical, inverted;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& k : cases) {
        TestChart c;
        Oriented(c, k.vertical, k.inverted);
        c.Shown();
        const QRect P = EnginePlotRect(c.h);
        Drag(c, P.topLeft() + QPoint(P.width() / 4, P.height() / 4), P.center());
        const QImage before = c.Render();
        const QPoint mid(P.center().x(), P.center().y());
        const QPoint edge = k.vertical ? QPoint(P.center().x(), P.bottom() - 1) : QPoint(P.right() - 1, P.center().y());
        int min = 0, max = 0, page = 0, pos0 = 0, pos1 = 0;
        EngineGetScroll(c.h, k.vertical, &min, &max, &page, &pos0);
        ASSERT_EQ(min, 1);
        const auto [ex, ey] = DataAt(c, edge);
        // Page down (or right): the far edge's data comes to the near edge.
        EngineSendMessage(c.h, k.vertical ? kMsgVScroll : kMsgHScroll, 3, 0);
        EngineGetScroll(c.h, k.vertical, &min, &max, &page, &pos1);
        const std::string what = std::string(k.vertical ? "vertical" : "horizontal") + (k.inverted ? " inverted" : "");
        EXPECT_GT(pos1, pos0) << what;
        c.Render();
        const QPoint near = k.vertical ? QPoint(P.center().x(), P.top()) : QPoint(P.left(), P.center().y());
        const auto [nx, ny] = DataAt(c, near);
        EXPECT_NEAR(k.vertical ? ny : nx, k.vertical ? ey : ex, 0.2) << what;
        EXPECT_NE(c.Render().pixel(mid), before.pixel(mid)) << what;
    }
}

// Column legends stack the bands upwards, row legends run them to the right, each on its own
// side of the plot; every label sits on the level it names, at the chosen precision.
TEST(EngineRender, LegendPlacesBandsAndLabelsInOrder) {
    struct Case {
        int location, precision;
        const char* lowest;
    } cases[] = {{2, 1, "0.0"}, {3, 2, "0.00"}, {0, 0, "0"}, {1, 1, "0.0"}};
    for (const Case& k : cases) {
        TestChart c(700, 500);
        SmallMesh(c, true);
        EngineSetInt(c.h, PropId::LegendLocation, k.location);
        EngineSetInt(c.h, PropId::DataPrecision, k.precision);
        const QImage img = c.Shown();
        const QRect P = EnginePlotRect(c.h);
        const QRect whole = img.rect();
        const QRect side[] = {QRect(QPoint(0, 0), QPoint(whole.right(), P.top() - 1)),
                              QRect(QPoint(0, P.bottom() + 1), whole.bottomRight()),
                              QRect(QPoint(0, 0), QPoint(P.left() - 1, whole.bottom())),
                              QRect(QPoint(P.right() + 1, 0), whole.bottomRight())};
        const bool column = k.location >= 2;
        std::vector<QRect> boxes;
        for (int b = 0; b <= 10; ++b) {
            boxes.push_back(Extent(img, side[k.location], Band(b)));
            ASSERT_FALSE(boxes.back().isEmpty()) << "location " << k.location << " band " << b;
            if (b > 0) {
                // The next band's box lies above (column) or right of (row) the one before.
                if (column)
                    EXPECT_LE(boxes[b].bottom(), boxes[b - 1].top()) << "location " << k.location << " band " << b;
                else
                    EXPECT_GE(boxes[b].left(), boxes[b - 1].right()) << "location " << k.location << " band " << b;
            }
        }
        const std::vector<EngineLabel> labels = EngineLegendLabels(c.h);
        ASSERT_GE(labels.size(), 4u) << "location " << k.location;
        EXPECT_EQ(QString::fromStdU16String(labels.front().Text), k.lowest) << "location " << k.location;
        for (const EngineLabel& l : labels) {
            // The level at the label's place: the lower edge (column) or left edge (row) of a box,
            // or the far edge of the last one.
            const int at = column ? (l.Top + l.Bottom + 1) / 2 : (l.Left + l.Right + 1) / 2;
            int level = -1;
            for (int b = 0; b <= 11; ++b) {
                const int edge = b <= 10 ? (column ? boxes[b].bottom() + 1 : boxes[b].left())
                                         : (column ? boxes[10].top() : boxes[10].right() + 1);
                if (std::abs(edge - at) <= 2) level = b;
            }
            EXPECT_EQ(QString::fromStdU16String(l.Text),
                      level < 0 ? QString("?") : QString::number(level, 'f', k.precision))
                << "location " << k.location << " label at " << at;
        }
    }
}

// Isolines follow AllowContourLines: black over the colours, in the text colour alone (the
// sections' light grid colour would hardly show on white), at the levels' places.
TEST(EngineRender, IsolinesWhereAskedAndReadableAlone) {
    struct Case {
        bool colors, lines;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& k : cases) {
        TestChart c(600, 400);
        SmallMesh(c);
        EngineSetInt(c.h, PropId::AllowContourColors, k.colors ? 1 : 0);
        EngineSetInt(c.h, PropId::AllowContourLines, k.lines ? 1 : 0);
        EngineSetInt(c.h, PropId::GraphForeColor, 0xC0C0C0);  // the sections' grid colour
        EngineSetInt(c.h, PropId::TextColor, 0x800000);       // navy
        const QImage img = c.Shown();
        const QRect inner = EnginePlotRect(c.h).adjusted(3, 3, -3, -3);
        const QRgb line = k.colors ? qRgb(0, 0, 0) : qRgb(0, 0, 128);
        const std::string what = std::string(k.colors ? "colours" : "") + (k.lines ? " lines" : "");
        // The level 5 lies at X = 5 / 1.05: a line crosses the plot there, one per level.
        const int at = c.Pixel(5 / 1.05, 5).x();
        const QRect across(at - 1, inner.top(), 3, inner.height());
        EXPECT_EQ(Count(img, across, line) >= inner.height() - 2, k.lines) << what;
        const int all = Count(img, inner, line);
        EXPECT_EQ(all >= 10 * (inner.height() - 2) && all <= 12 * inner.height(), k.lines) << what << " " << all;
        if (!k.colors) {
            EXPECT_EQ(img.pixel(c.Pixel(2.5, 5)), qRgb(255, 255, 255)) << what;
        }
    }
}

TEST(EngineRender, GridInFrontShowsOverTheBands) {
    for (bool front : {false, true}) {
        TestChart c(600, 400);
        SmallMesh(c, true);
        EngineSetInt(c.h, PropId::GridLineControl, 0);
        EngineSetInt(c.h, PropId::GraphForeColor, 0xFF00FF);  // magenta, in no band
        EngineSetInt(c.h, PropId::GridInFront, front ? 1 : 0);
        const QImage img = c.Shown();
        const QRect inner = EnginePlotRect(c.h).adjusted(2, 2, -2, -2);
        EXPECT_EQ(Count(img, inner, qRgb(255, 0, 255)) > 100, front) << front;
    }
}

// Manual Z limits set the levels in place of the data's range; values beyond them take the end
// bands. The top of the range closes the last band, so the scale's last colour shows too.
TEST(EngineRender, ZLimitsAndTheTopColour) {
    struct Case {
        int control;
        double min, max;
        double first;
        int bands;
        int bandAtX1, bandAtX9;
    } cases[] = {
        {0, 0, 0, 0, 11, 1, 9},  // automatic: 0..10.5
        {3, 2, 6, 2, 4, 0, 3},   // both limits
        {1, 2, 0, 2, 9, 0, 7},   // minimum only: 2..10.5
        {2, 0, 6, 0, 6, 1, 5},   // maximum only: 0..6
    };
    for (const Case& k : cases) {
        TestChart c;
        SmallMesh(c);
        EngineSetInt(c.h, PropId::ManualScaleControlZ, k.control);
        c.Real(PropId::ManualMinZ, k.min);
        c.Real(PropId::ManualMaxZ, k.max);
        const QImage img = c.Shown();
        double first = 0, step = 0;
        int bands = 0;
        EngineContourLevels(c.h, &first, &step, &bands);
        EXPECT_EQ(first, k.first) << k.control;
        EXPECT_EQ(bands, k.bands) << k.control;
        auto colourOf = [&](int band) { return WinRgb(ScaleColor((band * 50 + (bands - 1) / 2) / (bands - 1))); };
        EXPECT_EQ(img.pixel(c.Pixel(1, 5)), colourOf(k.bandAtX1)) << k.control;
        EXPECT_EQ(img.pixel(c.Pixel(9, 5)), colourOf(k.bandAtX9)) << k.control;
    }
    // A maximum that sits on a level: the last colour covers the last band's area.
    TestChart c;
    const float x[] = {0, 10, 0, 10}, y[] = {0, 0, 10, 10}, z[] = {0, 10, 0, 10};
    ScaledMesh(c, 2, 2, x, y, z);
    const QImage img = c.Shown();
    const QRect P = EnginePlotRect(c.h);
    EXPECT_GT(Count(img, P, WinRgb(ScaleColor(50))), P.width() * P.height() / 12);
    EXPECT_EQ(img.pixel(c.Pixel(9.5, 5)), WinRgb(ScaleColor(50)));
}

// Without a legend or Y numbers at the left, the first X number still fits inside the window.
TEST(EngineRender, FirstXNumberIsNotClipped) {
    for (int legend : {0, 1}) {
        TestChart c(600, 400);
        const float x[] = {1000, 2000, 1000, 2000}, y[] = {0, 0, 10, 10}, z[] = {0, 10, 0, 10};
        c.Mesh(2, 2, x, y, z);
        EngineSetInt(c.h, PropId::ShowLegend, legend);
        EngineSetInt(c.h, PropId::LegendLocation, 3);
        EngineSetInt(c.h, PropId::ShowYAxis, 3);  // no labels, as in the sections
        EngineSetInt(c.h, PropId::XAxisOnTop, 1);
        EngineSetInt(c.h, PropId::BorderTypes, 3);
        EngineSetInt(c.h, PropId::TextColor, 0x0000FF);  // red text
        const QImage img = c.Shown();
        const QRect P = EnginePlotRect(c.h);
        // The numbers' row above the plot: the first red glyph column.
        int firstRed = -1;
        for (int xx = 0; xx < img.width() && firstRed < 0; ++xx)
            for (int yy = 0; yy < P.top() - 1; ++yy)
                if (const QRgb q = img.pixel(xx, yy); qRed(q) > 200 && qGreen(q) < 120 && qBlue(q) < 120) {
                    firstRed = xx;
                    break;
                }
        ASSERT_GE(firstRed, 0) << legend;
        EXPECT_GT(firstRed, 3) << legend;         // not cut by the window's border
        EXPECT_LT(firstRed, P.left()) << legend;  // and centred on the plot's edge
    }
}

// A printed page draws its lines as wide as the screen does, at the device's resolution: the
// isolines (four fifths of a screen pixel, as much ink as the screen's stepped lines) and the
// plot's frame of a 600 dpi page are some five and six device pixels wide, not one, whatever the
// desktop's font resolution. The heading's lines stand above the chart.
TEST(EngineRender, PrintedLinesKeepTheirScreenWidth) {
    TestChart c(600, 400);
    SmallMesh(c);
    EngineSetInt(c.h, PropId::AllowContourLines, 1);
    // Nothing but lines across the middle: no legend, no Y numbers.
    EngineSetInt(c.h, PropId::ShowLegend, 0);
    EngineSetInt(c.h, PropId::ShowYAxis, 3);
    c.Shown();
    const double unit = 600.0 / 96;  // a screen pixel on paper
    auto page = [&](const char16_t* heading) {
        EngineSetPrintHeading(c.h, heading);
        QImage img(2400, 1700, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(static_cast<int>(600 / 0.0254 + 0.5));
        img.setDotsPerMeterY(static_cast<int>(600 / 0.0254 + 0.5));
        img.fill(Qt::white);
        QPainter p(&img);
        EnginePrintPage(c.h, p, img.rect());
        p.end();
        return img;
    };
    const QImage plain = page(u"");
    // Across the middle of the page: the frame's two sides and the ten isolines, each a run of
    // black pixels.
    std::vector<int> runs;
    const int y = plain.height() / 2;
    for (int x = 0, run = 0; x < plain.width(); ++x) {
        const bool black = plain.pixel(x, y) == qRgb(0, 0, 0);
        if (black) ++run;
        if ((!black || x + 1 == plain.width()) && run > 0) runs.push_back(run), run = 0;
    }
    ASSERT_GE(runs.size(), 12u);
    for (int w : runs) {
        EXPECT_GE(w, static_cast<int>(0.8 * unit) - 1) << "a line " << w << " pixels wide";
        EXPECT_LE(w, static_cast<int>(unit) + 2) << "a line " << w << " pixels wide";
    }
    // The plot's frame: the first black row down the middle of the page. The heading pushes it
    // down by its two lines and stands above it.
    auto frameTop = [](const QImage& img) {
        int yy = 0;
        while (yy < img.height() && img.pixel(img.width() / 2, yy) != qRgb(0, 0, 0)) ++yy;
        return yy;
    };
    auto darkAbove = [](const QImage& img, int bottom) {
        int n = 0;
        for (int yy = 0; yy < bottom; ++yy)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, yy)) < 80;
        return n;
    };
    const int top = frameTop(plain);
    EXPECT_EQ(darkAbove(plain, top), 0);
    const QImage headed = page(u"In phase section\n/data/line 4.zel");
    EXPECT_EQ(EngineGetPrintHeading(c.h), u"In phase section\n/data/line 4.zel");
    EXPECT_GT(frameTop(headed), top + 2 * plain.height() / 40);
    EXPECT_GT(darkAbove(headed, frameTop(headed)), 200);
}
