#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <cstdint>

// A window's place and size as the settings give them, fitted to the screens that exist: the screen
// it overlaps most (else the nearest) takes it; the size is at most that screen's and at least
// `minimum`, and the window lies on the screen. The values may be anything a hand-edited file holds.
QRect FitToScreens(int64_t left, int64_t top, int64_t width, int64_t height, const QList<QRect>& screens,
                   QSize minimum);

// The available areas of the screens, the primary first.
QList<QRect> ScreenAreas();
