#pragma once
#include <QLabel>

namespace calib {

// A status panel whose text, when wider than the panel can be, is shortened in its middle: its start
// and its end (a wait's time left) stay in sight, and the whole text is its tool tip then. It asks
// the status bar for the whole text's width.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Fit();
    QString full_;
    QString elidedTip_;  // the tool tip this label set, not one its owner gave it
};

}  // namespace calib
