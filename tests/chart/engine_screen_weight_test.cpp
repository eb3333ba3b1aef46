// Which of a printed page's traced isolines are drawn, so that the page weighs what the window's
// one-pixel lines weigh: as much ink as the window lays about each point, and never two lines
// closer than the window's come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/engine/ScreenWeight.h"

namespace {

constexpr int kWidth = 600, kHeight = 300;  // the page's raster
constexpr double kScreen = 3;               // its pixels to a screen pixel: a page at 300 dpi
constexpr double kApart = 1.75;

// Levels `spacing` screen pixels apart on average, at `angle` degrees from upright, wandering by
// half a spacing over a few screen pixels as a noisy survey's do, over the page's raster: its bands,
// its traced lines and which of their points are drawn.
struct Page {
    std::vector<float> X, Y, Z;
    std::vector<uint8_t> Bands;
    std::vector<TracedLine> Lines;
    std::vector<std::vector<uint8_t>> Drawn;

    Page(double spacing, double angle, double wander = 0.5) {
        const double a = angle * M_PI / 180, step = spacing * kScreen;
        constexpr int kRows = 31;
        for (int r = 0; r < kRows; ++r)
            for (int x = 0; x <= kWidth; ++x) {
                const double y = r * kHeight / (kRows - 1.0);
                const double noise = std::sin(x / 7.3 + 2 * std::sin(y / 23.0)) * std::cos(y / 11.1 - x / 29.0);
                X.push_back(static_cast<float>(x)), Y.push_back(static_cast<float>(y));
                Z.push_back(static_cast<float>((x * std::cos(a) + y * std::sin(a)) / step + wander * noise));
            }
        ContourMesh m;
        m.Rows = kRows, m.Cols = kWidth + 1, m.X = X.data(), m.Y = Y.data(), m.Z = Z.data();
        const ContourLevels lv =
            ChooseLevels(*std::min_element(Z.begin(), Z.end()), *std::max_element(Z.begin(), Z.end()), 1, 250);
        ColumnStrips strips;
        EXPECT_TRUE(MakeColumnStrips(m, PixelMap{}, kWidth, strips));
        FillColumnStrips(strips, lv, kWidth, kHeight, Bands);
        IsolineOptions o;
        o.Width = kWidth, o.Height = kHeight;
        Lines = TraceLines(strips, lv, o);
        Densify(Lines, kScreen);
        ScreenWeight weight;
        weight.Measure(Bands, kWidth, kHeight, kScreen, 1.0);
        weight.Drawn(Lines, kApart, Drawn);
    }

    // Inside the page, clear of its edges by a few screen pixels.
    static bool Inside(const IsolinePoint& p) {
        const double m = 6 * kScreen;
        return p.X > m && p.X < kWidth - m && p.Y > m && p.Y < kHeight - m;
    }

    // The ink of the window's lines over the inside: its pixels where the bands at their centres
    // change (OnIsoline), in screen pixels.
    double WindowInk() const {
        const int w = static_cast<int>(kWidth / kScreen), h = static_cast<int>(kHeight / kScreen);
        std::vector<uint8_t> screen(static_cast<size_t>(w) * h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                screen[static_cast<size_t>(j) * w + i] =
                    Bands[static_cast<size_t>((j + 0.5) * kScreen) * kWidth + static_cast<size_t>((i + 0.5) * kScreen)];
        double ink = 0;
        for (int j = 0; j < h; ++j) {
            const uint8_t* row = screen.data() + static_cast<size_t>(j) * w;
            for (int i = 0; i < w; ++i)
                ink += OnIsoline(j > 0 ? row - w : nullptr, row, j + 1 < h ? row + w : nullptr, i, w) &&
                       Inside({(i + 0.5) * kScreen, (j + 0.5) * kScreen});
        }
        return ink;
    }

    // The length drawn over the inside, and of all the lines there, in screen pixels.
    void Lengths(double& drawn, double& all) const {
        drawn = all = 0;
        for (size_t l = 0; l < Lines.size(); ++l)
            for (size_t k = 0; k + 1 < Lines[l].Points.size(); ++k) {
                const IsolinePoint a = Lines[l].Points[k], b = Lines[l].Points[k + 1];
                if (!Inside(a) || !Inside(b)) continue;
                const double len = std::hypot(b.X - a.X, b.Y - a.Y) / kScreen;
                all += len;
                if (Drawn[l][k] && Drawn[l][k + 1]) drawn += len;
            }
    }

    // The least distance between points drawn of two lines, in screen pixels.
    double Closest() const {
        double least = 1e9;
        for (size_t l = 0; l < Lines.size(); ++l)
            for (size_t m = l + 1; m < Lines.size(); ++m)
                for (size_t i = 0; i < Lines[l].Points.size(); ++i) {
                    if (!Drawn[l][i]) continue;
                    for (size_t j = 0; j < Lines[m].Points.size(); ++j)
                        if (Drawn[m][j])
                            least = std::min(least, std::hypot(Lines[l].Points[i].X - Lines[m].Points[j].X,
                                                               Lines[l].Points[i].Y - Lines[m].Points[j].Y) /
                                                        kScreen);
                }
        return least;
    }
};

}  // namespace

// Where the levels lie closer than the window's lines can follow, the lines drawn lay about the
// window's ink (within a third: the window's pixels step, the page's lines do not), upright or
// slanting, and keep apart; where they lie well apart, every one is drawn whole.
TEST(EngineScreenWeight, DrawnLinesLayTheWindowsInkAndKeepApart) {
    for (const double angle : {0.0, 30.0}) {
        for (const double spacing : {1.2, 1.6, 2.2}) {
            SCOPED_TRACE(testing::Message() << spacing << " screen pixels apart at " << angle << " degrees");
            const Page page(spacing, angle);
            double drawn = 0, all = 0;
            page.Lengths(drawn, all);
            const double window = page.WindowInk();
            ASSERT_GT(window, 100);
            EXPECT_GT(drawn, window * 0.65) << window;
            EXPECT_LT(drawn, window * 1.3) << window;
            EXPECT_LT(drawn, all);
            EXPECT_GT(page.Closest(), kApart - 0.75);
        }
        for (const double spacing : {5.0, 9.0}) {
            SCOPED_TRACE(testing::Message() << spacing << " screen pixels apart at " << angle << " degrees");
            const Page page(spacing, angle, 0.1);
            double drawn = 0, all = 0;
            page.Lengths(drawn, all);
            EXPECT_GT(all, 100);
            EXPECT_DOUBLE_EQ(drawn, all);
        }
    }
}
