#include "chart/line/LineChart.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "chart/ScreenPixel.h"
#include "chart/line/WrappedText.h"

void TChartAxis::SetMaximum(double v) {
    if (!std::isfinite(v)) throw Exception("Invalid axis value");
    if (v < min_) throw Exception("Axis Maximum Value must be >= Minimum");
    Automatic = false;
    max_ = v;
}

void TChartAxis::SetMinimum(double v) {
    if (!std::isfinite(v)) throw Exception("Invalid axis value");
    if (v > max_) throw Exception("Axis Minimum Value must be <= Maximum");
    Automatic = false;
    min_ = v;
}

void TChartAxis::SetMinMax(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) throw Exception("Invalid axis value");
    Automatic = false;
    min_ = std::min(min, max);
    max_ = std::max(min, max);
}

TLineChart::TLineChart(QWidget* parent) : QWidget(parent) {
    axes_[Right].Visible = false;
    axes_[Top].Visible = false;
    setMouseTracking(false);
    setMinimumSize(120, 80);
}

int TLineChart::AddSeries(const TChartSeries& s) {
    series_.push_back(std::make_unique<TChartSeries>(s));
    return SeriesCount() - 1;
}

void TLineChart::DeleteAllSeries() {
    series_.clear();
    Changed();
}

namespace {
// Ten colours of at least 3:1 contrast on white, far apart from each other; Qt's blue first, the
// colour of a chart's first line.
const QColor kPalette[] = {QColor(0x00, 0x00, 0xff), QColor(0xd6, 0x27, 0x28), QColor(0x00, 0x80, 0x00),
                           QColor(0xd9, 0x5f, 0x02), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xc2, 0x18, 0x8b), QColor(0x00, 0x8b, 0x8b), QColor(0x80, 0x80, 0x00),
                           QColor(0x00, 0x00, 0x00)};
const Qt::PenStyle kLineStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
constexpr int kTick = 3, kGap = 5;
}  // namespace

int TLineChart::PaletteSize() { return static_cast<int>(std::size(kPalette)); }

QColor TLineChart::SeriesColor(int i) { return kPalette[static_cast<size_t>(std::max(i, 0) % PaletteSize())]; }

Qt::PenStyle TLineChart::SeriesLineStyle(int i) {
    return kLineStyles[static_cast<size_t>(std::max(i, 0) / PaletteSize()) % std::size(kLineStyles)];
}

