#include "calibrate/forms/TwoLineTabs.h"

#include <QStyleOptionTab>

namespace calib {

QString TwoLineTabBar::Wrapped(const QString& caption) {
    QString best = caption;
    qsizetype bestLonger = caption.size();
    for (qsizetype i = caption.indexOf(' '); i >= 0; i = caption.indexOf(' ', i + 1)) {
        const qsizetype longer = std::max(i, caption.size() - i - 1);
        if (longer < bestLonger) {
            bestLonger = longer;
            best = caption.left(i) + '\n' + caption.mid(i + 1);
        }
    }
    return best;
}

void TwoLineTabBar::SetTwoLines(bool on) {
    if (on == twoLines_) return;
    twoLines_ = on;
    // A caption set again lays the bar out anew.
    for (int i = 0; i < count(); ++i) setTabText(i, tabText(i));
}

QSize TwoLineTabBar::tabSizeHint(int index) const {
    QSize hint = QTabBar::tabSizeHint(index);
    if (!twoLines_) return hint;
    const QString caption = tabText(index);
    const QSize one = fontMetrics().size(Qt::TextShowMnemonic, caption);
    const QSize two = fontMetrics().size(Qt::TextShowMnemonic, Wrapped(caption));
    return hint + QSize(two.width() - one.width(), two.height() - one.height());
}

void TwoLineTabBar::initStyleOption(QStyleOptionTab* option, int tabIndex) const {
    QTabBar::initStyleOption(option, tabIndex);
    if (twoLines_) option->text = Wrapped(option->text);
}

TwoLineTabWidget::TwoLineTabWidget(QWidget* parent) : QTabWidget(parent), bar_(new TwoLineTabBar(this)) {
    setTabBar(bar_);
}

}  // namespace calib
