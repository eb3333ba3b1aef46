#pragma once
#include <QTabBar>
#include <QTabWidget>

namespace calib {

// A tab bar whose captions of several words can be drawn on two lines, so that more tabs fit its
// width without scroll arrows. The captions themselves stay as they are (tabText).
class TwoLineTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    void SetTwoLines(bool on);
    bool TwoLines() const { return twoLines_; }
    // The caption as drawn: broken at the space that makes its longer line the shortest.
    static QString Wrapped(const QString& caption);

protected:
    QSize tabSizeHint(int index) const override;
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override;

private:
    bool twoLines_ = false;
};

// A page control over a TwoLineTabBar.
class TwoLineTabWidget : public QTabWidget {
public:
    explicit TwoLineTabWidget(QWidget* parent = nullptr);
    TwoLineTabBar* Bar() const { return bar_; }

private:
    TwoLineTabBar* bar_;
};

}  // namespace calib
