// The printed pages of Zelmo, drawn by their own print code at a printer's resolution: pictures in
// the gallery's folder, and checks of what a reader of the paper would find wrong.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "app_support.h"
#include "window_checks.h"
#include "app/RhoGraph.h"
#include "app/ViewIp.h"
#include "app/viewgraph.h"
#include "chart/engine/Engine.h"
#include "chart/engine/Isolines.h"
#include "chart/engine/PropertyTable.h"
#include "chart/line/LineChart.h"
#include "support/PaintRecorder.h"
#include "support/SectionLook.h"

using namespace gallery;

namespace {

const std::string kSample = std::string(ZELMO_SOURCE_DIR) + "/samples/sample.zel";
constexpr int kDpi = 300;

// The printable part of a sheet of A4, in pixels at dpi, as a printer gives it to the program.
QSize PrintableA4(QPageLayout::Orientation orientation, int dpi) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    return printer.pageLayout().paintRectPixels(dpi).size();
}

// A white page of that size whose resolution is dpi, as a printer's.
QImage PageImage(const QSize& size, int dpi) {
    QImage img(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    return img;
}

// The rectangle the print commands draw a page into.
QRect PageRect(const QSize& size) { return QRect(0, 0, size.width() - 1, size.height() - 1); }

// Keeps a page among the gallery's pictures.
void Keep(const QImage& img, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    EXPECT_TRUE(img.save(QDir(Folder()).filePath(name + ".png"))) << name.toStdString();
}

double Millimetres(double pixels, int dpi) { return pixels * 25.4 / dpi; }

int Dark(const QImage& img, const QRect& box) {
    int n = 0;
    const QRect r = box & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
}

bool Coloured(QRgb c) { return std::abs(qRed(c) - qGreen(c)) + std::abs(qGreen(c) - qBlue(c)) > 60; }

// The isolines of a section page: the pixels that the lines darken by more than half, found by
// drawing the page once more without them. Each 8-connected cluster of them is as wide as the
// largest square of its pixels.
struct Isolines {
    struct Cluster {
        int Width = 0;  // the side of its largest square
        QPoint At;      // where that square is
        QRect Box;
    };
    std::vector<Cluster> Clusters;
    QRect Box;  // of every isoline pixel: the plot area, which lines cross from side to side
    std::vector<uint8_t> Mask;
    int Width = 0;

    // The largest share of isoline pixels in a square of side n inside the plot area.
    double Densest(int n) const {
        double most = 0;
        for (int y = Box.top(); y + n <= Box.bottom(); y += n / 2)
            for (int x = Box.left(); x + n <= Box.right(); x += n / 2) {
                int on = 0;
                for (int yy = y; yy < y + n; ++yy)
                    for (int xx = x; xx < x + n; ++xx) on += Mask[static_cast<size_t>(yy) * Width + xx];
                most = std::max(most, static_cast<double>(on) / (n * n));
            }
        return most;
    }

    Isolines(const QImage& lines, const QImage& bare) {
        const int w = lines.width(), h = lines.height();
        std::vector<int> square(static_cast<size_t>(w) * h, 0);
        auto at = [&](int x, int y) -> int& { return square[static_cast<size_t>(y) * w + x]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb on = lines.pixel(x, y), off = bare.pixel(x, y);
                if (on == off || qGray(on) * 2 >= qGray(off)) continue;
                const int up = y > 0 ? at(x, y - 1) : 0, left = x > 0 ? at(x - 1, y) : 0;
                const int diag = x > 0 && y > 0 ? at(x - 1, y - 1) : 0;
                at(x, y) = 1 + std::min({up, left, diag});
                Box |= QRect(x, y, 1, 1);
            }
        Width = w;
        Mask.resize(square.size());
        for (size_t i = 0; i < square.size(); ++i) Mask[i] = square[i] > 0;
        std::vector<int> label(square.size(), -1);
        std::vector<QPoint> todo;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!at(x, y) || label[static_cast<size_t>(y) * w + x] >= 0) continue;
                Cluster c;
                label[static_cast<size_t>(y) * w + x] = static_cast<int>(Clusters.size());
                todo.assign(1, QPoint(x, y));
                while (!todo.empty()) {
                    const QPoint q = todo.back();
                    todo.pop_back();
                    c.Box |= QRect(q, QSize(1, 1));
                    const int s = at(q.x(), q.y());
                    if (s > c.Width) c.Width = s, c.At = q - QPoint(s / 2, s / 2);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = q.x() + dx, ny = q.y() + dy;
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !at(nx, ny)) continue;
                            int& l = label[static_cast<size_t>(ny) * w + nx];
                            if (l >= 0) continue;
                            l = static_cast<int>(Clusters.size());
                            todo.emplace_back(nx, ny);
                        }
                }
                Clusters.push_back(c);
            }
    }

    // The width most lines have: that of the pen.
    int Pen() const {
        std::map<int, int> count;
        for (const Cluster& c : Clusters)
            if (std::max(c.Box.width(), c.Box.height()) >= 40) ++count[c.Width];
        int pen = 0, most = 0;
        for (const auto& [width, n] : count)
            if (n > most) pen = width, most = n;
        return pen;
    }

    // Whether a cluster at least this wide lies within reach pixels of p.
    bool WideNear(const QPoint& p, int width, int reach) const {
        for (const Cluster& c : Clusters)
            if (c.Width >= width && std::abs(c.At.x() - p.x()) <= reach && std::abs(c.At.y() - p.y()) <= reach)
                return true;
        return false;
    }
};