void TLineChart::ComputeAxes() {
    for (int id = 0; id < 4; ++id) {
        TChartAxis& a = axes_[id];
        if (!a.Automatic) continue;
        const bool horizontal = id == Bottom || id == Top;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const auto& s : series_) {
            if (!s->Active) continue;
            if (!horizontal && (id == Right) != s->OnRightAxis) continue;
            for (const QPointF& p : s->Points) {
                // A point that cannot be drawn does not widen the range either.
                if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
                const double v = horizontal ? p.x() : p.y();
                if (a.Logarithmic && v <= 0) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (lo > hi) lo = hi = 0;
        if (a.Margin > 0 && !a.Logarithmic) {
            const double pad = hi > lo ? (hi - lo) * a.Margin : std::max(std::fabs(hi), 1.0) * a.Margin * 0.01;
            lo -= pad;
            hi += pad;
        }
        a.min_ = lo;
        a.max_ = hi;
    }
}

void TLineChart::Changed() {
    ComputeAxes();
    update();
}

QString TLineChart::TickLabel(const TChartAxis& a, double v) const {
    return QString::fromStdString(FormatFloat(a.ValueFormat.toStdString(), v));
}

int TLineChart::WidestTickLabel(const TChartAxis& a, const QFontMetrics& fm) const {
    int widest = 0;
    for (double v : Ticks(a)) widest = std::max(widest, fm.horizontalAdvance(TickLabel(a, v)));
    return widest;
}

TLineChart::Sizes TLineChart::SizesOf(const QPainter& p) {
    Sizes z;
    z.Unit = DevicePixelsPerScreenPixel(p.device());
    z.Tick = static_cast<int>(std::lround(kTick * z.Unit));
    z.Gap = static_cast<int>(std::lround(kGap * z.Unit));
    return z;
}

int TLineChart::LegendWidth(const QFontMetrics& fm, const Sizes& z) const {
    if (!LegendVisible || series_.empty()) return 0;
    int widest = 0;
    for (const auto& s : series_)
        if (s->Active) widest = std::max(widest, fm.horizontalAdvance(s->Title));
    return static_cast<int>(std::lround((10 + 20 + 6 + 8) * z.Unit)) +
           std::min(widest, static_cast<int>(std::lround(200 * z.Unit)));
}

std::vector<TLineChart::LegendEntry> TLineChart::LegendBlock(const QFontMetrics& fm, const Sizes& z,
                                                             const QRect& area) const {
    std::vector<LegendEntry> entries;
    if (!LegendVisible) return entries;
    int widest = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        if (!series_[static_cast<size_t>(i)]->Active) continue;
        entries.push_back({i, series_[static_cast<size_t>(i)]->Title, {}, {}});
        widest = std::max(widest, fm.horizontalAdvance(entries.back().Text));
    }
    if (entries.empty()) return entries;
    const auto u = [&](double v) { return static_cast<int>(std::lround(v * z.Unit)); };
    const int sample = u(20), between = u(6), apart = u(14), margin = u(6);
    const int step = std::max(fm.height(), u(12)) + u(2);
    const int width = area.width() - 2 * margin;
    const int n = static_cast<int>(entries.size());
    int cols = std::clamp(width / std::max(1, sample + between + widest + apart), 1, n);
    // Colours that come round in a cycle (one per component of each frequency) keep a column
    // each: as many whole cycles to a row as fit.
    for (int period = 2; period <= cols && period < n; ++period) {
        bool cycle = true;
        for (int k = period; k < n && cycle; ++k)
            cycle = series_[static_cast<size_t>(entries[static_cast<size_t>(k)].Series)]->Color ==
                    series_[static_cast<size_t>(entries[static_cast<size_t>(k - period)].Series)]->Color;
        if (!cycle) continue;
        cols -= cols % period;
        break;
    }
    const int rows = (n + cols - 1) / cols;
    const int colWidth = width / cols;
    const int top = area.bottom() + 1 - margin - rows * step;
    for (int k = 0; k < n; ++k) {
        const int x = area.left() + margin + (k % cols) * colWidth, y = top + (k / cols) * step;
        LegendEntry& e = entries[static_cast<size_t>(k)];
        e.Sample = QRect(x, y, sample, step);
        e.TextBox = QRect(x + sample + between, y, std::max(1, colWidth - sample - between - apart / 2), step);
        // Only a title longer than the whole width is cut short.
        e.Text = fm.elidedText(e.Text, Qt::ElideRight, e.TextBox.width());
    }
    return entries;
}

std::vector<TLineChart::LegendEntry> TLineChart::PageLegend(QPainter& p, const QRect& page) const {
    return LegendBlock(p.fontMetrics(), SizesOf(p), page);
}

QRect TLineChart::PlotRect() const {
    return PlotRect(rect(), fontMetrics(), Sizes(), 0, true,
                    static_cast<int>(TitleLines(font(), this, rect(), Sizes()).size()));
}

QRect TLineChart::TitleBox(const QRect& area, const Sizes& z) const {
    const int side = static_cast<int>(std::lround(6 * z.Unit)), top = static_cast<int>(std::lround(4 * z.Unit));
    return area.adjusted(side, top, -side, 0);
}

QStringList TLineChart::TitleLines(const QFont& font, const QPaintDevice* device, const QRect& area,
                                   const Sizes& z) const {
    if (!TitleVisible || Title.isEmpty()) return {};
    return WrappedLines(Title, font, device, TitleBox(area, z).width());
}

