#include "app/ViewIp.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "app/Printing.h"
#include "base/Colour.h"
#include "chart/line/LineChart.h"
#include "chart/line/WrappedText.h"
#include "platform/Prompts.h"
#include "survey/Corvex.h"

TLineChart* TViewIpFrm::FrequencyChart(const char* title) {
    auto* c = new TLineChart(this);
    c->Title = title;
    c->LegendVisible = false;
    c->PrintResolution = -30;
    TChartAxis& b = c->BottomAxis();
    b.Title = "Frequency";
    b.Logarithmic = true;
    b.MinorTickCount = 10;
    b.SetMinMax(100, 100000);
    c->LeftAxis().Title = "Ip";
    c->LeftAxis().TitleColor = QColor(0, 128, 128);
    c->LeftAxis().SetMinMax(-1000, 1000);
    c->RightAxis().Visible = true;
    c->RightAxis().Title = "Op";
    c->RightAxis().TitleColor = QColor(0, 0, 128);
    c->RightAxis().SetMinMax(-1000, 1000);
    for (TChartAxis* a : {&c->LeftAxis(), &c->RightAxis()}) a->ValueFormat = "#,##0.##";
    TChartSeries ip;
    ip.Title = "Ip";
    ip.Style = TChartSeries::Line;
    ip.Color = QColor(0, 128, 128);
    ip.PointerStyle = TChartSeries::Cross;
    c->AddSeries(ip);
    TChartSeries op;
    op.Title = "Op";
    op.Style = TChartSeries::Line;
    op.Color = FromBgr<QColor>(8404992);
    op.PointerStyle = TChartSeries::Rectangle;
    c->AddSeries(op);
    return c;
}

TViewIpFrm::TViewIpFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("View Ip");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(769, 850);
    Chartz = FrequencyChart("Hz");
    Chart1 = new TLineChart(this);
    Chart1->Title = "HZ Ip/OP";
    Chart1->LegendVisible = false;
    Chart1->PrintResolution = -30;
    // The points are (HzIp, HzOp): the titles follow the data.
    Chart1->BottomAxis().Title = "IP";
    Chart1->LeftAxis().Title = "OP";
    Chart1->BottomAxis().TitleColor = Qt::red;
    Chart1->LeftAxis().TitleColor = Qt::red;
    Chart1->BottomAxis().Increment = 10;
    Chart1->LeftAxis().Increment = 10;
    TChartSeries h;
    h.Style = TChartSeries::HorizLine;
    h.Color = Qt::red;
    Chart1->AddSeries(h);
    Chartx = FrequencyChart("Hx");
    Charty = FrequencyChart("Hy");
    Button1 = new QPushButton("Print", this);
    CheckBox1 = new QCheckBox("Always on top", this);
    CheckBox1->setChecked(true);
    connect(CheckBox1, &QCheckBox::clicked, this, &TViewIpFrm::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TViewIpFrm::Button1Click);
}

TViewIpFrm::~TViewIpFrm() = default;

void TViewIpFrm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // "Always on top" and "Print" have a row of their own above the charts: over the first chart
    // they covered the top labels of its axes.
    const QSize box = CheckBox1->sizeHint(), button = Button1->sizeHint();
    const int row = std::max(box.height(), button.height()) + 4;
    CheckBox1->setGeometry(4, (row - box.height()) / 2, box.width(), box.height());
    Button1->setGeometry(width() - button.width() - 4, (row - button.height()) / 2, button.width(), button.height());
    const int w = width(), h = (height() - row) / 4;
    int y = row;
    for (TLineChart* c : {Chartz, Chart1, Chartx, Charty}) {
        c->setGeometry(0, y, w, h);
        y += h;
    }
}

void TViewIpFrm::CheckBox1Click() {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, CheckBox1->isChecked());
    if (visible) show();
}

void TViewIpFrm::ShowWindow() {
    move(0, 0);
    show();
    setWindowTitle("SELECT ONE #");
}

void TViewIpFrm::SoundingRun(TCorvex& store, int sel, int& start, int& count) {
    const int size = store.Measures[static_cast<size_t>(sel)]->SoundingSize;
    const int f0 = store.FrequencyIndexOf(sel);
    start = sel;
    while (start > 0 && start > sel - f0 && store.FrequencyIndexOf(start - 1) < store.FrequencyIndexOf(start)) --start;
    const int n = store.Count();
    count = 1;
    // 64-bit bounds: a sounding size read from a file may be anything.
    for (long long j = start;
         j < static_cast<long long>(start) + size - 1 && j + 1 < n &&
         store.FrequencyIndexOf(static_cast<int>(j)) < store.FrequencyIndexOf(static_cast<int>(j + 1));
         ++j)
        ++count;
}