// A section page as the print command draws it, at dpi, with or without isolines.
QImage SectionPage(HPE h, int dpi, bool lines) {
    EngineSetInt(h, PropId::AllowContourLines, lines ? 1 : 0);
    EngineReinitialize(h);
    const QSize size = PrintableA4(QPageLayout::Landscape, dpi);
    QImage img = PageImage(size, dpi);
    QPainter p(&img);
    EnginePrintPage(h, p, QRect(QPoint(0, 0), size));
    p.end();
    EngineSetInt(h, PropId::AllowContourLines, 1);
    EngineReinitialize(h);
    return img;
}

// The section's isolines traced over its mesh as the printed page of plot size (in pixels) traces
// them, the chart's window (zoomed or not) across it; and how many of their ends lie in the open:
// not on the picture's edge, not on the mesh's first or last row, not beside a node without data,
// and not closed.
struct WholeLines {
    size_t Pieces = 0, OpenEnds = 0;

    WholeLines(HPE h, const QSize& plot) {
        const int rows = EngineGetInt(h, PropId::Subsets), cols = EngineGetInt(h, PropId::Points);
        std::vector<float> x, y, z;
        for (const auto& [id, v] : {std::pair{kIdXData, &x}, std::pair{kIdYData, &y}, std::pair{kIdZData, &z}})
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    float f = 0;
                    EngineGetCell(h, id, r, c, &f);
                    v->push_back(f);
                }
        ContourMesh m;
        m.Rows = rows, m.Cols = cols, m.X = x.data(), m.Y = y.data(), m.Z = z.data();
        ContourLevels lv;
        EngineContourLevels(h, &lv.First, &lv.Step, &lv.Bands);
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        EngineGetValue(h, PropId::ZoomMinX, &x0);
        EngineGetValue(h, PropId::ZoomMaxX, &x1);
        EngineGetValue(h, PropId::ZoomMinY, &y0);
        EngineGetValue(h, PropId::ZoomMaxY, &y1);
        const PixelMap map{plot.width() / (x1 - x0), -x0 * plot.width() / (x1 - x0), plot.height() / (y1 - y0),
                           -y0 * plot.height() / (y1 - y0)};
        IsolineOptions options;
        options.Pen = kDpi / 96.0;
        options.Width = plot.width(), options.Height = plot.height();
        const std::vector<Isoline> lines = TraceIsolines(m, lv, map, options);
        auto px = [&](int i) { return QPointF(map.AX * x[i] + map.BX, map.AY * y[i] + map.BY); };
        std::vector<QPointF> holes;
        for (int i = 0; i < rows * cols; ++i)
            if (m.NodeIsNull(i)) holes.push_back(px(i));
        // Within a pixel and a half of the picture's edge or the mesh's first or last row, or
        // beside a node without data.
        auto onEdge = [&](const IsolinePoint& e) {
            if (e.X < 2 || e.Y < 2 || e.X > plot.width() - 2 || e.Y > plot.height() - 2) return true;
            for (const QPointF& q : holes)
                if (std::hypot(q.x() - e.X, q.y() - e.Y) < 50) return true;
            for (const int r : {0, rows - 1})
                for (int c = 0; c + 1 < cols; ++c) {
                    const QPointF a = px(r * cols + c), b = px(r * cols + c + 1);
                    const double dx = b.x() - a.x(), dy = b.y() - a.y(), len2 = dx * dx + dy * dy;
                    const double t =
                        len2 > 0 ? std::clamp(((e.X - a.x()) * dx + (e.Y - a.y()) * dy) / len2, 0.0, 1.0) : 0.0;
                    if (std::hypot(a.x() + t * dx - e.X, a.y() + t * dy - e.Y) < 1.5) return true;
                }
            return false;
        };
        // The strokes of one line share the points where they join.
        auto key = [](const IsolinePoint& p) { return std::pair{std::llround(p.X * 1e4), std::llround(p.Y * 1e4)}; };
        auto closed = [&](const Isoline& l) { return key(l.Points.front()) == key(l.Points.back()); };
        std::map<std::pair<long long, long long>, int> meet;
        for (const Isoline& l : lines)
            if (!closed(l)) ++meet[key(l.Points.front())], ++meet[key(l.Points.back())];
        size_t ends = 0;
        for (const Isoline& l : lines) {
            if (closed(l)) {
                ++Pieces;
                continue;
            }
            for (const IsolinePoint& e : {l.Points.front(), l.Points.back()})
                if (meet[key(e)] == 1) ++ends, OpenEnds += !onEdge(e);
        }
        Pieces += ends / 2;
    }
};

