#include "platform/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {
int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// Distance from v to the span [lo, hi).
int64_t Gap(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo - v : v >= hi ? v - hi + 1 : 0; }

// One axis: the length bounded by the screen's and by the minimum, then a start that keeps it on the
// screen (its first pixel when the minimum is larger than the screen).
void FitAxis(int64_t& start, int64_t& length, int64_t screenStart, int64_t screenLength, int64_t minimum) {
    length = std::max(std::min(length, screenLength), minimum);
    const int64_t last = screenStart + screenLength - length;
    start = last < screenStart ? screenStart : std::clamp(start, screenStart, last);
}
}  // namespace

QRect FitToScreens(int64_t left, int64_t top, int64_t width, int64_t height, const QList<QRect>& screens,
                   QSize minimum) {
    const QList<QRect> areas = screens.isEmpty() ? QList<QRect>{QRect(QPoint(0, 0), minimum)} : screens;
    const int64_t minW = std::max(minimum.width(), 1), minH = std::max(minimum.height(), 1);
    const int64_t w = std::max(width, minW), h = std::max(height, minH);
    const QRect* best = &areas.first();
    int64_t bestArea = -1, bestGap = INT64_MAX;
    for (const QRect& a : areas) {
        const int64_t area = Overlap(left, left + w, a.left(), a.left() + a.width()) *
                             Overlap(top, top + h, a.top(), a.top() + a.height());
        const int64_t gap = Gap(left, a.left(), a.left() + a.width()) + Gap(top, a.top(), a.top() + a.height());
        if (area > bestArea || (area == 0 && bestArea == 0 && gap < bestGap)) {
            best = &a;
            bestArea = area;
            bestGap = gap;
        }
    }
    int64_t x = left, y = top, fw = w, fh = h;
    FitAxis(x, fw, best->left(), best->width(), minW);
    FitAxis(y, fh, best->top(), best->height(), minH);
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(fw), static_cast<int>(fh));
}

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) areas.push_back(s->availableGeometry());
    return areas;
}
