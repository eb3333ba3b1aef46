#pragma once
#include <QPaintDevice>
#include <algorithm>

// Line widths, ticks and gaps of the charts are given in screen pixels. On paper a screen pixel is
// a 96th of an inch, whatever the desktop's font resolution, so that a line prints as many
// millimetres wide on every machine: the device pixels of d to one screen pixel, at least 1.
inline double DevicePixelsPerScreenPixel(const QPaintDevice* d) {
    constexpr double kScreenPixelsPerInch = 96.0;
    return d ? std::max(1.0, d->logicalDpiX() / kScreenPixelsPerInch) : 1.0;
}