// The pixels of a band fill that stand as streaks one pixel wide between two of another colour,
// across or down: the teeth of a comb. Grey (grid) and white pixels take no part.
int Streaks(const QImage& img) {
    int n = 0;
    for (int y = 1; y + 1 < img.height(); ++y)
        for (int x = 1; x + 1 < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (!Coloured(c)) continue;
            for (const auto& [a, b] : {std::pair{img.pixel(x - 1, y), img.pixel(x + 1, y)},
                                       std::pair{img.pixel(x, y - 1), img.pixel(x, y + 1)}})
                if (a == b && a != c && Coloured(a)) {
                    ++n;
                    break;
                }
        }
    return n;
}

// Zooms the section window's chart in on its middle, zoom times across, by a rubber band as the
// user drags it over the plot's whole height.
void ZoomIn(TPEGraphFrm& section, double zoom) {
    const HPE h = section.PESGraph1->GethObject();
    {
        // A window render places the plot for the mouse.
        QImage window(section.PESGraph1->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&window);
        EngineDraw(h, p, window.rect(), 0);
    }
    const QRect plot = EnginePlotRect(h);
    ASSERT_GT(plot.width(), 100);
    const int half = static_cast<int>(plot.width() / zoom / 2), cx = plot.center().x();
    auto lp = [](int x, int y) { return static_cast<intptr_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); };
    EngineSendMessage(h, kMsgLButtonDown, kMkLButton, lp(cx - half, plot.top()));
    EngineSendMessage(h, kMsgMouseMove, kMkLButton, lp(cx + half, plot.bottom()));
    EngineSendMessage(h, kMsgLButtonUp, 0, lp(cx + half, plot.bottom()));
    ASSERT_EQ(EngineGetInt(h, PropId::ZoomMode), 1);
}

class PrintedPages : public AppTest {
protected:
    TMainFrm& Sample() {
        TMainFrm& f = Make();
        f.SetStartFile(kSample);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        QCoreApplication::processEvents();
        EXPECT_EQ(f.DataItems.Count(), 800);
        return f;
    }
};

}  // namespace