QRect TLineChart::PlotRect(const QRect& area, const QFontMetrics& fm, const Sizes& z, int below, bool legendRight,
                           int titleLines) const {
    const int line = fm.height();
    const auto u = [&](double v) { return static_cast<int>(std::lround(v * z.Unit)); };
    auto side = [&](AxisId id) {
        const TChartAxis& a = axes_[id];
        if (!a.Visible) return 0;
        return z.Tick + z.Gap + WidestTickLabel(a, fm) + (a.Title.trimmed().isEmpty() ? 0 : z.Gap + line);
    };
    // The end labels of the bottom axis stand half outside the plot.
    int overhang = 0;
    if (axes_[Bottom].Visible) {
        const std::vector<double> ticks = Ticks(axes_[Bottom]);
        if (!ticks.empty()) overhang = fm.horizontalAdvance(TickLabel(axes_[Bottom], ticks.back())) / 2 + u(2);
    }
    const int left = u(6) + std::max(side(Left), overhang);
    const int right = u(6) + std::max({side(Right), overhang, line / 2}) + (legendRight ? LegendWidth(fm, z) : 0);
    // A title keeps clear of the top tick label, which stands half above the plot.
    const int title = static_cast<int>(std::ceil(titleLines * WrappedLineStep(QFontMetricsF(fm))));
    const int top =
        (titleLines > 0 ? u(4) + title + line / 2 + u(2) : line / 2 + u(6)) + (axes_[Top].Visible ? line + u(12) : 0);
    const int bottom =
        u(6) + below +
        (axes_[Bottom].Visible ? z.Tick + z.Gap + line + (axes_[Bottom].Title.trimmed().isEmpty() ? 0 : u(4) + line)
                               : 0);
    QRect r = area.adjusted(left, top, -right, -bottom);
    if (r.width() < 10) r.setWidth(10);
    if (r.height() < 10) r.setHeight(10);
    return r;
}

double TLineChart::Map(const TChartAxis& a, double v, double from, double to) const {
    double lo = a.min_, hi = a.max_;
    if (a.Logarithmic) {
        if (lo <= 0 || hi <= 0 || v <= 0) return std::numeric_limits<double>::quiet_NaN();
        lo = std::log10(lo);
        hi = std::log10(hi);
        v = std::log10(v);
    }
    if (hi == lo) return (from + to) / 2;
    return from + (v - lo) / (hi - lo) * (to - from);
}

double TLineChart::Unmap(const TChartAxis& a, double px, double from, double to) const {
    double lo = a.min_, hi = a.max_;
    const bool log = a.Logarithmic && lo > 0 && hi > 0;
    if (log) {
        lo = std::log10(lo);
        hi = std::log10(hi);
    }
    const double v = to == from ? lo : lo + (px - from) / (to - from) * (hi - lo);
    return log ? std::pow(10.0, v) : v;
}

QPointF TLineChart::ToPixel(const QPointF& d, bool rightAxis) const { return ToPixel(d, rightAxis, PlotRect()); }

QPointF TLineChart::ToPixel(const QPointF& d, bool rightAxis, const QRect& r) const {
    return {Map(axes_[Bottom], d.x(), r.left(), r.right()),
            Map(axes_[rightAxis ? Right : Left], d.y(), r.bottom(), r.top())};
}

std::vector<double> TLineChart::Ticks(const TChartAxis& a) const {
    std::vector<double> t;
    const double lo = a.min_, hi = a.max_;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return t;
    if (a.Logarithmic) {
        if (lo <= 0) return t;
        for (double d = std::pow(10.0, std::floor(std::log10(lo))); d <= hi * 1.0000001 && t.size() < 40; d *= 10)
            if (d >= lo * 0.9999999) t.push_back(d);
        return t;
    }
    if (hi == lo) return {lo};
    double step = a.Increment;
    if (step <= 0 || (hi - lo) / step > 50) {
        const double raw = (hi - lo) / 8;
        const double mag = std::pow(10.0, std::floor(std::log10(raw)));
        const double n = raw / mag;
        step = (n < 1.5 ? 1 : n < 3.5 ? 2 : n < 7.5 ? 5 : 10) * mag;
    }
    for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9 && t.size() < 60; v += step)
        t.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
    return t;
}

