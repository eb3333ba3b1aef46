#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Colour.h"
#include "chart/ScreenPixel.h"
#include "chart/engine/ChartObject.h"
#include "chart/engine/Isolines.h"
#include "chart/engine/PropertyTable.h"

namespace {

constexpr int kScaleColors = 51;
// A printer's bands are drawn this many pixels to a screen pixel and scaled: finer than the window
// by far, and a page's image that the printer's file holds as it is (compressed, never as a JPEG)
// whatever its resolution.
constexpr double kRasterPerScreenPixel = 2;
// The printed isolines' width in screen pixels: the window's lines are a pixel wide.
constexpr double kIsolinePen = 1.0;
// Printed isolines are drawn no closer together than this many screen pixels, as the window's
// lines are never side by side.
constexpr double kApart = 1.75;

void PutText(ChartObject& o, int id, const char16_t* t) { o.Texts[id] = t; }

void PutReal(ChartObject& o, int id, double v) { std::memcpy(&o.Reals[id], &v, 8); }

// The scale's colour of band k of n, spread over the whole scale.
int ScaleIndex(int k, int n) { return n <= 1 ? 0 : (k * (kScaleColors - 1) + (n - 1) / 2) / (n - 1); }

QString Number(double v, int decimals) {
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;  // no "-0"
    return QString::number(v, 'f', decimals);
}

int StepDecimals(double step) {
    if (step >= 1) return 0;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 7);
}

Qt::PenStyle GridPen(int style) {
    switch (style) {
    case 2:
    case 4: return Qt::DotLine;
    case 3: return Qt::DashLine;
    default: return Qt::SolidLine;
    }
}

void DrawInsetBorder(QPainter& p, const QRect& r, int w, const Scene& s) {
    p.setPen(Qt::NoPen);
    p.setBrush(FromBgr<QColor>(s.Shadow));
    p.drawRect(QRect(r.left(), r.top(), r.width(), w));
    p.drawRect(QRect(r.left(), r.top(), w, r.height()));
    p.setBrush(Qt::white);
    p.drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
    p.drawRect(QRect(r.right() - w + 1, r.top(), w, r.height()));
    p.setBrush(Qt::NoBrush);
}

// A pen width wide: the cosmetic one-pixel pen where that is one pixel or less.
QPen LinePen(const QColor& c, double width) { return width <= 1.0 ? QPen(c) : QPen(c, width); }

ContourMesh Mesh(const Scene& s) {
    ContourMesh m;
    m.Rows = s.Rows, m.Cols = s.Cols, m.X = s.X.data(), m.Y = s.Y.data(), m.Z = s.Z.data();
    m.NullX = s.NullX, m.NullY = s.NullY;
    m.Null = s.Null.data();
    return m;
}

// Data to the pixels of a w x h picture of the plot area.
PixelMap PlotPixels(const Layout& L, int w, int h) {
    PixelMap pm;
    pm.AX = w / (L.X1 - L.X0);
    pm.BX = -L.X0 * pm.AX;
    if (L.XLeft) pm.AX = -pm.AX, pm.BX = w - pm.BX;
    const double ky = h / (L.Y1 - L.Y0);
    if (L.YUp)
        pm.AY = -ky, pm.BY = L.Y1 * ky;
    else
        pm.AY = ky, pm.BY = -L.Y0 * ky;
    return pm;
}

// The band raster of the plot area, at w x h.
void Bands(ChartObject& o, const Layout& L, int w, int h) {
    RasterizeBands(Mesh(o.S), o.S.Levels, PlotPixels(L, w, h), w, h, o.Bands);
}