// The in-phase profile of the sample on A4 upright: its 30 lines each named whole in the legend,
// the names clear of the lines, and the lines wide enough to show on paper; at 300 dpi, and at
// the resolution of the PDF printer that Print sets up, where the legend's room was once too
// narrow for any name.
TEST_F(PrintedPages, ProfileShowsItsLegendWhole) {
    TMainFrm& f = Sample();
    bool shown = false;
    f.execProfile = [&](TViewGraphFrm& w) {
        shown = true;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        for (const int dpi : {kDpi, pdf.resolution()}) {
            SCOPED_TRACE(dpi);
            const QSize size = PrintableA4(QPageLayout::Portrait, dpi);
            PaintRecorder paper(size, dpi);
            {
                QPainter p(&paper);
                w.PaintPage(p, PageRect(size));
            }
            // The pixels, at 300 dpi.
            QImage img;
            if (dpi == kDpi) {
                img = PageImage(size, dpi);
                QPainter p(&img);
                w.PaintPage(p, PageRect(size));
                p.end();
                Keep(img, "zelmo_profile_in_phase_print");
            }
            QList<QRectF> boxes;
            int series = 0;
            for (int i = 0; i < w.Chart1->SeriesCount(); ++i) {
                const TChartSeries& s = w.Chart1->Series(i);
                if (!s.Active) continue;
                ++series;
                const std::string title = s.Title.toStdString();
                const auto drawn = paper.TextsOf(s.Title);
                ASSERT_EQ(drawn.size(), 1u) << title;
                const QRectF box = drawn[0].Box;
                EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(box)) << title;
                for (const QRectF& other : boxes) EXPECT_FALSE(other.intersects(box)) << title;
                boxes.push_back(box);
                if (img.isNull()) continue;
                // The name shows, and no line runs through it.
                const QRect r = box.toAlignedRect();
                EXPECT_GT(Dark(img, r), r.width() * r.height() / 20) << title;
                int coloured = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) coloured += Coloured(img.pixel(x, y));
                EXPECT_EQ(coloured, 0) << title;
            }
            EXPECT_EQ(series, 30);
            for (const PaintRecorder::Text& t : paper.Texts)
                EXPECT_FALSE(t.String.contains(QChar(0x2026))) << t.String.toStdString();
            // Every line in a series' colour is at least 0.2 mm wide on the paper.
            int lines = 0;
            for (const PaintRecorder::Line& l : paper.Lines) {
                if (!Coloured(l.Pen.color().rgb())) continue;
                ++lines;
                EXPECT_GE(Millimetres(l.Pen.widthF(), dpi), 0.2) << l.Pen.color().name().toStdString();
            }
            EXPECT_GE(lines, 30);
        }
    };
    f.InPhaseProfileClick(0);
    EXPECT_TRUE(shown);
}

