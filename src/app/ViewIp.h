#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class Prompts;
class QCheckBox;
class QPrinter;
class QPushButton;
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

    // Shows the window at the top-left corner of the screen, not modal.
    void ShowWindow();
    // The list's selection event: store is null without a survey; itemCaption is the row's "#"
    // text ("1" to "n").
    void SelectItem(TCorvex* store, const RowList& rows, const QString& itemCaption, bool selected);
    // The run of readings, first and count, that forms the sounding holding reading sel.
    static void SoundingRun(TCorvex& store, int sel, int& start, int& count);

public slots:
    void CheckBox1Click();
    void Button1Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TLineChart* FrequencyChart(const char* title);
};
