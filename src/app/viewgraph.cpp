#include "app/viewgraph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "app/AxisMinMax.h"
#include "app/Printing.h"
#include "base/Exception.h"
#include "base/Host.h"
#include "base/NumberFormat.h"
#include "survey/GpsTrackFile.h"

TViewGraphFrm::TViewGraphFrm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("View");
    Panel1 = new QWidget(this);
    Panel1->setFixedWidth(81);
    CheckListBox1 = new QListWidget(Panel1);
    BitBtnPrint = new QPushButton(" Print ", Panel1);
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(CheckListBox1, 1);
    left->addWidget(BitBtnPrint);
    Chart1 = new TLineChart(this);
    Chart1->TitleVisible = false;
    Chart1->LegendVisible = true;
    Chart1->LegendMaxRows = 64;
    Chart1->BottomAxis().Title = " midle point ";
    Chart1->LeftAxis().Title = "Rho value";
    Chart1->LeftAxis().ValueFormat = "0.###";
    Label1 = new QLabel(Chart1);
    Label1->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(Chart1, 1);

    connect(CheckListBox1, &QListWidget::itemChanged, this, &TViewGraphFrm::CheckListBox1ClickCheck);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TViewGraphFrm::BitBtnPrintClick);
    connect(Chart1, &TLineChart::ClickAxis, this, &TViewGraphFrm::Chart1ClickAxis);
    connect(Chart1, &TLineChart::ClickSeries, this, &TViewGraphFrm::Chart1ClickSeries);
    connect(Chart1, &TLineChart::Zoomed, this, &TViewGraphFrm::HideLabel);
    connect(Chart1, &TLineChart::UndoZoomed, this, &TViewGraphFrm::HideLabel);
    connect(Chart1, &TLineChart::MouseDown, this, &TViewGraphFrm::HideLabel);
}

TViewGraphFrm::~TViewGraphFrm() = default;

int TViewGraphFrm::AddSeries(const QString& title, const QColor& colour, Qt::PenStyle style) {
    TChartSeries s;
    s.Title = title;
    s.Color = colour;
    s.LineStyle = style;
    s.Style = TChartSeries::FastLine;
    const int i = Chart1->AddSeries(s);
    QSignalBlocker block(CheckListBox1);
    auto* item = new QListWidgetItem(title, CheckListBox1);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    // 81 pixels, or what the longest line needs with its check box ("Hz 14080").
    const int needed = CheckListBox1->sizeHintForColumn(0) + 2 * CheckListBox1->frameWidth() +
                       CheckListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    Panel1->setFixedWidth(std::max({81, Panel1->width(), needed}));
    return i;
}

void TViewGraphFrm::EnableLine(int i) {
    QSignalBlocker block(CheckListBox1);
    QListWidgetItem* item = CheckListBox1->item(i);
    item->setFlags(item->flags() | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Checked);
}

bool TViewGraphFrm::LineChecked(int i) const { return CheckListBox1->item(i)->checkState() == Qt::Checked; }
bool TViewGraphFrm::LineEnabled(int i) const { return CheckListBox1->item(i)->flags() & Qt::ItemIsEnabled; }

void TViewGraphFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TViewGraphFrm::FormShow() {
    Chart1->PrintResolution = -30;
    for (int i = 0; i < Chart1->SeriesCount() && i < CheckListBox1->count(); ++i)
        Chart1->Series(i).Active = LineChecked(i);
    TChartAxis& axis = Chart1->LeftAxis();
    axis.Automatic = true;
    Chart1->ComputeAxes();
    const float max = static_cast<float>(axis.Maximum()), min = static_cast<float>(axis.Minimum());
    if (!std::isfinite(max) || !std::isfinite(min)) return;
    if (Tag != 0) {
        axis.SetMinMax(std::ceil(min * 0.1) * 10 - 10, std::floor(max * 0.1) * 10 + 10);
    } else if (min == max) {
        // A margin on the magnitude, so that a negative value still gets its maximum above it.
        const double v = max, m = 0.001 * std::fabs(v);
        axis.SetMinMax(v - m, v + m);
    }
    Chart1->update();
}

void TViewGraphFrm::CheckListBox1ClickCheck() {
    for (int i = 0; i < Chart1->SeriesCount() && i < CheckListBox1->count(); ++i)
        Chart1->Series(i).Active = LineChecked(i);
    Chart1->update();
}

void TViewGraphFrm::Chart1ClickSeries(int series, const QPoint& pos) {
    Label1->move(pos);
    Label1->setText(Chart1->Series(series).Title);
    Label1->adjustSize();
    Label1->show();
    Label1->raise();
}

void TViewGraphFrm::HideLabel() { Label1->hide(); }

void TViewGraphFrm::Report(const std::string& text) {
    if (host)
        host->MessageBox(text, "Zelmo", MsgButtons::Ok, MsgIcon::Error);
    else
        QMessageBox::critical(this, "Zelmo", QString::fromStdString(text));
}

void TViewGraphFrm::Chart1ClickAxis(TLineChart::AxisId id) {
    TChartAxis& axis = Chart1->Axis(id);
    const float max = static_cast<float>(axis.Maximum()), min = static_cast<float>(axis.Minimum());
    TAxisMinMaxFrm dialog(this);
    dialog.MinValue->setText(QString::fromStdString(StrPrintf("%.1f", static_cast<double>(min))));
    dialog.MaxValue->setText(QString::fromStdString(StrPrintf("%.1f", static_cast<double>(max))));
    dialog.setWindowTitle(axis.Title);
    const int result = execAxisDialog ? execAxisDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    try {
        const double newMin = gps::StrToFloat(dialog.MinValue->text().toStdString());
        const double newMax = gps::StrToFloat(dialog.MaxValue->text().toStdString());
        if (newMax < newMin) throw Exception("Axis Maximum Value must be >= Minimum");
        // Both at once: a new range below the old minimum is as valid as one above it.
        axis.SetMinMax(newMin, newMax);
    } catch (const Exception& e) {
        Report(e.Message());
    }
    Chart1->update();
}

void TViewGraphFrm::BitBtnPrintClick() {
    PrintWithDialog(prompts, this, "The profile", [this](QPrinter& printer) {
        QPainter p;
        if (!p.begin(&printer)) return false;
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        PaintPage(p, QRect(0, 0, page.width() - 1, page.height() - 1));
        return p.end();
    });
}

void TViewGraphFrm::PaintPage(QPainter& p, const QRect& page) const { Chart1->DrawPage(p, page); }