// The in-phase section of the sample on A4 wide at 300 dpi: every isoline is a line as wide as its
// pen, in proportion to the page, with no blot or stripe wider than the pen and a pixel where the
// same page at the screen's resolution has none, and no stretch of lines as dark as a solid stripe.
TEST_F(PrintedPages, SectionIsolinesHaveNoBlots) {
    TMainFrm& f = Sample();
    TPEGraphFrm section(&f);
    f.SetSectionWindow(&section);
    ModalWaiter modal;
    modal.Then([&](QWidget* w) {
        // Printed as the user prints it, to a PDF file here: that names the page.
        host.printTo = dir.path() + "/section.pdf";
        section.Button2Click();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(QFileInfo(host.printTo).size() > 0);
        // The bands go into the file as they are: a JPEG would smear their colours across every edge.
        QFile pdf(host.printTo);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.contains("/Subtype /Image"));
        EXPECT_FALSE(bytes.contains("/DCTDecode"));
        // The same page drawn into pictures by the print's own code, with and without isolines.
        const HPE h = section.PESGraph1->GethObject();
        auto page = [&](int dpi, bool lines) { return SectionPage(h, dpi, lines); };
        const QImage paper = page(kDpi, true), screen = page(96, true), bare = page(kDpi, false);
        const Isolines printed(paper, bare), onScreen(screen, page(96, false));
        Keep(paper, "zelmo_section_in_phase_print");
        Keep(screen, "zelmo_section_in_phase_print_screen_resolution");

        ASSERT_GT(printed.Clusters.size(), 20u);
        ASSERT_FALSE(onScreen.Box.isEmpty());
        // A pixel of the screen is so many pixels of the paper's picture of the plot.
        const double scale = static_cast<double>(printed.Box.width()) / onScreen.Box.width();
        const int pen = printed.Pen();
        EXPECT_GE(pen, scale * 0.75);
        EXPECT_LE(pen, scale * 1.5);
        QStringList blots;
        for (const Isolines::Cluster& c : printed.Clusters) {
            if (c.Width <= pen + 1) continue;
            const QPoint there(onScreen.Box.left() + static_cast<int>((c.At.x() - printed.Box.left()) / scale),
                               onScreen.Box.top() + static_cast<int>((c.At.y() - printed.Box.top()) / scale));
            if (onScreen.WideNear(there, 3, 3)) continue;
            blots << QString("%1 pixels wide at %2, %3").arg(c.Width).arg(c.At.x()).arg(c.At.y());
        }
        EXPECT_EQ(blots, QStringList()) << "pen " << pen;
        // Where the levels crowd the colours still show: no 2 mm square of the plot is more line
        // than colour.
        EXPECT_LE(printed.Densest(static_cast<int>(2 / 25.4 * kDpi)), 0.5);
        // The colours under the lines are as clean as on the screen: no comb of one-pixel streaks
        // where a level runs along a row of thin cells.
        EXPECT_LE(Streaks(bare), Streaks(page(96, false)));
        Keep(bare, "zelmo_section_in_phase_print_bare");
        w->close();
    });
    f.SectionClick(0);
    EXPECT_TRUE(modal.Done());
}

// The window's own picture of its section, with or without isolines, and the plot in it.
QImage WindowPicture(TPEGraphFrm& section, bool lines) {
    const HPE h = section.PESGraph1->GethObject();
    EngineSetInt(h, PropId::AllowContourLines, lines ? 1 : 0);
    EngineReinitialize(h);
    EngineResetImage(h, 0, 0);
    QImage img = section.PESGraph1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EngineSetInt(h, PropId::AllowContourLines, 1);
    EngineReinitialize(h);
    EngineResetImage(h, 0, 0);
    return img;
}

