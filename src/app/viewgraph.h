#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "chart/line/LineChart.h"

class Host;
class Prompts;
class QLabel;
class QListWidget;
class QPainter;
class QPrinter;
class QPushButton;
class TAxisMinMaxFrm;

// Line profiles of survey values against the readings' midpoints, one series per frequency (or
// per frequency and component), with a check list to hide series.
class TViewGraphFrm : public QDialog {
    Q_OBJECT
public:
    explicit TViewGraphFrm(QWidget* owner = nullptr);
    ~TViewGraphFrm() override;

    QWidget* Panel1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* BitBtnPrint = nullptr;
    TLineChart* Chart1 = nullptr;
    QLabel* Label1 = nullptr;
    int Tag = 0;  // 1: round the left axis out to tens when shown

    // Appends a series and its check-list line, the line disabled and unchecked; returns its index.
    int AddSeries(const QString& title, const QColor& colour, Qt::PenStyle style = Qt::SolidLine);
    // Enables and checks line i.
    void EnableLine(int i);
    bool LineChecked(int i) const;
    bool LineEnabled(int i) const;

    // Outside services, replaceable in tests: failures of the axis dialog, the dialog's modal
    // loop, the print dialog (real dialogs over the window when null).
    Host* host = nullptr;
    std::function<int(TAxisMinMaxFrm&)> execAxisDialog;
    Prompts* prompts = nullptr;

    // The printed page: the chart with its legend whole under the plot, at the page's resolution.
    void PaintPage(QPainter& painter, const QRect& page) const;

public slots:
    void FormShow();
    void CheckListBox1ClickCheck();
    void BitBtnPrintClick();
    void Chart1ClickAxis(TLineChart::AxisId axis);
    void Chart1ClickSeries(int series, const QPoint& pos);
    void HideLabel();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Report(const std::string& text);
};
