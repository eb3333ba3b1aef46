#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <set>

#include "engine_support.h"

namespace {

// A distinct colour per scale index.
uint32_t ScaleColor(int i) { return static_cast<uint32_t>((i * 5) | ((250 - i * 5) << 8) | (100 << 16)); }

// 2 x 2 nodes over X 0..10, Y 0..10, Z = X, interval 1: bands 0..10 take scale colours 0, 5, ... 50.
void SmallMesh(TestChart& c) {
    const float x[] = {0, 10, 0, 10}, y[] = {0, 0, 10, 10}, z[] = {0, 10, 0, 10};
    c.Mesh(2, 2, x, y, z);
    c.Real(PropId::ManualZAxisLine, 1.0);
    for (int i = 0; i <= 50; ++i) c.Color(i, ScaleColor(i));
    EngineSetInt(c.h, PropId::GridLineControl, 3);
    EngineSetInt(c.h, PropId::AllowContourLines, 0);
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

TEST(EngineRender, NullCellsShowTheBackground) {
    TestChart c;
    std::vector<float> x, y, z;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            const bool centre = r == 1 && col == 1;
            x.push_back(centre ? -999999.0f : col * 10.0f);
            y.push_back(centre ? -999999.0f : r * 10.0f);
            z.push_back(centre ? -999999.0f : static_cast<float>(col));
        }
    c.Mesh(3, 3, x.data(), y.data(), z.data());
    EngineSetInt(c.h, PropId::GraphBackColor, 0x00FF00);
    EngineSetInt(c.h, PropId::GridLineControl, 3);
    const QImage img = c.Shown();
    EXPECT_EQ(img.pixel(c.Pixel(9, 9)), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(c.Pixel(11, 11)), qRgb(0, 255, 0));
    EXPECT_NE(img.pixel(c.Pixel(1, 1)), qRgb(0, 255, 0));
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
    const float x[] = {0, 10, 20}, y[] = {4, 4, 4}, z[] = {0, 10, 20};
    c.Mesh(1, 3, x, y, z);
    c.Real(PropId::ManualZAxisLine, 1.0);
    for (int i = 0; i <= 50; ++i) c.Color(i, ScaleColor(i));
    EngineSetInt(c.h, PropId::GridLineControl, 3);
    EngineSetInt(c.h, PropId::AllowContourLines, 0);
    const QImage img = c.Shown();
    // 21 bands over 0..20: the value 15.5 is band 15, colour 15 * 50 / 20 rounded = 38.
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
        {u" ", u"", 3, 3, false, false, false, false},
        {u"Rho", u"", 3, 3, false, true, false, false},
        {u" ", u"Line 3", 3, 3, false, true, false, false},
        {u" ", u"", 0, 3, false, false, false, true},
        {u" ", u"", 0, 3, true, true, false, false},
        {u" ", u"", 3, 0, false, false, true, false},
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