// Dense sections printed at 300 dpi, whole and zoomed in 20 times, set beside the window's own
// picture of the same section (8000 readings, some 10 cells to a printed pixel column, and 30000
// on one long line whose every station differs from the next by about a contour interval): the
// page has the window's colours, weighs what the window weighs (as dark within 15 %, no more 2 mm
// squares more line than colour), draws every isoline one width, and its isolines are whole
// lines, ending only at the picture's or the mesh's edge.
TEST_F(PrintedPages, DenseSectionsPrintTheWindowsColoursAndWeight) {
    const struct {
        const char* name;
        int lines, stations;
    } surveys[] = {{"dense", 4, 200}, {"long", 1, 3000}};
    for (const auto& survey : surveys) {
        SCOPED_TRACE(survey.name);
        SurveySpec spec;
        spec.Lines = survey.lines, spec.StationsPerLine = survey.stations, spec.StationSpacing = 12.5f;
        TMainFrm& f = Make();
        Open(WriteSurvey(std::string(survey.name) + ".zel", spec));
        f.show();
        ASSERT_EQ(f.DataItems.Count(), spec.ReadingCount());
        TPEGraphFrm section(&f);
        f.SetSectionWindow(&section);
        ModalWaiter modal;
        modal.Then([&](QWidget* w) {
            const HPE h = section.PESGraph1->GethObject();
            for (const double zoom : {1.0, 20.0}) {
                SCOPED_TRACE(zoom);
                if (zoom > 1) ZoomIn(section, zoom);
                const QImage shown = WindowPicture(section, true), shownBare = WindowPicture(section, false);
                const QRect plot = EnginePlotRect(h);
                const QImage paper = SectionPage(h, kDpi, true), bare = SectionPage(h, kDpi, false);
                const QRect printed = EnginePrintedPlotRect(h);
                const QString name = QString("zelmo_section_%1%2").arg(survey.name).arg(zoom > 1 ? "_zoomed" : "");
                Keep(shown, name);
                Keep(paper, name + "_print");
                ASSERT_FALSE(plot.isEmpty());
                ASSERT_FALSE(printed.isEmpty());
                const section_look::Look window = section_look::LookOf(shown, shownBare, plot, 96 / 25.4);
                const section_look::Look page = section_look::LookOf(paper, bare, printed, kDpi / 25.4);
                EXPECT_LT(section_look::ColourMismatch(shownBare, plot, bare, printed), 0.02);
                EXPECT_LE(page.Dark, window.Dark * 1.15) << "window " << window.Dark;
                EXPECT_GE(page.Dark, window.Dark * 0.85) << "window " << window.Dark;
                EXPECT_LE(page.Crowded, window.Crowded + 0.01) << "window " << window.Crowded;
                EXPECT_NEAR(page.Blank, window.Blank, 0.01);
                // One width along every line: no step where a line crosses a row of the mesh.
                PaintRecorder recorded(paper.size(), kDpi);
                {
                    QPainter p(&recorded);
                    EnginePrintPage(h, p, QRect(QPoint(0, 0), paper.size()));
                }
                std::set<double> widths;
                for (const PaintRecorder::Line& l : recorded.Lines)
                    if (l.Pen.color() == Qt::black && printed.contains(l.Points.boundingRect().center().toPoint()))
                        widths.insert(l.Pen.widthF());
                EXPECT_EQ(widths.size(), 1u);
                const WholeLines whole(h, printed.size());
                EXPECT_GT(whole.Pieces, 20u);
                EXPECT_LE(whole.OpenEnds, whole.Pieces / 100) << "of " << whole.Pieces << " pieces";
            }
            w->close();
        });
        f.SectionClick(0);
        EXPECT_TRUE(modal.Done());
    }
}

// The sounding of row 25 (the window's picture) on one A4 page, upright and wide: the sounding
// and its file above the four charts, which keep the window's order (stacked upright, two by two
// wide) and stay inside the page.
TEST_F(PrintedPages, SoundingOnOnePage) {
    TMainFrm& f = Sample();
    f.ViewIPwindows1Click();
    f.TabMesureCLstView->selectRow(24);
    TViewIpFrm& w = *f.ViewIpFrm;
    ASSERT_EQ(w.ShownSounding(), "Sounding #25");
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation);
        const QSize size = PrintableA4(orientation, kDpi);
        PaintRecorder paper(size, kDpi);
        QImage img = PageImage(size, kDpi);
        for (QPaintDevice* d : std::initializer_list<QPaintDevice*>{&paper, &img}) {
            QPainter p(d);
            w.PaintPage(p, PageRect(size));
        }
        Keep(img, orientation == QPageLayout::Portrait ? "zelmo_view_ip_op_print" : "zelmo_view_ip_op_print_wide");

        const QString file = QString::fromStdString(kSample);
        QRectF before;
        for (const QString& text :
             {QString("Sounding #25"), file, QString("Hz"), QString("HZ Ip/OP"), QString("Hx"), QString("Hy")}) {
            const auto drawn = paper.TextsOf(text);
            ASSERT_EQ(drawn.size(), 1u) << text.toStdString();
            const QRectF box = drawn[0].Box;
            EXPECT_TRUE(QRectF(img.rect()).contains(box)) << text.toStdString();
            EXPECT_GT(Dark(img, box.toAlignedRect()), 0) << text.toStdString();
            // In reading order: below the one before, or beside it on its right.
            if (!before.isNull()) {
                EXPECT_TRUE(box.top() > before.bottom() ||
                            (std::fabs(box.top() - before.top()) < 1 && box.left() > before.right()))
                    << text.toStdString();
            }
            before = box;
        }
    }
    w.close();
}

