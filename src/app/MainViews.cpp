// The view windows of the main window: profiles, the sounding window, the GPS track.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <cmath>
#include <exception>
#include <memory>

#include "app/Main.h"
#include "app/ViewIp.h"
#include "app/ViewLatLong.h"
#include "app/viewgraph.h"
#include "survey/Columns.h"

namespace {
// The columns whose values are plotted against row numbers rather than midpoints.
bool ByRowNumber(int id) { return id >= 30 && id <= 35; }

QColor Bgr(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
}  // namespace

void TMainFrm::ConnectViews() {
    connect(TabMesureCLstView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainFrm::TabMesureCLstViewColumnClick);
    // The list keeps one model for its life, so this selection model lasts too.
    connect(TabMesureCLstView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (!selected.isEmpty() && !selected.indexes().isEmpty())
                    TabMesureCLstViewSelectItem(selected.indexes().last().row(), true);
                else if (!deselected.isEmpty() && !deselected.indexes().isEmpty())
                    TabMesureCLstViewSelectItem(deselected.indexes().last().row(), false);
            });
}

void TMainFrm::TabMesureCLstViewColumnClick(int column) {
    if (column <= 0) return;
    // The column's id: the column-th visible entry of the column table.
    int id = -1;
    for (int k = 0, shown = 0; k < kTabColumnSize; ++k) {
        if (!TabColumn_[static_cast<size_t>(k)]) continue;
        if (++shown == column) {
            id = k;
            break;
        }
    }
    if (id < 0 || (id < kColumnCount && !ColumnClickable(id))) return;
    BusyCursor busy(*this);
    if (!DataLoaded()) return;
    try {
        auto w = std::make_unique<TViewGraphFrm>(this);
        w->setGeometry(geometry());
        w->Chart1->LeftAxis().Title = ListModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        bool worthShowing = false;
        TCorvex& store = *SurveyData;
        const int n = std::min(store.Count(), DataItems.Count());
        for (int i = 0; i < n; ++i) {
            const int k = store.FrequencyIndexOf(i);
            // A reading of unknown frequency has no series to go to.
            if (!DataItems.Kept(i) || k < 0) continue;
            while (w->Chart1->SeriesCount() <= k) {
                const int s = w->Chart1->SeriesCount();
                w->AddSeries(QString::number(store.FrequencyOfIndex(s)), TLineChart::SeriesColor(s), TLineChart::SeriesLineStyle(s));
            }
            w->EnableLine(k);
            const float v = id < kColumnCount ? ColumnValue(*store.Measures[static_cast<size_t>(i)], id) : 999999.0f;
            if (std::fabs(v) < kColumnPlotLimit) worthShowing = true;
            if (ByRowNumber(id)) {
                w->Chart1->Series(k).AddXY(i, v);
                w->Chart1->BottomAxis().Title = "#";
            } else {
                w->Chart1->Series(k).AddXY(store.GetMidPoint(i), v);
            }
        }
        if (!worthShowing) return;
        w->Chart1->Changed();
        if (execProfile)
            execProfile(*w);
        else
            w->exec();
    } catch (const std::exception&) {
        // The profile is only a view: a failure closes it without a word.
    }
}

void TMainFrm::InPhaseProfileClick(int tag) {
    BusyCursor busy(*this);
    if (!DataLoaded()) return;
    try {
        auto w = std::make_unique<TViewGraphFrm>(this);
        w->setGeometry(geometry());
        w->Chart1->LeftAxis().Title = tag == 0 ? " In phase profile" : "Out of phase profile";
        TCorvex& store = *SurveyData;
        const int n = std::min(store.Count(), DataItems.Count());
        for (int i = 0; i < n; ++i) {
            const int k = store.FrequencyIndexOf(i);
            if (!DataItems.Kept(i) || k < 0) continue;
            while (w->Chart1->SeriesCount() <= 3 * k) {
                const QString f = QString::number(store.FrequencyOfIndex(w->Chart1->SeriesCount() / 3));
                w->AddSeries("Hz " + f, Bgr(255));
                w->AddSeries("Hx " + f, Bgr(0xFF0000));
                // Green dark enough to read on the white chart.
                w->AddSeries("Hy " + f, Bgr(0x008000));
            }
            const TMeasure& m = *store.Measures[static_cast<size_t>(i)];
            const float mid = store.GetMidPoint(i);
            const float v[3] = {tag == 0 ? m.HzIp : m.HzOp, tag == 0 ? m.HxIp : m.HxOp, tag == 0 ? m.HyIp : m.HyOp};
            for (int c = 0; c < 3; ++c) {
                w->EnableLine(3 * k + c);
                w->Chart1->Series(3 * k + c).AddXY(mid, v[c]);
            }
        }
        w->Tag = 1;
        w->Chart1->Title = QString::fromStdString(LastFile);
        w->Chart1->TitleVisible = true;
        w->Chart1->Changed();
        if (execProfile)
            execProfile(*w);
        else
            w->exec();
    } catch (const std::exception&) {
    }
}

void TMainFrm::ViewIPwindows1Click() {
    if (!ViewIpFrm) ViewIpFrm = new TViewIpFrm(this);
    ViewIpFrm->ShowWindow();
}

void TMainFrm::TabMesureCLstViewSelectItem(int row, bool selected) {
    if (!ViewIpFrm || !ViewIpFrm->isVisible()) return;
    const QString caption = ListModel->data(ListModel->index(row, 0), Qt::DisplayRole).toString();
    ViewIpFrm->SelectItem(DataLoaded() ? SurveyData.get() : nullptr, DataItems, caption, selected);
}

void TMainFrm::ViewLatLong1Click() {
    if (!DataLoaded()) return;
    if (!ViewLatLongFrm) ViewLatLongFrm = new TViewLatLongFrm(this);
    try {
        ViewLatLongFrm->setGeometry(geometry());
        ViewLatLongFrm->Fill(*SurveyData, DataItems);
        ViewLatLongFrm->show();
        ViewLatLongFrm->raise();
    } catch (const std::exception&) {
    }
}
