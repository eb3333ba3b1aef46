#include "chart/line/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

QStringList WrappedLines(const QString& text, const QFont& font, const QPaintDevice* device, int width) {
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            // The blank a line breaks at stays at its end, where it shows nothing.
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

qreal WrappedLineStep(const QFontMetricsF& fm) { return std::max(fm.lineSpacing(), fm.height() + 1); }

int DrawWrapped(QPainter& p, const QRect& area, Qt::Alignment across, const QString& text) {
    const QStringList lines = WrappedLines(text, p.font(), p.device(), area.width());
    const qreal step = WrappedLineStep(QFontMetricsF(p.font(), p.device()));
    qreal y = area.top();
    for (const QString& line : lines) {
        p.drawText(QRectF(area.left(), y, area.width(), step), across | Qt::AlignTop, line);
        y += step;
    }
    return static_cast<int>(std::ceil(y - area.top()));
}