void TLineChart::Draw(QPainter& p, const QRect& area) const { Paint(p, area, false); }

void TLineChart::DrawPage(QPainter& p, const QRect& page) const { Paint(p, page, true); }

void TLineChart::Paint(QPainter& p, const QRect& area, bool page) const {
    p.save();
    p.fillRect(area, BackColor);
    const QFontMetrics fm = p.fontMetrics();
    const Sizes z = SizesOf(p);
    const auto u = [&](double v) { return static_cast<int>(std::lround(v * z.Unit)); };
    const int line = fm.height();
    const std::vector<LegendEntry> block = page ? LegendBlock(fm, z, area) : std::vector<LegendEntry>();
    const int below = block.empty() ? 0 : area.bottom() + 1 - block.front().Sample.top() + u(6);
    const QRect r =
        PlotRect(area, fm, z, below, !page, static_cast<int>(TitleLines(p.font(), p.device(), area, z).size()));
    const QPen ink(Qt::black, z.Unit);
    p.setPen(ink);
    if (TitleVisible && !Title.isEmpty()) DrawWrapped(p, TitleBox(area, z), Qt::AlignHCenter, Title);
    p.drawRect(r);
    // Vertical axes: tick labels right against the ticks, the title beyond the widest label.
    for (AxisId id : {Left, Right}) {
        const TChartAxis& a = axes_[id];
        if (!a.Visible) continue;
        const int x = id == Left ? r.left() : r.right();
        const int widest = WidestTickLabel(a, fm);
        for (double v : Ticks(a)) {
            const double y = Map(a, v, r.bottom(), r.top());
            if (!std::isfinite(y)) continue;
            const int yi = static_cast<int>(std::lround(y));
            p.drawLine(x - z.Tick, yi, x + z.Tick, yi);
            const QString s = TickLabel(a, v);
            if (id == Left)
                p.drawText(QRect(x - z.Tick - z.Gap - widest, yi - line / 2, widest, line),
                           Qt::AlignRight | Qt::AlignVCenter, s);
            else
                p.drawText(QRect(x + z.Tick + z.Gap, yi - line / 2, widest, line), Qt::AlignLeft | Qt::AlignVCenter, s);
        }
        p.save();
        p.setPen(a.TitleColor);
        const int off = z.Tick + z.Gap + widest + z.Gap + line / 2;
        p.translate(id == Left ? x - off : x + off, r.center().y());
        p.rotate(-90);
        p.drawText(QRect(-r.height() / 2, -line / 2, r.height(), line), Qt::AlignCenter, a.Title);
        p.restore();
    }
    if (axes_[Bottom].Visible) {
        const TChartAxis& a = axes_[Bottom];
        // Long labels on a narrow plot would run into each other: a label that would touch the one
        // before it is left out, its tick stays.
        int labelsEnd = std::numeric_limits<int>::min();
        for (double v : Ticks(a)) {
            const double x = Map(a, v, r.left(), r.right());
            if (!std::isfinite(x)) continue;
            const int xi = static_cast<int>(std::lround(x));
            p.drawLine(xi, r.bottom() - z.Tick, xi, r.bottom() + z.Tick);
            const QString s = TickLabel(a, v);
            const int w = fm.horizontalAdvance(s);
            const QRect box(xi - w / 2 - u(2), r.bottom() + z.Tick + z.Gap, w + u(4), line);
            if (box.left() <= labelsEnd + z.Gap) continue;
            p.drawText(box, Qt::AlignCenter, s);
            labelsEnd = box.right();
        }
        p.setPen(a.TitleColor);
        p.drawText(QRect(r.left(), r.bottom() + z.Tick + z.Gap + line + u(4), r.width(), line), Qt::AlignCenter,
                   a.Title);
        p.setPen(ink);
    }
    // Series, clipped to the plot
    p.save();
    p.setClipRect(r.adjusted(-u(4), -u(4), u(4), u(4)));
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& s : series_) {
        if (!s->Active) continue;
        const TChartAxis& ya = axes_[s->OnRightAxis ? Right : Left];
        std::vector<QPointF> pts;
        pts.reserve(s->Points.size());
        for (const QPointF& d : s->Points) {
            const QPointF px(Map(axes_[Bottom], d.x(), r.left(), r.right()), Map(ya, d.y(), r.bottom(), r.top()));
            if (std::isfinite(px.x()) && std::isfinite(px.y())) pts.push_back(px);
        }
        if (s->Style == TChartSeries::HorizLine)
            std::stable_sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.y() > b.y(); });
        p.setPen(QPen(s->Color, (s->LineStyle == Qt::SolidLine ? 1 : 1.5) * z.Unit, s->LineStyle));
        if (s->Style != TChartSeries::PointSeries && pts.size() > 1)
            p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        p.setPen(QPen(s->Color, z.Unit));
        if (s->Style == TChartSeries::PointSeries || s->PointerStyle != TChartSeries::NoPointer) {
            const double h = std::max(1, s->PointerSize) * z.Unit;
            p.setBrush(s->Color);
            for (const QPointF& q : pts) {
                switch (s->PointerStyle) {
                case TChartSeries::Cross:
                    p.drawLine(QPointF(q.x() - h, q.y()), QPointF(q.x() + h, q.y()));
                    p.drawLine(QPointF(q.x(), q.y() - h), QPointF(q.x(), q.y() + h));
                    break;
                case TChartSeries::Rectangle: p.drawRect(QRectF(q.x() - h, q.y() - h, 2 * h, 2 * h)); break;
                default: p.drawEllipse(q, h, h); break;
                }
            }
            p.setBrush(Qt::NoBrush);
        }
    }
    p.restore();
    // Each entry shows the series' line as drawn (colour and style), then its title.
    auto entry = [&](const TChartSeries& s, const QRect& sample, const QRect& text, const QString& title) {
        const int y = sample.top() + sample.height() / 2;
        p.setPen(QPen(s.Color, 2 * z.Unit, s.LineStyle));
        p.drawLine(sample.left(), y, sample.left() + sample.width(), y);
        p.setPen(ink);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
    };
    if (page) {
        for (const LegendEntry& e : block) entry(*series_[static_cast<size_t>(e.Series)], e.Sample, e.TextBox, e.Text);
    } else if (LegendVisible && !series_.empty()) {
        const int width = LegendWidth(fm, z);
        const int x = area.right() - width + u(10);
        const int step = std::max(line, u(12)) + u(2);
        int y = r.top();
        int rows = 0;
        for (const auto& s : series_) {
            if (!s->Active) continue;
            if (++rows > LegendMaxRows || y + step > area.bottom()) break;
            const int textWidth = width - u(36);
            entry(*s, QRect(x, y, u(20), step), QRect(x + u(26), y, textWidth, step),
                  fm.elidedText(s->Title, Qt::ElideRight, textWidth));
            y += step;
        }
    }
    if (!band_.isNull()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(band_);
    }
    p.restore();
}

void TLineChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p, rect());
}

void TLineChart::Print(QPrinter& printer, const QRect& area) const {
    QPainter p;
    if (!p.begin(&printer)) return;
    Draw(p, area);
    p.end();
}

QImage TLineChart::ToImage(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Draw(p, image.rect());
    return image;
}

int TLineChart::SeriesAt(const QPoint& pos) const {
    const QRect r = PlotRect();
    constexpr double kNear = 4;
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        const TChartSeries& s = *series_[static_cast<size_t>(i)];
        if (!s.Active) continue;
        QPointF prev;
        bool havePrev = false;
        for (const QPointF& d : s.Points) {
            const QPointF q = ToPixel(d, s.OnRightAxis, r);
            if (!std::isfinite(q.x()) || !std::isfinite(q.y())) continue;
            if (std::hypot(q.x() - pos.x(), q.y() - pos.y()) <= kNear) return i;
            if (havePrev && s.Style != TChartSeries::PointSeries) {
                const QPointF seg = q - prev;
                const double len2 = QPointF::dotProduct(seg, seg);
                const double t =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(pos) - prev, seg) / len2, 0.0, 1.0) : 0.0;
                const QPointF c = prev + seg * t;
                if (std::hypot(c.x() - pos.x(), c.y() - pos.y()) <= kNear && r.contains(pos)) return i;
            }
            prev = q;
            havePrev = true;
        }
    }
    return -1;
}

