#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QFontMetricsF;
class QPaintDevice;
class QPainter;

// A text on lines no wider than width: broken between words where it can, inside a word only where
// that word alone is wider than a line, so that a long file name shows whole instead of running off
// the page. The text's own line feeds stay. Measured in the font as drawn on device.
QStringList WrappedLines(const QString& text, const QFont& font, const QPaintDevice* device, int width);

// How far apart DrawWrapped sets its lines. A font without leading would set one line's descent on
// the next one's ascent.
qreal WrappedLineStep(const QFontMetricsF& fm);

// Draws the text so wrapped from the top of area, in the painter's font, each line aligned across
// area as asked (left, centre or right); returns the height it took.
int DrawWrapped(QPainter& painter, const QRect& area, Qt::Alignment across, const QString& text);
