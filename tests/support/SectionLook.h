#pragma once
// How a picture of a section looks, to set a printed page beside the window's own picture of the
// same section: how much of the plot is left without colour, how dark it is, how many of its
// 2 mm squares are more line than colour, and whether the colours are the window's. Free of
// GoogleTest: the benchmarks measure with it too.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace section_look {

// A band's colour, not the background, a grid line's grey or an isoline's black.
inline bool Coloured(QRgb c) { return std::abs(qRed(c) - qGreen(c)) + std::abs(qGreen(c) - qBlue(c)) > 60; }

// The plot clear of its frame: a hundredth of its width in from each side.
inline QRect Inside(const QRect& plot) {
    const int m = plot.width() / 100 + 2;
    return plot.adjusted(m, m, -m, -m);
}

struct Look {
    double Blank = 0;    // of the plot's pixels, those of the background
    double Dark = 0;     // those darker than mid grey
    double Crowded = 0;  // of its 2 mm squares, those more than half isoline
};

// lines: the picture; bare: the same without isolines; an isoline pixel is one the lines darken by
// more than half.
inline Look LookOf(const QImage& lines, const QImage& bare, const QRect& plot, double pixelsPerMm,
                   QRgb background = qRgb(255, 255, 255)) {
    Look look;
    const QRect r = Inside(plot) & lines.rect();
    if (r.isEmpty()) return look;
    long blank = 0, dark = 0;
    std::vector<uint8_t> on(static_cast<size_t>(r.width()) * r.height());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb a = lines.pixel(x, y), b = bare.pixel(x, y);
            blank += (b & 0xFFFFFF) == (background & 0xFFFFFF);
            dark += qGray(a) < 128;
            on[static_cast<size_t>(y - r.top()) * r.width() + (x - r.left())] = qGray(a) * 2 < qGray(b);
        }
    const double area = static_cast<double>(r.width()) * r.height();
    look.Blank = blank / area, look.Dark = dark / area;
    const int n = std::max(2, static_cast<int>(2 * pixelsPerMm + 0.5));
    long squares = 0, crowded = 0;
    for (int y = 0; y + n <= r.height(); y += n)
        for (int x = 0; x + n <= r.width(); x += n) {
            int count = 0;
            for (int yy = y; yy < y + n; ++yy)
                for (int xx = x; xx < x + n; ++xx) count += on[static_cast<size_t>(yy) * r.width() + xx];
            ++squares;
            crowded += count * 2 > n * n;
        }
    look.Crowded = squares ? static_cast<double>(crowded) / squares : 0;
    return look;
}

// Of the window's pixels in a band's colour, the share where the page, brought to the window's
// size, shows another colour or none that the window has nowhere within two pixels: colours
// moved further than a band's edge, or missing. Grid lines and isolines are passed over.
inline double ColourMismatch(const QImage& window, const QRect& windowPlot, const QImage& page, const QRect& pagePlot) {
    const QRect r = Inside(windowPlot) & window.rect();
    long coloured = 0, wrong = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb w = window.pixel(x, y);
            if (!Coloured(w)) continue;
            ++coloured;
            const int px = pagePlot.left() +
                           static_cast<int>((x + 0.5 - windowPlot.left()) * pagePlot.width() / windowPlot.width());
            const int py = pagePlot.top() +
                           static_cast<int>((y + 0.5 - windowPlot.top()) * pagePlot.height() / windowPlot.height());
            if (!page.rect().contains(px, py)) continue;
            const QRgb p = page.pixel(px, py);
            if ((p & 0xFFFFFF) == (w & 0xFFFFFF)) continue;
            if (!Coloured(p) && (p & 0xFFFFFF) != 0xFFFFFF) continue;  // a grid line or an isoline
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = window.rect().contains(x + dx, y + dy) &&
                           (window.pixel(x + dx, y + dy) & 0xFFFFFF) == (p & 0xFFFFFF);
            wrong += !near;
        }
    return coloured ? static_cast<double>(wrong) / coloured : 0;
}

}  // namespace section_look
