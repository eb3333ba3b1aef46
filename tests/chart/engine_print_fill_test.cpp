// A printed section is the window's section on paper: it leaves blank what the window leaves blank
// and draws its isolines where the window draws them, where rows start at other stations (a
// frequency's first readings missing) and around a node without data.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <functional>
#include <vector>

#include "engine_support.h"
#include "support/SectionLook.h"

namespace {

constexpr int kDpi = 300;

// A section as the section builder fills it: a row per frequency, a column per station 12.5 m
// apart, Y the negated pseudo-depth; row r's readings start at station start(r), the nodes before
// it repeating its first reading; a node for which hole answers true has no data. Z a smooth field
// over a few contour intervals. Shown in a window of the section window's size.
struct Section {
    TestChart Chart{969, 622};

    Section(int rows, int cols, const std::function<int(int)>& start, const std::function<bool(int, int)>& hole) {
        std::vector<float> x, y, z;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int s = std::max(c, start(r));
                const bool none = hole(r, c);
                x.push_back(none ? -999999.0f : static_cast<float>(s * 12.5));
                y.push_back(none ? -999999.0f : static_cast<float>(r - 8.0));
                z.push_back(none ? -999999.0f : static_cast<float>(6 * std::sin(s / 4.0) + 1.5 * r));
            }
        Chart.Mesh(rows, cols, x.data(), y.data(), z.data());
        Chart.Real(PropId::ManualZAxisLine, 1.0);
        EngineSetInt(Chart.h, PropId::InvertedYAxis, 1);
        EngineSetInt(Chart.h, PropId::GridLineControl, 3);  // no grid: only bands and lines
    }

    QImage Window(bool lines) {
        EngineSetInt(Chart.h, PropId::AllowContourLines, lines ? 1 : 0);
        return Chart.Shown().convertToFormat(QImage::Format_RGB32);
    }

    // The page as Print draws it on A4 wide at 300 dpi.
    QImage Page(bool lines) {
        EngineSetInt(Chart.h, PropId::AllowContourLines, lines ? 1 : 0);
        EngineReinitialize(Chart.h);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        QImage img(printer.pageLayout().paintRectPixels(kDpi).size(), QImage::Format_RGB32);
        img.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
        img.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
        img.fill(Qt::white);
        QPainter p(&img);
        EnginePrintPage(Chart.h, p, img.rect());
        return img;
    }
};

// The isoline pixels of a picture: those the lines darken by more than half.
std::vector<QPoint> LinePixels(const QImage& lines, const QImage& bare, const QRect& plot) {
    std::vector<QPoint> out;
    const QRect r = section_look::Inside(plot);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(lines.pixel(x, y)) * 2 < qGray(bare.pixel(x, y))) out.emplace_back(x, y);
    return out;
}

// Of the pixels `from` (in a plot `fromPlot`), the share with one of `to` (in `toPlot`) within
// `reach` of their own pixels, the two plots laid over one another.
double Near(const std::vector<QPoint>& from, const QRect& fromPlot, const std::vector<QPoint>& to, const QRect& toPlot,
            double reach) {
    std::vector<uint8_t> on(static_cast<size_t>(toPlot.width()) * toPlot.height(), 0);
    for (const QPoint& p : to)
        on[static_cast<size_t>(p.y() - toPlot.top()) * toPlot.width() + (p.x() - toPlot.left())] = 1;
    const double kx = static_cast<double>(toPlot.width()) / fromPlot.width();
    const double ky = static_cast<double>(toPlot.height()) / fromPlot.height();
    const int rx = static_cast<int>(std::ceil(reach * kx)), ry = static_cast<int>(std::ceil(reach * ky));
    size_t near = 0;
    for (const QPoint& p : from) {
        const int cx = static_cast<int>((p.x() + 0.5 - fromPlot.left()) * kx);
        const int cy = static_cast<int>((p.y() + 0.5 - fromPlot.top()) * ky);
        bool found = false;
        for (int y = std::max(cy - ry, 0); y <= std::min(cy + ry, toPlot.height() - 1) && !found; ++y)
            for (int x = std::max(cx - rx, 0); x <= std::min(cx + rx, toPlot.width() - 1) && !found; ++x)
                found = on[static_cast<size_t>(y) * toPlot.width() + x];
        near += found;
    }
    return from.empty() ? 1.0 : static_cast<double>(near) / from.size();
}

}  // namespace

TEST(EnginePrintFill, BlankAndLinesWhereTheWindowHasThem) {
    const struct {
        const char* name;
        std::function<int(int)> start;
        std::function<bool(int, int)> hole;
    } cases[] = {
        {"rows starting 4 stations apart", [](int r) { return 4 * r; }, [](int, int) { return false; }},
        {"rows starting 12 stations apart", [](int r) { return 12 * (r % 2); }, [](int, int) { return false; }},
        {"a node without data", [](int) { return 0; }, [](int r, int c) { return r == 1 && c == 11; }},
        {"rows ending early and a node without data", [](int) { return 0; },
         [](int r, int c) { return (r == 2 && c == 15) || (r == 3 && c > 19); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Section s(4, 24, k.start, k.hole);
        const QImage window = s.Window(true), windowBare = s.Window(false);
        const QRect windowPlot = EnginePlotRect(s.Chart.h);
        const QImage page = s.Page(true), pageBare = s.Page(false);
        const QRect pagePlot = EnginePrintedPlotRect(s.Chart.h);
        ASSERT_FALSE(windowPlot.isEmpty());
        ASSERT_FALSE(pagePlot.isEmpty());
        const double shown = section_look::LookOf(windowBare, windowBare, windowPlot, 96 / 25.4).Blank;
        const double printed = section_look::LookOf(pageBare, pageBare, pagePlot, kDpi / 25.4).Blank;
        EXPECT_GT(shown, 0.02);
        EXPECT_NEAR(printed, shown, 0.01);
        // The colours of the window where it has them.
        EXPECT_LT(section_look::ColourMismatch(windowBare, windowPlot, pageBare, pagePlot), 0.005);
        // Every line of the window on the page, and no other, within two of the window's pixels.
        const std::vector<QPoint> onScreen = LinePixels(window, windowBare, windowPlot);
        const std::vector<QPoint> onPaper = LinePixels(page, pageBare, pagePlot);
        ASSERT_GT(onScreen.size(), 500u);
        EXPECT_GT(Near(onScreen, windowPlot, onPaper, pagePlot, 2), 0.97);
        EXPECT_GT(Near(onPaper, pagePlot, onScreen, windowPlot, 2), 0.97);
    }
}