void TViewIpFrm::SelectItem(TCorvex* store, const RowList& rows, const QString& itemCaption, bool selected) {
    if (!isVisible()) return;
    if (!store || !selected) {
        setWindowTitle("SELECT ONE #");
        return;
    }
    bool ok = false;
    int sel = itemCaption.toInt(&ok);
    sel = (ok ? sel : 0) - 1;
    if (sel < 0 || sel >= store->Count()) return;
    setWindowTitle("Sounding #" + itemCaption);
    shownSounding_ = windowTitle();
    shownFile_ = SourceFile;
    for (TLineChart* c : {Chartz, Chartx, Charty, Chart1})
        for (int s = 0; s < c->SeriesCount(); ++s) c->Series(s).Clear();

    int start = 0, count = 0;
    SoundingRun(*store, sel, start, count);
    float gmax = -1000, gmin = 1000, zmax = -1000, zmin = 1000;
    for (int i = start; i < start + count; ++i) {
        if (i >= rows.Count() || !rows.Kept(i)) continue;
        const TMeasure& m = *store->Measures[static_cast<size_t>(i)];
        // A value that is no number from a damaged file cannot bound an axis.
        for (int k = 0; k < 6; ++k) {
            if (!std::isfinite(m.Percent(k))) continue;
            gmax = std::max(gmax, m.Percent(k));
            gmin = std::min(gmin, m.Percent(k));
        }
        for (float v : {m.HzIp, m.HzOp}) {
            if (!std::isfinite(v)) continue;
            zmax = std::max(zmax, v);
            zmin = std::min(zmin, v);
        }
        const double f = m.Hz.Frequency;
        Chartz->Series(0).AddXY(f, m.HzIp);
        Chartz->Series(1).AddXY(f, m.HzOp);
        Chartx->Series(0).AddXY(f, m.HxIp);
        Chartx->Series(1).AddXY(f, m.HxOp);
        Charty->Series(0).AddXY(f, m.HyIp);
        Charty->Series(1).AddXY(f, m.HyOp);
        Chart1->Series(0).AddXY(m.HzIp, m.HzOp);
    }
    for (TLineChart* c : {Chartz, Chartx, Charty}) {
        c->LeftAxis().SetMinMax(gmin - 10, gmax + 10);
        c->RightAxis().SetMinMax(gmin - 10, gmax + 10);
        c->BottomAxis().SetMinMax(100, 100000);
        c->update();
    }
    if (std::fabs(zmin) >= zmax)
        zmax = -zmin;
    else
        zmin = -zmax;
    Chart1->LeftAxis().SetMinMax(zmin - 10, zmax + 10);
    Chart1->BottomAxis().SetMinMax(zmin - 10, zmax + 10);
    Chart1->update();
}

void TViewIpFrm::PaintPage(QPainter& p, const QRect& page) const {
    if (shownSounding_.isEmpty()) return;
    p.save();
    // A page taken away from the screen says what it shows.
    QFont font = p.font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.3);
    p.setFont(font);
    const QFontMetrics fm = p.fontMetrics();
    const QString heading = shownFile_.isEmpty() ? shownSounding_ : shownSounding_ + "\n" + shownFile_;
    p.setPen(Qt::black);
    const int headed = DrawWrapped(p, page, Qt::AlignLeft, heading);
    p.restore();
    // The charts below, in the window's order: stacked on an upright page, two by two on a wide one.
    const int top = page.top() + headed + fm.lineSpacing() / 2;
    const QRect rest(page.left(), top, page.width(), page.bottom() + 1 - top);
    const TLineChart* const charts[] = {Chartz, Chart1, Chartx, Charty};
    const bool wide = rest.width() > rest.height();
    const int cols = wide ? 2 : 1, rows = wide ? 2 : 4;
    // Side by side, the axis titles of neighbours keep some room between them.
    const int gutter = wide ? 2 * fm.lineSpacing() : 0;
    const int w = (rest.width() - gutter * (cols - 1)) / cols, h = rest.height() / rows;
    for (int i = 0; i < 4; ++i) {
        const int col = i % cols, row = i / cols;
        charts[i]->Draw(p, QRect(rest.left() + col * (w + gutter), rest.top() + row * h, w, h));
    }
}

void TViewIpFrm::Button1Click() {
    if (shownSounding_.isEmpty()) {
        QtPrompts own(this);
        Prompts& dialogs = prompts ? *prompts : own;
        const DialogsOver over(dialogs, this);
        dialogs.MessageBox("No sounding is chosen: select a reading in the list, then print.", "Print", MsgButtons::Ok,
                           MsgIcon::Information);
        return;
    }
    PrintWithDialog(prompts, this, "The sounding", [this](QPrinter& printer) {
        QPainter p;
        if (!p.begin(&printer)) return false;
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        PaintPage(p, QRect(0, 0, page.width() - 1, page.height() - 1));
        return p.end();
    });
}