// The isolines over the plot area P, whose band raster is w x h (its column strips in o.Strips
// where columns), as lines kIsolinePen screen pixels (unit) wide, simplified to an eighth of a
// screen pixel. Where they crowd, as many of them are drawn as lay the ink that the window's
// one-pixel lines lay there, a stretch at a time, never closer together than the window's lines
// come (ScreenWeight): the page weighs what the window does, one width throughout. The strokes end
// on the plot's edge, their caps under its frame: no clip, and one pen for them all (a printer
// writes out its state at every change).
void DrawIsolines(ChartObject& o, QPainter& p, const Layout& L, const QRect& P, QRgb colour, double unit, bool columns,
                  int w, int h) {
    // Device pixels to a raster pixel, and raster pixels to a screen pixel.
    const double kx = static_cast<double>(P.width()) / w, ky = static_cast<double>(P.height()) / h;
    const double screen = unit / kx;
    IsolineOptions options;
    options.Pen = kIsolinePen * screen;
    options.Tolerance = std::max(0.5, screen / 8);  // a thirtieth of a millimetre on paper
    options.Width = w, options.Height = h;
    std::vector<TracedLine> traced = columns ? TraceLines(o.Strips, o.S.Levels, options)
                                             : TraceLines(Mesh(o.S), o.S.Levels, PlotPixels(L, w, h), options);
    Densify(traced, screen);
    // A line lays its pen's width along itself, and its blurred edges another pixel each at the
    // 300 dpi a page is read at, whatever the resolution it was printed at.
    o.Weight.Measure(o.Bands, w, h, screen, kIsolinePen + 2 * 96.0 / 300);
    std::vector<std::vector<uint8_t>> drawn;
    o.Weight.Drawn(traced, kApart, drawn);
    // A stretch shorter than the pen is wide would print as a dot.
    const std::vector<Isoline> lines = StrokeLines(traced, options, &drawn, options.Pen);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // In whole eighths of a pixel: a printer writes every point as text, whole numbers the
    // shortest, and the page's text is what takes the time to compress.
    constexpr double kSteps = 8;
    p.translate(P.topLeft());
    p.scale(1 / kSteps, 1 / kSteps);
    p.setPen(QPen(QColor::fromRgba(colour), kSteps * kIsolinePen * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    std::vector<QPointF> points;
    for (const Isoline& line : lines) {
        points.clear();
        for (const IsolinePoint& q : line.Points)
            points.emplace_back(std::round(kSteps * kx * q.X), std::round(kSteps * ky * q.Y));
        if (points.size() > 1) p.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    p.restore();
}

// The colours of the bands, and of the isolines: lines alone are drawn in the text colour, the
// grid's colour being too light to read them by.
std::vector<QRgb> BandTable(const Scene& s, QRgb& line) {
    std::vector<QRgb> table(256, 0);
    for (int k = 0; k < s.Levels.Bands && k < 255; ++k)
        table[static_cast<size_t>(k)] =
            FromBgr<QColor>(s.Colors ? s.BandColors[static_cast<size_t>(k)] : s.GraphBack).rgba();
    line = FromBgr<QColor>(s.Colors ? 0x000000 : s.Text).rgba();
    return table;
}

// Colours row y of the w x h band raster into out; pixels without a band are left as they are.
void ColourRow(const ChartObject& o, const std::vector<QRgb>& table, QRgb line, bool lines, int y, int w, int h,
               QRgb* out) {
    const uint8_t* row = o.Bands.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    const uint8_t* up = y > 0 ? row - w : nullptr;
    const uint8_t* down = y + 1 < h ? row + w : nullptr;
    for (int x = 0; x < w; ++x) {
        const uint8_t b = row[x];
        if (b == kNoBand) continue;
        out[x] = lines && OnIsoline(up, row, down, x, w) ? line : table[b];
    }
}

// The bands of the plot area P. On an image the painter paints at its own scale, they go
// straight into its pixels; elsewhere (a printer) through an image of kRasterPerScreenPixel.
// Finer than the screen, the isolines are drawn over them as lines a screen pixel wide.
void PaintBands(ChartObject& o, const Layout& L, QPainter& p, const QRect& P, QImage* target, double unit) {
    const Scene& s = o.S;
    if (!s.HasData || P.isEmpty()) return;
    QRgb line = 0;
    const std::vector<QRgb> table = BandTable(s, line);
    const bool direct = target && p.device() == target && p.transform().isIdentity() && !p.hasClipping() &&
                        (target->format() == QImage::Format_ARGB32_Premultiplied ||
                         target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32) &&
                        target->rect().contains(P);
    if (direct) {
        const int w = P.width(), h = P.height();
        Bands(o, L, w, h);
        for (int y = 0; y < h; ++y)
            ColourRow(o, table, line, s.Lines, y, w, h,
                      reinterpret_cast<QRgb*>(target->scanLine(P.top() + y)) + P.left());
        return;
    }
    const bool drawnLines = s.Lines && unit > 1.0;
    const double f = std::min(1.0, kRasterPerScreenPixel / unit);
    const int w = std::max(1, static_cast<int>(P.width() * f)), h = std::max(1, static_cast<int>(P.height() * f));
    // Finer than the screen, thin cells' triangles would show their edges as combs where a level
    // runs along a row: the bands are filled a pixel column at a time, and the lines drawn follow
    // the same columns.
    const bool columns = unit > 1.0 && MakeColumnStrips(Mesh(s), PlotPixels(L, w, h), w, o.Strips);
    if (columns)
        FillColumnStrips(o.Strips, s.Levels, w, h, o.Bands);
    else
        Bands(o, L, w, h);
    // Where no grid lies behind the bands, the plot's background shows where they leave a hole: an
    // image without alpha, which a printer takes as it is. Kept from one page to the next.
    const bool opaque = s.GridInFront || s.GridLineControl == 3;
    const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    QImage& img = o.Raster;
    if (img.size() != QSize(w, h) || img.format() != format) img = QImage(w, h, format);
    img.fill(opaque ? FromBgr<QColor>(s.GraphBack) : QColor(Qt::transparent));
    for (int y = 0; y < h; ++y)
        ColourRow(o, table, line, s.Lines && !drawnLines, y, w, h, reinterpret_cast<QRgb*>(img.scanLine(y)));
    // A printer's PDF would keep the bands as a JPEG: colours smeared across every band's edge.
    p.save();
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    if (f < 1.0)
        p.drawImage(P, img);
    else
        p.drawImage(P.topLeft(), img);
    p.restore();
    if (drawnLines) DrawIsolines(o, p, L, P, line, unit, columns, w, h);
}

struct Ticks {
    double First = 0, Step = 1;
    int Count = 0, Decimals = 0;
};

Ticks MakeTicks(double a, double b, double pixels, double spacing) {
    Ticks t;
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (!(hi > lo) || pixels <= 0) return t;
    t.Step = NiceStep((hi - lo) / std::max(1.0, pixels / spacing));
    t.First = std::ceil(lo / t.Step - 1e-9) * t.Step;
    t.Count = static_cast<int>(std::floor((hi - t.First) / t.Step + 1e-9)) + 1;
    t.Count = std::clamp(t.Count, 0, 200);
    t.Decimals = StepDecimals(t.Step);
    return t;
}

}  // namespace

uint32_t WinColor(int32_t v) { return static_cast<uint32_t>(v) & 0xFFFFFF; }

void DefaultProperties(ChartObject& o) {
    o.Ints[PropId::PrepareImages] = 1;
    o.Ints[PropId::GraphForeColor] = 0x000000;
    o.Ints[PropId::GraphBackColor] = 0xFFFFFF;
    o.Ints[PropId::DeskColor] = 0xC0C0C0;
    o.Ints[PropId::TextColor] = 0x000000;
    o.Ints[PropId::ShadowColor] = 0x808080;
    o.Ints[PropId::DataPrecision] = 2;
    o.Ints[PropId::FontSize] = 1;
    o.Ints[PropId::MainTitleBold] = 1;
    o.Ints[PropId::ShowLegend] = 1;
    o.Ints[PropId::AllowContourColors] = 1;
    o.Ints[PropId::AllowContourLines] = 1;
    o.Ints[PropId::LegendLocation] = 3;
    o.Ints[PropId::BorderTypes] = 1;
    o.Ints[PropId::MouseWheelFunction] = 0;
    PutText(o, PropId::MainTitleFont, u"Arial");
    PutText(o, PropId::SubTitleFont, u"Arial");
    PutText(o, PropId::LabelFont, u"Arial");
    PutReal(o, PropId::NullDataValueX, -999999.0);
    PutReal(o, PropId::NullDataValueY, -999999.0);
    // A blue to red scale until the program sets its own.
    for (int i = 0; i < kScaleColors; ++i) {
        const int t = i * 255 / (kScaleColors - 1);
        o.Items[PropId::SubsetColors][i].Raw = static_cast<uint32_t>(t | (64 << 8) | ((255 - t) << 16));
    }
}

void BuildScene(ChartObject& o) {
    Scene& s = o.S;
    {
        // The node arrays keep their memory from one re-initialise to the next.
        std::vector<float> x = std::move(s.X), y = std::move(s.Y), z = std::move(s.Z);
        std::vector<uint8_t> null = std::move(s.Null);
        s = Scene();
        s.X = std::move(x), s.Y = std::move(y), s.Z = std::move(z), s.Null = std::move(null);
    }
    s.Rows = std::max(0, o.Int(PropId::Subsets));
    s.Cols = std::max(0, o.Int(PropId::Points));
    if (static_cast<int64_t>(s.Rows) * s.Cols > (int64_t(1) << 23)) s.Rows = s.Cols = 0;
    const size_t n = static_cast<size_t>(s.Rows) * static_cast<size_t>(s.Cols);
    s.NullX = o.Real(PropId::NullDataValueX, -999999.0);
    s.NullY = o.Real(PropId::NullDataValueY, -999999.0);
    auto fill = [&](int id, std::vector<float>& v) {
        v.assign(n, -999999.0f);
        auto it = o.Cells.find(id);
        if (it == o.Cells.end()) return;
        StoreGrid& g = it->second;
        if (g.IsText || g.Width != 4) return;
        for (int r = 0; r < std::min(s.Rows, g.Rows); ++r)
            std::memcpy(v.data() + static_cast<size_t>(r) * s.Cols, g.At(r, 0),
                        static_cast<size_t>(std::min(s.Cols, g.Cols)) * 4);
    };
    fill(kIdXData, s.X);
    fill(kIdYData, s.Y);
    fill(kIdZData, s.Z);
    // A single subset has no area between rows: it shows as a strip one Y unit high.
    if (s.Rows == 1 && s.Cols > 1) {
        s.Rows = 2;
        s.X.insert(s.X.end(), s.X.begin(), s.X.end());
        s.Z.insert(s.Z.end(), s.Z.begin(), s.Z.end());
        s.Y.insert(s.Y.end(), s.Y.begin(), s.Y.end());
        for (int c = 0; c < s.Cols; ++c) {
            float& lo = s.Y[static_cast<size_t>(c)];
            float& hi = s.Y[static_cast<size_t>(s.Cols + c)];
            if (lo > -999998.0f) lo -= 0.5f, hi += 0.5f;
        }
    }
    ContourMesh m;
    m.Rows = s.Rows, m.Cols = s.Cols, m.X = s.X.data(), m.Y = s.Y.data(), m.Z = s.Z.data();
    m.NullX = s.NullX, m.NullY = s.NullY;
    s.HasData = n > 0 && MeshNullMask(m, s.Null, s.XMin, s.XMax, s.YMin, s.YMax, s.ZMin, s.ZMax);
    if (!s.HasData) s.XMin = 0, s.XMax = 1, s.YMin = 0, s.YMax = 1, s.ZMin = 0, s.ZMax = 1;
    const int zc = o.Int(PropId::ManualScaleControlZ);
    if (zc == 1 || zc == 3) s.ZMin = o.Real(PropId::ManualMinZ);
    if (zc == 2 || zc == 3) s.ZMax = o.Real(PropId::ManualMaxZ);
    s.Levels = ChooseLevels(s.ZMin, s.ZMax, o.Real(PropId::ManualZAxisLine), 64);
    s.BandColors.resize(static_cast<size_t>(s.Levels.Bands));
    for (int k = 0; k < s.Levels.Bands; ++k) {
        uint32_t c = 0;
        int32_t idx = ScaleIndex(k, s.Levels.Bands);
        auto it = o.Items.find(PropId::SubsetColors);
        if (it != o.Items.end()) {
            auto jt = it->second.find(idx);
            c = jt == it->second.end() ? 0 : static_cast<uint32_t>(jt->second.Raw);
        }
        s.BandColors[static_cast<size_t>(k)] = WinColor(static_cast<int32_t>(c));
    }
    s.Lines = o.Int(PropId::AllowContourLines) != 0;
    s.Colors = o.Int(PropId::AllowContourColors) != 0;
    s.MainTitle = o.Text16(PropId::MainTitle);
    s.SubTitle = o.Text16(PropId::SubTitle);
    s.XLabel = o.Text16(PropId::XAxisLabel);
    s.YLabel = o.Text16(PropId::YAxisLabel);
    s.TitleFont = o.Text16(PropId::MainTitleFont);
    s.LabelFont = o.Text16(PropId::LabelFont);
    s.TitleBold = o.Int(PropId::MainTitleBold) != 0;
    s.Desk = WinColor(o.Int(PropId::DeskColor));
    s.GraphBack = WinColor(o.Int(PropId::GraphBackColor));
    s.GraphFore = WinColor(o.Int(PropId::GraphForeColor));
    s.Text = WinColor(o.Int(PropId::TextColor));
    s.Shadow = WinColor(o.Int(PropId::ShadowColor));
    s.FontSize = o.Int(PropId::FontSize);
    s.Precision = std::clamp(o.Int(PropId::DataPrecision), 0, 7);
    s.LegendLocation = o.Int(PropId::LegendLocation);
    s.ShowLegend = o.Int(PropId::ShowLegend) != 0;
    s.XOnTop = o.Int(PropId::XAxisOnTop) != 0;
    s.YInverted = o.Int(PropId::InvertedYAxis) != 0;
    s.XInverted = o.Int(PropId::InvertedXAxis) != 0;
    s.ShowX = o.Int(PropId::ShowXAxis);
    s.ShowY = o.Int(PropId::ShowYAxis);
    s.ShowTX = o.Int(PropId::ShowTXAxis);
    s.GridLineControl = o.Int(PropId::GridLineControl);
    s.GridStyle = o.Int(PropId::GridStyle);
    s.GridInFront = o.Int(PropId::GridInFront) != 0;
    s.Border = o.Int(PropId::BorderTypes);
    s.Zooming = o.Int(PropId::AllowZooming);
    s.ScrollH = o.Int(PropId::ScrollingHorzZoom) != 0;
    s.ScrollV = o.Int(PropId::ScrollingVertZoom) != 0;
    s.AllowTitleHot = o.Int(PropId::AllowTitleHotSpots) != 0;
    s.AllowSubTitleHot = o.Int(PropId::AllowSubTitleHotSpots) != 0;
    s.AllowDataHot = o.Int(PropId::AllowDataHotSpots) != 0;
    s.AllowGraphHot = o.Int(PropId::AllowGraphHotSpots) != 0;
    s.AllowAxisHot = o.Int(PropId::AllowAxisHotSpots) != 0;
}

void RenderChart(ChartObject& o, QPainter& p, const QRect& rect, bool isWindow, bool antialias, QImage* target) {
    const Scene& s = o.S;
    const double unit = DevicePixelsPerScreenPixel(p.device());
    Layout L;
    L.Whole = rect;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, antialias);
    p.fillRect(rect, FromBgr<QColor>(s.Desk));

    // Sizes follow the rectangle, so a page prints like the window at its own resolution.
    const double divisor = s.FontSize == 0 ? 34.0 : s.FontSize == 2 ? 50.0 : 42.0;
    const int base =
        std::max(8, static_cast<int>(std::lround(std::min(rect.height(), rect.width() * 3 / 4) / divisor)));
    const int gap = std::max(2, base / 3);
    const int border = s.Border == 3 || s.Border == 0 ? std::max(2, base / 6) : (s.Border == 1 ? 1 : 0);
    if (s.Border == 3)
        DrawInsetBorder(p, rect, border, s);
    else if (s.Border == 0 || s.Border == 1) {
        p.setPen(QPen(FromBgr<QColor>(s.Shadow), border));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }

    QFont titleFont(s.TitleFont.isEmpty() ? QStringLiteral("Arial") : s.TitleFont);
    titleFont.setPixelSize(base * 3 / 2);
    titleFont.setBold(s.TitleBold);
    QFont subFont(titleFont);
    subFont.setPixelSize(base * 6 / 5);
    subFont.setBold(false);
    QFont labelFont(s.LabelFont.isEmpty() ? QStringLiteral("Arial") : s.LabelFont);
    labelFont.setPixelSize(base);
    const QFontMetrics fmLabel(labelFont, p.device());

    p.setPen(FromBgr<QColor>(s.Text));
    int top = rect.top() + border + gap;
    if (!s.MainTitle.trimmed().isEmpty()) {
        const QFontMetrics fm(titleFont, p.device());
        L.Title = QRect(rect.left(), top, rect.width(), fm.height());
        p.setFont(titleFont);
        p.drawText(L.Title, Qt::AlignHCenter | Qt::AlignVCenter, s.MainTitle);
        top += fm.height();
    }
    if (!s.SubTitle.trimmed().isEmpty()) {
        const QFontMetrics fm(subFont, p.device());
        L.SubTitle = QRect(rect.left(), top, rect.width(), fm.height());
        p.setFont(subFont);
        p.drawText(L.SubTitle, Qt::AlignHCenter | Qt::AlignVCenter, s.SubTitle);
        top += fm.height();
    }
    top += gap;

    // The legend's labels: every level at the chosen precision.
    const int nb = s.Levels.Bands;
    const bool legend = s.ShowLegend && s.HasData && s.Colors;
    int legendW = 0, legendTextW = 0;
    if (legend) {
        for (int k = 0; k <= nb; ++k)
            legendTextW = std::max(legendTextW, fmLabel.horizontalAdvance(Number(s.Levels.Level(k), s.Precision)));
        legendW = base * 3 / 2 + gap + legendTextW;
    }
    const int th = fmLabel.height();
    const bool legendLeft = legend && s.LegendLocation == 2;
    const bool legendRight = legend && (s.LegendLocation == 3 || s.LegendLocation < 0 || s.LegendLocation > 3);
    const bool legendTop = legend && s.LegendLocation == 0, legendBottom = legend && s.LegendLocation == 1;
    // A row legend: boxes above their labels.
    const int rowLegendH = base + gap + th;
    int rowLegendY = top;
    if (legendTop) top += rowLegendH + 2 * gap;

    const bool xNumbers = s.ShowX <= 2, xLabel = (s.ShowX <= 1 || s.ShowX == 4) && !s.XLabel.isEmpty();
    const bool yNumbers = s.ShowY <= 2, yLabel = (s.ShowY <= 1 || s.ShowY == 4) && !s.YLabel.isEmpty();
    const bool xGrid = (s.GridLineControl == 0 || s.GridLineControl == 2) && (s.ShowX == 0 || s.ShowX == 2);
    const bool yGrid =
        (s.GridLineControl == 0 || s.GridLineControl == 1) && (s.ShowY == 0 || s.ShowY == 2 || s.ShowY == 3);
    const int xAxisH = (xNumbers ? fmLabel.height() + gap : 0) + (xLabel ? fmLabel.height() + gap : 0);

    double x0, x1, y0, y1;
    DataWindow(o, x0, x1, y0, y1);
    L.X0 = x0, L.X1 = x1, L.Y0 = y0, L.Y1 = y1;
    // Sections read like depth: the first Y values at the top unless the axis is inverted.
    L.YUp = s.YInverted;
    L.XLeft = s.XInverted;

    const Ticks yt = MakeTicks(y0, y1, rect.height() / 2.0, base * 3.0);
    int yNumW = 0;
    if (yNumbers)
        for (int i = 0; i < yt.Count; ++i)
            yNumW = std::max(yNumW, fmLabel.horizontalAdvance(Number(yt.First + i * yt.Step, yt.Decimals)));

    int left = rect.left() + border + gap + (legendLeft ? legendW + 2 * gap : 0);
    left += (yNumbers ? yNumW + gap : 0) + (yLabel ? fmLabel.height() + gap : 0);
    int right = rect.right() - border - gap - (legendRight ? legendW + 2 * gap : 0) - fmLabel.averageCharWidth() * 2;
    {
        // The X numbers and a row legend's labels are centred on the plot's edges: room for half
        // of the widest one.
        const Ticks guess = MakeTicks(x0, x1, rect.width(), base * 7.0);
        int widest = legendTop || legendBottom ? legendTextW : 0;
        if (xNumbers)
            widest = std::max({widest, fmLabel.horizontalAdvance(Number(x0, guess.Decimals)),
                               fmLabel.horizontalAdvance(Number(x1, guess.Decimals))});
        const int half = widest / 2 + 2;
        left = std::max(left, rect.left() + border + gap + half);
        right = std::min(right, rect.right() - border - gap - half);
    }
    int ptop = top + (s.XOnTop ? xAxisH : fmLabel.height() / 2);
    int bottom = rect.bottom() - border - gap - (s.XOnTop ? fmLabel.height() / 2 : xAxisH);
    if (legendBottom) {
        bottom -= rowLegendH + 2 * gap;
        rowLegendY = bottom + (s.XOnTop ? fmLabel.height() / 2 : xAxisH) + 2 * gap;
    }
    L.Plot = QRect(QPoint(left, ptop), QPoint(std::max(left + 10, right), std::max(ptop + 10, bottom)));
    const QRect& P = L.Plot;

    p.fillRect(P, FromBgr<QColor>(s.GraphBack));
    auto pxOfX = [&](double x) { return L.PixX(x); };
    auto pyOfY = [&](double y) { return L.PixY(y); };
    const Ticks xt = MakeTicks(x0, x1, P.width(), base * 7.0);
    auto drawGrid = [&] {
        QPen pen(FromBgr<QColor>(s.GraphFore),
                 s.GridStyle == 1 ? std::max<double>(2 * unit, base / 8) : std::max<double>(unit, base / 16),
                 GridPen(s.GridStyle));
        p.setPen(pen);
        if (xGrid)
            for (int i = 0; i < xt.Count; ++i) {
                const double px = pxOfX(xt.First + i * xt.Step);
                p.drawLine(QPointF(px, P.top()), QPointF(px, P.bottom() + 1));
            }
        if (yGrid)
            for (int i = 0; i < yt.Count; ++i) {
                const double py = pyOfY(yt.First + i * yt.Step);
                p.drawLine(QPointF(P.left(), py), QPointF(P.right() + 1, py));
            }
    };
    if (!s.GridInFront) drawGrid();

    // Isolines as wide, on paper, as a pixel of the window.
    PaintBands(o, L, p, P, target, unit);

    if (s.GridInFront) drawGrid();
    p.setPen(QPen(FromBgr<QColor>(s.Text), std::max<double>(unit, base / 12)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(P.adjusted(0, 0, -1, -1));

    // X axis: round numbers and the label, on top or below.
    p.setFont(labelFont);
    p.setPen(FromBgr<QColor>(s.Text));
    if (xNumbers) {
        const int ny = s.XOnTop ? P.top() - gap - th : P.bottom() + gap;
        for (int i = 0; i < xt.Count; ++i) {
            const double v = xt.First + i * xt.Step;
            const QString t = Number(v, xt.Decimals);
            const int w = fmLabel.horizontalAdvance(t);
            p.drawText(QRect(static_cast<int>(pxOfX(v)) - w / 2 - 1, ny, w + 2, th), Qt::AlignCenter, t);
        }
    }
    if (xNumbers || xLabel) {
        const int ay = s.XOnTop ? P.top() - xAxisH : P.bottom() + 1;
        L.XAxis = QRect(P.left(), ay, P.width(), xAxisH);
    }
    if (xLabel) {
        const int ly = s.XOnTop ? P.top() - xAxisH : P.bottom() + gap + (xNumbers ? th + gap : 0);
        p.drawText(QRect(P.left(), ly, P.width(), th), Qt::AlignCenter, s.XLabel);
    }
    if (yNumbers)
        for (int i = 0; i < yt.Count; ++i) {
            const double v = yt.First + i * yt.Step;
            p.drawText(QRect(P.left() - gap - yNumW, static_cast<int>(pyOfY(v)) - th / 2, yNumW, th),
                       Qt::AlignRight | Qt::AlignVCenter, Number(v, yt.Decimals));
        }
    if (yLabel) {
        p.save();
        const int lx = P.left() - gap - (yNumbers ? yNumW + gap : 0) - th;
        p.translate(lx, P.center().y());
        p.rotate(-90);
        p.drawText(QRect(-P.height() / 2, 0, P.height(), th), Qt::AlignCenter, s.YLabel);
        p.restore();
    }

    // Legend: a box per band, labelled with the levels between them; the highest band at the
    // top of a column legend, at the right of a row legend.
    auto label = [&](const QRect& r, int align, double level) {
        const QString t = Number(level, s.Precision);
        p.drawText(r, align, t);
        L.LegendLabels.push_back({t, r});
    };
    if (legendLeft || legendRight) {
        const int boxW = base * 3 / 2;
        const int lx =
            legendLeft ? rect.left() + border + 2 * gap : P.right() + 2 * gap + fmLabel.averageCharWidth() * 2;
        const double boxH = std::min(static_cast<double>(base) * 1.2, static_cast<double>(P.height() - th) / nb);
        const int ltop = P.top() + th / 2;
        L.Legend = QRect(lx, P.top(), legendW, static_cast<int>(boxH * nb) + th);
        for (int k = 0; k < nb; ++k) {
            const double y = ltop + (nb - 1 - k) * boxH;
            p.fillRect(QRectF(lx, y, boxW, boxH), FromBgr<QColor>(s.BandColors[static_cast<size_t>(k)]));
        }
        p.setPen(LinePen(FromBgr<QColor>(s.Text), unit));
        p.drawRect(QRectF(lx, ltop, boxW, boxH * nb));
        p.setPen(FromBgr<QColor>(s.Text));
        const int every = std::max(1, static_cast<int>(std::ceil(th / std::max(1.0, boxH))));
        for (int k = 0; k <= nb; k += every) {
            const double y = ltop + (nb - k) * boxH;
            label(QRect(lx + boxW + gap, static_cast<int>(y) - th / 2, legendW, th), Qt::AlignLeft | Qt::AlignVCenter,
                  s.Levels.Level(k));
        }
    } else if (legendTop || legendBottom) {
        const double boxW = static_cast<double>(P.width()) / nb;
        L.Legend = QRect(P.left(), rowLegendY, P.width(), rowLegendH);
        for (int k = 0; k < nb; ++k)
            p.fillRect(QRectF(P.left() + k * boxW, rowLegendY, boxW, base),
                       FromBgr<QColor>(s.BandColors[static_cast<size_t>(k)]));
        p.setPen(LinePen(FromBgr<QColor>(s.Text), unit));
        p.drawRect(QRectF(P.left(), rowLegendY, boxW * nb, base));
        p.setPen(FromBgr<QColor>(s.Text));
        const int tw = legendTextW;
        const int every = std::max(1, static_cast<int>(std::ceil((tw + gap) / std::max(1.0, boxW))));
        for (int k = 0; k <= nb; k += every) {
            const int cx = static_cast<int>(P.left() + k * boxW);
            const int lx = std::max(rect.left() + border, std::min(cx - tw / 2 - 1, rect.right() - border - tw - 2));
            label(QRect(lx, rowLegendY + base + gap, tw + 2, th), Qt::AlignCenter, s.Levels.Level(k));
        }
    }
    p.restore();
    L.Valid = true;
    if (isWindow)
        o.L = L;
    else
        o.PrintedPlot = L.Plot;
}
