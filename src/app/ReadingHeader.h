#pragma once
#include <QHeaderView>

// The column header of the reading list. A caption too wide for its column goes onto two lines,
// broken before its unit ("HZ Mod" over "(mGamma)"), and what still does not fit is elided in the
// middle, so that columns that differ only in their first letters stay apart; in bold where the style
// draws it bold (a column with a selected cell). The model gives the whole caption as the tool tip.
class ReadingHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ReadingHeader(QWidget* parent = nullptr);

    // The caption as drawn in a label of the given width.
    static QString FitCaption(const QString& caption, const QFontMetrics& fm, int width);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
