#include <QColor>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "WindowChecks.h"
#include "chart/line/LineChart.h"

namespace {
// CIE L*a*b* distance of two colours (1976): about 2 is just noticeable, 20 and more reads as another colour.
double DeltaE(const QColor& a, const QColor& b) {
    auto lab = [](const QColor& c) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = lin(c.redF()), g = lin(c.greenF()), bl = lin(c.blueF());
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * bl,
                     z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}
}  // namespace

// Every series of a chart reads on white and looks unlike the others, for 20 series and more.
TEST(LineChartPalette, DistinctLinesThatReadOnWhite) {
    std::set<std::pair<QRgb, int>> looks;
    for (int i = 0; i < 40; ++i) {
        const QColor c = TLineChart::SeriesColor(i);
        EXPECT_GE(gallery::Contrast(c, Qt::white), gallery::kMinLineContrast) << i << " " << c.name().toStdString();
        looks.insert({c.rgb(), TLineChart::SeriesLineStyle(i)});
    }
    EXPECT_EQ(looks.size(), 40u);
    const int n = TLineChart::PaletteSize();
    EXPECT_GE(n, 8);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            EXPECT_GE(DeltaE(TLineChart::SeriesColor(i), TLineChart::SeriesColor(j)), 25.0) << i << " " << j;
    // The first round is drawn in solid lines; the style changes only where colours come round again.
    for (int i = 0; i < n; ++i) EXPECT_EQ(TLineChart::SeriesLineStyle(i), Qt::SolidLine);
    EXPECT_NE(TLineChart::SeriesLineStyle(n), Qt::SolidLine);
}
