#include "app/ReadingHeader.h"

#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>

ReadingHeader::ReadingHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

QString ReadingHeader::FitCaption(const QString& caption, const QFontMetrics& fm, int width) {
    const auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= width; };
    if (fits(caption)) return caption;
    // Break before the unit, else at the last blank that leaves a first line that fits.
    int cut = caption.indexOf('(');
    if (cut <= 0) {
        cut = -1;
        for (int i = caption.size() - 1; i > 0 && cut < 0; --i)
            if (caption[i] == ' ' && fits(caption.left(i))) cut = i;
        if (cut < 0) cut = caption.indexOf(' ');
    }
    const auto squeeze = [&](const QString& s) { return fm.elidedText(s, Qt::ElideMiddle, width); };
    if (cut <= 0) return squeeze(caption);
    return squeeze(caption.left(cut).trimmed()) + '\n' + squeeze(caption.mid(cut).trimmed());
}

void ReadingHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QStyleOptionHeader sized = *option;
    sized.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    const int width = style()->subElementRect(QStyle::SE_HeaderLabel, &sized, this).width();
    // The style draws the captions of columns with a selected cell in bold: fit them in that font.
    QFont font = this->font();
    if (option->state & QStyle::State_On) font.setBold(true);
    option->text = FitCaption(option->text, QFontMetrics(font), width);
}

QSize ReadingHeader::sectionSizeFromContents(int logicalIndex) const {
    // Room for two lines on every column, so the header does not change height with the columns shown.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.setHeight(std::max(size.height(), size.height() + fontMetrics().lineSpacing()));
    return size;
}
