// The view windows of the main window: profiles, the sounding window, the GPS track.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <cmath>
#include <exception>
#include <memory>

#include "app/Main.h"
#include "app/RhoGraph.h"
#include "app/ViewIp.h"
#include "app/ViewLatLong.h"
#include "app/viewgraph.h"
#include "base/Colour.h"
#include "survey/Columns.h"

namespace {
// The columns whose values are plotted against row numbers rather than midpoints.
bool ByRowNumber(int id) { return id >= 30 && id <= 35; }

// Both profile commands: a window over the main window, a point for each kept reading of a known
// frequency (a reading of unknown frequency has no series to go to), then shown modally when
// finish says it is worth it. A profile is only a view: a failure closes it without a word.
template <class Add, class Finish>
void ShowProfile(TMainFrm& f, const QString& leftTitle, Add add, Finish finish) {
    try {
        auto w = std::make_unique<TViewGraphFrm>(&f);
        w->prompts = &f.Dialogs();
        w->setGeometry(f.geometry());
        w->Chart1->LeftAxis().Title = leftTitle;
        TCorvex& store = *f.SurveyData;
        const int n = std::min(store.Count(), f.DataItems.Count());
        for (int i = 0; i < n; ++i) {
            const int k = store.FrequencyIndexOf(i);
            if (f.DataItems.Kept(i) && k >= 0) add(*w, store, i, k);
        }
        if (!finish(*w)) return;
        w->Chart1->Changed();
        if (f.execProfile)
            f.execProfile(*w);
        else
            w->exec();
    } catch (const std::exception&) {}
}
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
    bool worthShowing = false;
    ShowProfile(
        *this, ListModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
        [&](TViewGraphFrm& w, TCorvex& store, int i, int k) {
            while (w.Chart1->SeriesCount() <= k) {
                const int s = w.Chart1->SeriesCount();
                w.AddSeries(QString::number(store.FrequencyOfIndex(s)), TLineChart::SeriesColor(s),
                            TLineChart::SeriesLineStyle(s));
            }
            w.EnableLine(k);
            const float v = id < kColumnCount ? ColumnValue(*store.Measures[static_cast<size_t>(i)], id) : 999999.0f;
            if (std::fabs(v) < kColumnPlotLimit) worthShowing = true;
            if (ByRowNumber(id)) {
                w.Chart1->Series(k).AddXY(i, v);
                w.Chart1->BottomAxis().Title = "#";
            } else {
                w.Chart1->Series(k).AddXY(store.GetMidPoint(i), v);
            }
        },
        [&](TViewGraphFrm&) { return worthShowing; });
}

void TMainFrm::InPhaseProfileClick(int tag) {
    BusyCursor busy(*this);
    if (!DataLoaded()) return;
    ShowProfile(
        *this, tag == 0 ? " In phase profile" : "Out of phase profile",
        [&](TViewGraphFrm& w, TCorvex& store, int i, int k) {
            while (w.Chart1->SeriesCount() <= 3 * k) {
                const QString f = QString::number(store.FrequencyOfIndex(w.Chart1->SeriesCount() / 3));
                w.AddSeries("Hz " + f, FromBgr<QColor>(255));
                w.AddSeries("Hx " + f, FromBgr<QColor>(0xFF0000));
                // Green dark enough to read on the white chart.
                w.AddSeries("Hy " + f, FromBgr<QColor>(0x008000));
            }
            const TMeasure& m = *store.Measures[static_cast<size_t>(i)];
            const float mid = store.GetMidPoint(i);
            const float v[3] = {tag == 0 ? m.HzIp : m.HzOp, tag == 0 ? m.HxIp : m.HxOp, tag == 0 ? m.HyIp : m.HyOp};
            for (int c = 0; c < 3; ++c) {
                w.EnableLine(3 * k + c);
                w.Chart1->Series(3 * k + c).AddXY(mid, v[c]);
            }
        },
        [&](TViewGraphFrm& w) {
            w.Tag = 1;
            w.Chart1->Title = QString::fromStdString(LastFile);
            w.Chart1->TitleVisible = true;
            return true;
        });
}

void TMainFrm::SetViewWindows(TViewIpFrm* ip, TViewLatLongFrm* latLong) {
    ViewIpFrm = ip;
    ViewLatLongFrm = latLong;
    if (ViewIpFrm) ViewIpFrm->prompts = files_;
}

void TMainFrm::SetSectionWindow(TPEGraphFrm* window) {
    PEGraphFrm = window;
    if (PEGraphFrm) PEGraphFrm->prompts = files_;
}

void TMainFrm::ViewIPwindows1Click() {
    if (!ViewIpFrm) SetViewWindows(new TViewIpFrm(this), ViewLatLongFrm);
    ViewIpFrm->ShowWindow();
}

void TMainFrm::TabMesureCLstViewSelectItem(int row, bool selected) {
    if (!ViewIpFrm || !ViewIpFrm->isVisible()) return;
    const QString caption = ListModel->data(ListModel->index(row, 0), Qt::DisplayRole).toString();
    ViewIpFrm->SourceFile = DataLoaded() ? QString::fromStdString(LastFile) : QString();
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
    } catch (const std::exception&) {}
}
