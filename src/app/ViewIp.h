#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class Prompts;
class QCheckBox;
class QPainter;
class QPrinter;
class QPushButton;
class QRect;
class RowList;
class TCorvex;
class TLineChart;

// One sounding: the in-phase and out-of-phase percentages of the readings of one station over the
// frequencies, redrawn for each row selected in the main window's list. Created at start-up.
class TViewIpFrm : public QDialog {
    Q_OBJECT
public:
    explicit TViewIpFrm(QWidget* parent = nullptr);
    ~TViewIpFrm() override;

    TLineChart *Chartz = nullptr, *Chart1 = nullptr, *Chartx = nullptr, *Charty = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // The print dialog; real dialogs over the window when null.
    Prompts* prompts = nullptr;
    // The survey file the list's readings come from, set by the main window; a printed page
    // names it with the sounding shown.
    QString SourceFile;

    // Shows the window at the top-left corner of the screen, not modal.
    void ShowWindow();
    // The list's selection event: store is null without a survey; itemCaption is the row's "#"
    // text ("1" to "n").
    void SelectItem(TCorvex* store, const RowList& rows, const QString& itemCaption, bool selected);
    // The run of readings, first and count, that forms the sounding holding reading sel.
    static void SoundingRun(TCorvex& store, int sel, int& start, int& count);
    // What the charts show: "Sounding #n" and its file; empty before a sounding is drawn.
    QString ShownSounding() const { return shownSounding_; }
    // The printed page: the sounding and its file above the four charts, at the page's
    // resolution; nothing when no sounding is shown.
    void PaintPage(QPainter& painter, const QRect& page) const;

public slots:
    void CheckBox1Click();
    void Button1Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TLineChart* FrequencyChart(const char* title);
    QString shownSounding_, shownFile_;
};
