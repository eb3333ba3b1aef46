#include "calibrate/forms/ElidedLabel.h"

namespace calib {

namespace {
// The width a line of text takes as a label draws it (its ink may reach past its advance).
int DrawnWidth(const QFontMetrics& fm, const QString& text) {
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text).width();
}
}  // namespace

void ElidedLabel::SetFullText(const QString& text) {
    full_ = text;
    updateGeometry();
    Fit();
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return {DrawnWidth(fontMetrics(), full_) + m.left() + m.right() + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void ElidedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    Fit();
}

void ElidedLabel::Fit() {
    // Until it is laid out, a hidden panel has no width of its own to fit.
    const int room = contentsRect().width() - 2 * margin();
    const bool narrow = isVisible() && DrawnWidth(fontMetrics(), full_) > room;
    QString shown = full_;
    for (int width = room; narrow && width > 0 && DrawnWidth(fontMetrics(), shown) > room; --width)
        shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, width);
    setText(shown);
    if (narrow) {
        elidedTip_ = full_;
        setToolTip(full_);
    } else if (!elidedTip_.isEmpty() && toolTip() == elidedTip_) {
        elidedTip_.clear();
        setToolTip(QString());
    }
}

}  // namespace calib
