#pragma once
#include <QPaintDevice>
#include <algorithm>

// Line widths, ticks and gaps of the charts are given in screen pixels. On paper a screen pixel is
// a 96th of an inch, whatever the desktop's font resolution, so that a line prints as many
// millimetres wide on every machine: the device pixels of d to one screen pixel, at least 1. A
// window is the screen itself, whatever its font resolution.
inline double DevicePixelsPerScreenPixel(const QPaintDevice* d) {
    constexpr double kScreenPixelsPerInch = 96.0;
    if (!d || d->devType() == QInternal::Widget) return 1.0;
    return std::max(1.0, d->logicalDpiX() / kScreenPixelsPerInch);
}
