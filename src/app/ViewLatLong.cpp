#include "app/ViewLatLong.h"

#include <QVBoxLayout>
#include <algorithm>

#include "chart/line/LineChart.h"
#include "survey/Corvex.h"

TViewLatLongFrm::TViewLatLongFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("View Latitude Longitude");
    resize(1088, 750);
    Chart1 = new TLineChart(this);
    Chart1->BackColor = Qt::white;
    Chart1->TitleVisible = false;
    Chart1->LegendVisible = false;
    Chart1->BottomAxis().Title = "Longitude";
    Chart1->LeftAxis().Title = "Latitude";
    Chart1->BottomAxis().ValueFormat = "#,##0.####";
    Chart1->LeftAxis().ValueFormat = "#,##0.####";
    // No point on the frame, where its marker would be cut in half.
    Chart1->BottomAxis().Margin = 0.03;
    Chart1->LeftAxis().Margin = 0.03;
    TChartSeries s;
    s.Title = "Series1";
    s.Style = TChartSeries::PointSeries;
    s.PointerStyle = TChartSeries::Circle;
    s.PointerSize = 1;
    s.Color = Qt::red;
    Chart1->AddSeries(s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Chart1);
}

void TViewLatLongFrm::Fill(const TCorvex& store, const RowList& rows) {
    TChartSeries& s = Chart1->Series(0);
    s.Clear();
    store.ForEachKept(rows, [&](int i) {
        const TMeasure& m = *store.Measures[static_cast<size_t>(i)];
        if (m.Latitude == 0 && m.Longitude == 0) return;
        s.AddXY(m.Longitude, m.Latitude);
    });
    // X values kept in ascending order.
    std::stable_sort(s.Points.begin(), s.Points.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    Chart1->Changed();
}