namespace {
// What a page shows of a file's path: the pieces of it drawn (its lines), in order.
std::vector<PaintRecorder::Text> PathLines(const PaintRecorder& paper, const QString& file) {
    std::vector<PaintRecorder::Text> lines;
    for (const PaintRecorder::Text& t : paper.Texts)
        if (t.String.size() > 6 && file.contains(t.String)) lines.push_back(t);
    return lines;
}

// The path shows whole, on lines inside the page, the file's own name whole on one of them; no
// text of the page runs off it.
void ExpectPathWhole(const PaintRecorder& paper, const QSize& size, const QString& file) {
    const QRectF sheet(QPointF(0, 0), size);
    for (const PaintRecorder::Text& t : paper.Texts) EXPECT_TRUE(sheet.contains(t.Box)) << t.String.toStdString();
    const std::vector<PaintRecorder::Text> lines = PathLines(paper, file);
    QString joined;
    for (const PaintRecorder::Text& t : lines) joined += t.String;
    EXPECT_EQ(joined.remove(u' '), QString(file).remove(u' '));
    const QString name = QFileInfo(file).fileName();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& t) { return t.String.endsWith(name); }))
        << name.toStdString();
}
}  // namespace

// A survey whose path is some 160 characters long: the profile's title, the section's heading and
// the sounding's heading each show it whole on the page, wrapped between its folders, the file's
// own name on one line.
TEST_F(PrintedPages, LongFileNameShowsWholeOnEveryPage) {
    const QString folder =
        dir.path() + "/Field campaign 2026 autumn (Dravik 10)/Northern block survey lines 12 to 48/raw";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/Survey_of_the_northern_block_lines_12_to_48_loop_H_2026-11-03.zel";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kSample), file));
    ASSERT_GE(file.size(), 150);
    TMainFrm& f = Make();
    f.SetStartFile(file.toStdString());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    ASSERT_EQ(f.DataItems.Count(), 800);

    // Draws a page with the print's own code into a recorder and a picture, kept in the gallery.
    auto page = [&](const QSize& size, const QString& picture, const std::function<void(QPainter&, QRect)>& draw) {
        PaintRecorder paper(size, kDpi);
        QImage img = PageImage(size, kDpi);
        for (QPaintDevice* d : std::initializer_list<QPaintDevice*>{&paper, &img}) {
            QPainter p(d);
            draw(p, PageRect(size));
        }
        Keep(img, picture);
        ExpectPathWhole(paper, size, file);
    };

    bool profiled = false;
    f.execProfile = [&](TViewGraphFrm& w) {
        profiled = true;
        SCOPED_TRACE("profile");
        page(PrintableA4(QPageLayout::Portrait, kDpi), "zelmo_profile_long_name_print",
             [&](QPainter& p, QRect r) { w.PaintPage(p, r); });
    };
    f.InPhaseProfileClick(0);
    EXPECT_TRUE(profiled);

    TPEGraphFrm section(&f);
    f.SetSectionWindow(&section);
    ModalWaiter modal;
    modal.Then([&](QWidget* w) {
        SCOPED_TRACE("section");
        host.printTo = dir.path() + "/section.pdf";
        section.Button2Click();
        EXPECT_TRUE(host.messages.empty());
        const HPE h = section.PESGraph1->GethObject();
        page(PrintableA4(QPageLayout::Landscape, kDpi), "zelmo_section_long_name_print",
             [&](QPainter& p, QRect r) { EnginePrintPage(h, p, r); });
        w->close();
    });
    f.SectionClick(0);
    EXPECT_TRUE(modal.Done());

    f.ViewIPwindows1Click();
    f.TabMesureCLstView->selectRow(24);
    TViewIpFrm& w = *f.ViewIpFrm;
    ASSERT_EQ(w.ShownSounding(), "Sounding #25");
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation == QPageLayout::Portrait ? "sounding upright" : "sounding wide");
        page(PrintableA4(orientation, kDpi),
             orientation == QPageLayout::Portrait ? "zelmo_view_ip_op_long_name_print"
                                                  : "zelmo_view_ip_op_long_name_print_wide",
             [&](QPainter& p, QRect r) { w.PaintPage(p, r); });
    }
    w.close();
}
