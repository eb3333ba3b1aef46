#pragma once
#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QFontMetrics;
class QPainter;
class QPrinter;

// One axis of a line chart. Manual limits are checked as the chart library did: a maximum below
// the minimum (or the reverse) is refused with an Exception.
class TChartAxis {
public:
    QString Title;
    QColor TitleColor = Qt::black;
    bool Visible = true;
    bool Automatic = true;
    bool Logarithmic = false;
    QString ValueFormat = "0.###";
    double Increment = 0;  // 0: the chart chooses
    // Room left on each side of the data by an automatic range, as a fraction of the span, so that
    // points drawn as markers do not sit on the frame.
    double Margin = 0;
    int MinorTickCount = 0;

    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    void SetMaximum(double v);
    void SetMinimum(double v);
    // Applies both; the smaller value becomes the minimum when ordered is false.
    void SetMinMax(double min, double max);

private:
    friend class TLineChart;
    double min_ = 0, max_ = 0;
};

struct TChartSeries {
    enum Kind { FastLine, Line, PointSeries, HorizLine };
    enum Pointer { NoPointer, Circle, Cross, Rectangle };
    QString Title;
    QColor Color = Qt::red;
    Qt::PenStyle LineStyle = Qt::SolidLine;
    Kind Style = FastLine;
    Pointer PointerStyle = NoPointer;
    int PointerSize = 3;
    bool Active = true;
    bool OnRightAxis = false;  // drawn against the right axis instead of the left
    std::vector<QPointF> Points;
    void Clear() { Points.clear(); }
    void AddXY(double x, double y) { Points.emplace_back(x, y); }
};

// Our line chart: series of lines and points, left/bottom/right/top axes (linear or logarithmic),
// title, legend, zoom by rubber band with undo, clicks on series and axes reported as signals,
// printing and images.
class TLineChart : public QWidget {
    Q_OBJECT
public:
    enum AxisId { Left, Bottom, Right, Top };
    explicit TLineChart(QWidget* parent = nullptr);

    TChartAxis& Axis(AxisId id) { return axes_[id]; }
    TChartAxis& LeftAxis() { return axes_[Left]; }
    TChartAxis& BottomAxis() { return axes_[Bottom]; }
    TChartAxis& RightAxis() { return axes_[Right]; }
    TChartAxis& TopAxis() { return axes_[Top]; }

    QString Title;
    bool TitleVisible = true;
    bool LegendVisible = true;
    int LegendMaxRows = 64;
    QColor BackColor = Qt::white;
    int PrintResolution = 0;

    int AddSeries(const TChartSeries& s = {});
    TChartSeries& Series(int i) { return *series_.at(static_cast<size_t>(i)); }
    int SeriesCount() const { return static_cast<int>(series_.size()); }
    void DeleteAllSeries();
    // A distinct look for the series of index i: colours that read on white, with the line style
    // changing each time the colours come round again.
    static QColor SeriesColor(int i);
    static Qt::PenStyle SeriesLineStyle(int i);
    static int PaletteSize();

    // Recomputes the limits of every automatic axis from the active series.
    void ComputeAxes();
    void Changed();  // recompute and repaint

    // Zoom onto a rectangle of the plot (pixels); Undo gives back the limits of before.
    void ZoomRect(const QRect& pixels);
    void UndoZoom();
    bool IsZoomed() const { return saved_.has_value(); }

    QRect PlotRect() const;
    QPointF ToPixel(const QPointF& data, bool rightAxis = false) const;
    // Hit tests in widget pixels: the series (topmost first) or the axis at p.
    int SeriesAt(const QPoint& p) const;
    std::optional<AxisId> AxisAt(const QPoint& p) const;

    // Draws the chart into any painter rectangle (screen, image, printer). Lines, ticks and gaps
    // keep their size on a device finer than the screen.
    void Draw(QPainter& painter, const QRect& area) const;
    // The chart as a printed page: as Draw, with the legend whole in a block under the plot, its
    // entries in as many columns as the page's width takes.
    void DrawPage(QPainter& painter, const QRect& page) const;
    void Print(QPrinter& printer, const QRect& area) const;
    QImage ToImage(const QSize& size) const;

    // Where DrawPage puts the legend's entries on a page: the series, its title as written, the
    // sample of its line and the box of the text.
    struct LegendEntry {
        int Series = 0;
        QString Text;
        QRect Sample, TextBox;
    };
    std::vector<LegendEntry> PageLegend(QPainter& painter, const QRect& page) const;

signals:
    void ClickSeries(int series, const QPoint& pos);
    void ClickAxis(TLineChart::AxisId axis);
    void Zoomed();
    void UndoZoomed();
    void MouseDown(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Sizes on a device: unit device pixels to a screen pixel (1 on the screen), and the tick and
    // gap lengths.
    struct Sizes {
        double Unit = 1;
        int Tick = 3, Gap = 5;
    };
    static Sizes SizesOf(const QPainter& p);
    void Paint(QPainter& p, const QRect& area, bool page) const;
    // The plot inside area, its margins sized from the font for the widest tick label and the
    // titles; below: the height of a legend block under it; legendRight: room for the legend at
    // the right; titleLines: the lines of the title above it.
    QRect PlotRect(const QRect& area, const QFontMetrics& fm, const Sizes& z, int below, bool legendRight,
                   int titleLines) const;
    // The title as drawn across area: wrapped, so that a long one (a file name) stays on the page.
    QStringList TitleLines(const QFont& font, const QPaintDevice* device, const QRect& area, const Sizes& z) const;
    QRect TitleBox(const QRect& area, const Sizes& z) const;
    QString TickLabel(const TChartAxis& a, double v) const;
    int WidestTickLabel(const TChartAxis& a, const QFontMetrics& fm) const;
    int LegendWidth(const QFontMetrics& fm, const Sizes& z) const;
    std::vector<LegendEntry> LegendBlock(const QFontMetrics& fm, const Sizes& z, const QRect& area) const;
    // As the public one, in the plot r: a search over every point lays out the margins once.
    QPointF ToPixel(const QPointF& data, bool rightAxis, const QRect& r) const;
    double Map(const TChartAxis& a, double v, double from, double to) const;
    double Unmap(const TChartAxis& a, double px, double from, double to) const;
    std::vector<double> Ticks(const TChartAxis& a) const;

    TChartAxis axes_[4];
    std::vector<std::unique_ptr<TChartSeries>> series_;
    struct Limits {
        double min[4], max[4];
        bool automatic[4];
    };
    std::optional<Limits> saved_;
    QPoint pressAt_;
    QRect band_;
    bool dragging_ = false;
};
