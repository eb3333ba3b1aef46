#include "chart/engine/ScreenWeight.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The ink is weighed over a square of this many screen pixels on either side of each: about a
// millimetre and a half, several lines where they crowd, and within what an eye takes in at once.
constexpr int kReach = 2;

// Each value replaced by the sum of those within kReach across and down.
void BoxSum(std::vector<float>& v, int w, int h, std::vector<float>& row) {
    row.resize(static_cast<size_t>(std::max(w, h)));
    auto pass = [&](size_t start, size_t step, int n) {
        for (int i = 0; i < n; ++i) row[static_cast<size_t>(i)] = v[start + static_cast<size_t>(i) * step];
        double sum = 0;
        for (int i = 0; i < std::min(kReach, n); ++i) sum += row[static_cast<size_t>(i)];
        for (int i = 0; i < n; ++i) {
            if (i + kReach < n) sum += row[static_cast<size_t>(i + kReach)];
            if (i - kReach - 1 >= 0) sum -= row[static_cast<size_t>(i - kReach - 1)];
            v[start + static_cast<size_t>(i) * step] = static_cast<float>(sum);
        }
    };
    for (int y = 0; y < h; ++y) pass(static_cast<size_t>(y) * static_cast<size_t>(w), 1, w);
    for (int x = 0; x < w; ++x) pass(static_cast<size_t>(x), static_cast<size_t>(w), h);
}

}  // namespace

void ScreenWeight::Measure(const std::vector<uint8_t>& bands, int w, int h, double screen, double ink) {
    screen = std::max(screen, 1.0);
    ink_ = ink;
    sw_ = std::max(1, static_cast<int>(std::lround(w / screen)));
    sh_ = std::max(1, static_cast<int>(std::lround(h / screen)));
    kx_ = static_cast<double>(w) / sw_, ky_ = static_cast<double>(h) / sh_;
    const size_t n = static_cast<size_t>(sw_) * static_cast<size_t>(sh_);
    // The bands at the centres of the screen's pixels, and the window's lines over them.
    sampled_.resize(n);
    for (int j = 0; j < sh_; ++j) {
        const int y = std::min(h - 1, static_cast<int>((j + 0.5) * ky_));
        const uint8_t* from = bands.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        uint8_t* to = sampled_.data() + static_cast<size_t>(j) * static_cast<size_t>(sw_);
        for (int i = 0; i < sw_; ++i) to[i] = from[std::min(w - 1, static_cast<int>((i + 0.5) * kx_))];
    }
    IsolineMask(sampled_, sw_, sh_, mask_);
    window_.assign(mask_.begin(), mask_.end());
    BoxSum(window_, sw_, sh_, row_);
}

void ScreenWeight::Drawn(const std::vector<TracedLine>& lines, double apart, std::vector<std::vector<uint8_t>>& drawn) {
    drawn.resize(lines.size());
    const size_t n = window_.size();
    marks_.assign(n, Mark());
    drawn_.assign(n, 0.0f);
    // The lines in an even spread (steps of the golden ratio through them), so that where only
    // some can be drawn, those are spread over the crowd.
    constexpr double kGolden = 0.6180339887498949;
    own_.resize(lines.size());
    order_.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        own_[i] = std::fmod(static_cast<double>(i) * kGolden, 1.0);
        order_[i] = static_cast<uint32_t>(i);
    }
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return own_[a] < own_[b]; });
    const int reach = static_cast<int>(std::ceil(apart));
    const float apart2 = static_cast<float>(apart * apart), self = static_cast<float>(8 * apart);
    auto at = [&](int i, int j) { return static_cast<size_t>(j) * static_cast<size_t>(sw_) + static_cast<size_t>(i); };
    // The ink of one line straight across the square of pixels about a point.
    const float single = static_cast<float>((2 * kReach + 1) * ink_);
    for (const uint32_t li : order_) {
        const std::vector<IsolinePoint>& points = lines[li].Points;
        std::vector<uint8_t>& w = drawn[li];
        const size_t count = points.size();
        w.assign(count, 0);
        if (n == 0) continue;
        auto screenAt = [&](size_t k) {
            return std::pair{static_cast<float>(points[k].X / kx_), static_cast<float>(points[k].Y / ky_)};
        };
        float along = 0, before = 0;
        bool on = false;
        for (size_t k = 0; k < count; ++k) {
            const auto [x, y] = screenAt(k);
            float after = 0;
            if (k + 1 < count) {
                const auto [u, v] = screenAt(k + 1);
                after = std::hypot(u - x, v - y);
            }
            // This point's part of the line: half the way to each neighbour.
            const float share = (before + after) / 2;
            along += before;
            before = after;
            const int ci = std::clamp(static_cast<int>(x), 0, sw_ - 1),
                      cj = std::clamp(static_cast<int>(y), 0, sh_ - 1);
            const size_t cell = at(ci, cj);
            const float ink = share * static_cast<float>(ink_);
            // Where the window has a line, one line goes through whatever its pixels' steps lay; a
            // stretch goes on a little beyond the window's ink rather than break at once.
            const float window = window_[cell] > 0 ? std::max(window_[cell], single) : 0.0f;
            on = drawn_[cell] + ink <= window * (on ? 1.1f : 1.0f);
            for (int j = std::max(cj - reach, 0); j <= std::min(cj + reach, sh_ - 1) && on; ++j)
                for (int i = std::max(ci - reach, 0); i <= std::min(ci + reach, sw_ - 1) && on; ++i) {
                    const Mark& m = marks_[at(i, j)];
                    if (m.Line < 0 || (m.Line == static_cast<int32_t>(li) && std::fabs(m.Along - along) < self))
                        continue;
                    const float dx = m.X - x, dy = m.Y - y;
                    on = dx * dx + dy * dy >= apart2;
                }
            if (!on) continue;
            w[k] = 1;
            marks_[cell] = {x, y, along, static_cast<int32_t>(li)};
            for (int j = std::max(cj - kReach, 0); j <= std::min(cj + kReach, sh_ - 1); ++j)
                for (int i = std::max(ci - kReach, 0); i <= std::min(ci + kReach, sw_ - 1); ++i)
                    drawn_[at(i, j)] += ink;
        }
    }
}