std::optional<TLineChart::AxisId> TLineChart::AxisAt(const QPoint& p) const {
    const QRect r = PlotRect();
    const int line = fontMetrics().height();
    const int reachLeft = kTick + kGap + WidestTickLabel(axes_[Left], fontMetrics()) + kGap + line;
    const int reachRight = kTick + kGap + WidestTickLabel(axes_[Right], fontMetrics()) + kGap + line;
    if (axes_[Left].Visible && p.x() < r.left() && p.x() >= r.left() - reachLeft && p.y() >= r.top() &&
        p.y() <= r.bottom())
        return Left;
    if (axes_[Right].Visible && p.x() > r.right() && p.x() <= r.right() + reachRight && p.y() >= r.top() &&
        p.y() <= r.bottom())
        return Right;
    if (axes_[Bottom].Visible && p.y() > r.bottom() && p.y() <= r.bottom() + kTick + kGap + 2 * line + 4 &&
        p.x() >= r.left() && p.x() <= r.right())
        return Bottom;
    return std::nullopt;
}

void TLineChart::ZoomRect(const QRect& band) {
    const QRect r = PlotRect();
    const QRect b = band.normalized();
    if (b.width() < 3 || b.height() < 3) return;
    if (!saved_) {
        Limits l{};
        for (int i = 0; i < 4; ++i) {
            l.min[i] = axes_[i].min_;
            l.max[i] = axes_[i].max_;
            l.automatic[i] = axes_[i].Automatic;
        }
        saved_ = l;
    }
    TChartAxis& x = axes_[Bottom];
    const double x0 = Unmap(x, b.left(), r.left(), r.right()), x1 = Unmap(x, b.right(), r.left(), r.right());
    for (AxisId id : {Left, Right}) {
        TChartAxis& y = axes_[id];
        const double y0 = Unmap(y, b.bottom(), r.bottom(), r.top()), y1 = Unmap(y, b.top(), r.bottom(), r.top());
        y.SetMinMax(y0, y1);
    }
    x.SetMinMax(x0, x1);
    update();
    emit Zoomed();
}

void TLineChart::UndoZoom() {
    if (saved_) {
        for (int i = 0; i < 4; ++i) {
            axes_[i].min_ = saved_->min[i];
            axes_[i].max_ = saved_->max[i];
            axes_[i].Automatic = saved_->automatic[i];
        }
        saved_.reset();
    }
    Changed();
    emit UndoZoomed();
}

void TLineChart::mousePressEvent(QMouseEvent* e) {
    emit MouseDown(e->pos());
    if (e->button() != Qt::LeftButton) return;
    const int s = SeriesAt(e->pos());
    if (s >= 0) {
        emit ClickSeries(s, e->pos());
        return;
    }
    if (const auto axis = AxisAt(e->pos())) {
        emit ClickAxis(*axis);
        return;
    }
    if (PlotRect().contains(e->pos())) {
        pressAt_ = e->pos();
        dragging_ = true;
    }
}

void TLineChart::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    band_ = QRect(pressAt_, e->pos()).normalized();
    update();
}

void TLineChart::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_) return;
    dragging_ = false;
    band_ = {};
    const QPoint d = e->pos() - pressAt_;
    // Dragging towards the top left undoes the zoom, as users of such charts expect.
    if (d.x() < 0 && d.y() < 0)
        UndoZoom();
    else if (d.x() > 2 && d.y() > 2)
        ZoomRect(QRect(pressAt_, e->pos()));
    update();
}
