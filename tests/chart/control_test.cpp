#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QDir>

#include "chart/Pesgvcl.h"
#include "engine_support.h"

namespace {

struct Shown {
    PESGraph g;
    Shown() {
        g.resize(400, 300);
        const float x[] = {0, 10, 0, 10}, y[] = {0, 0, 10, 10}, z[] = {0, 10, 0, 10};
        g.SetSubsets(2);
        g.SetPoints(2);
        for (int i = 0; i < 4; ++i) {
            g.SetXData(i / 2, i % 2, x[i]);
            g.SetYData(i / 2, i % 2, y[i]);
            g.SetZData(i / 2, i % 2, z[i]);
        }
        g.SetManualZAxisLine(1.0);
        g.show();
    }
    QImage Grab() { return g.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void AllowZoomAndScroll() {
        g.SetAllowZooming(sgHorzPlusVertZooming);
        g.SetScrollingHorzZoom(true);
        g.SetScrollingVertZoom(true);
        g.SetPEactions(sgReinitAndReset);
        Grab();
    }
    // A rubber band from a to b with the left button, as the mouse draws it.
    void Drag(QPoint a, QPoint b) {
        QTest::mousePress(&g, Qt::LeftButton, {}, a);
        QMouseEvent move(QEvent::MouseMove, b, g.mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &move);
        QTest::mouseRelease(&g, Qt::LeftButton, {}, b);
    }
    QPoint Pixel(double x, double y) {
        int32_t px = 0, py = 0;
        EnginePixelToData(g.GethObject(), nullptr, &px, &py, &x, &y, 0, 0, 1);
        return {px, py};
    }
};

}  // namespace

TEST(ChartControl, TemplateFirstThenTheRealObjectOnShow) {
    EnsureChartApp();
    PESGraph g;
    const HPE tmpl = g.GethObject();
    ASSERT_NE(tmpl, 0);
    EXPECT_FALSE(g.Created());
    g.SetGridStyle(sgDot);
    g.SetMainTitle(u"Stored");
    g.Loaded();
    g.resize(200, 150);
    g.show();
    EXPECT_TRUE(g.Created());
    EXPECT_NE(g.GethObject(), tmpl);
    EXPECT_EQ(g.GetGridStyle(), sgDot);
    EXPECT_EQ(g.GetMainTitle(), u"Stored");
    EXPECT_NE(EngineGetInt(g.GethObject(), kIdHostWindow), 0);
    // The template lives on, owned by the real object.
    EXPECT_TRUE(EngineExists(tmpl));
}

TEST(ChartControl, NeverSmallerThanFifty) {
    EnsureChartApp();
    PESGraph g;
    g.resize(30, 20);
    g.show();
    EXPECT_EQ(g.size(), QSize(50, 50));
}

TEST(ChartControl, RunTimeWritesShowOnlyAfterReinitAndReset) {
    EnsureChartApp();
    Shown s;
    const QImage first = s.Grab();
    const QPoint px = s.Pixel(0.5, 5);
    const QRgb before = first.pixel(px);
    s.g.SetSubsetColors(0, 0x0000FF);
    EXPECT_EQ(s.Grab().pixel(px), before);
    s.g.SetPEactions(sgReinitAndReset);
    EXPECT_EQ(s.Grab().pixel(px), qRgb(255, 0, 0));
    EXPECT_EQ(s.g.GetPEactions(), sgReinitAndReset);
    s.g.SetPEactions(sgOleToClip);
    s.g.SetPEactions(static_cast<ePEactions>(30));  // beyond the table: nothing
    EXPECT_EQ(s.g.GetPEactions(), sgReinitAndReset);
}

// At run time not even a property that redraws at design time does: the picture waits for an action.
TEST(ChartControl, RunTimeWritesOfRedrawingPropertiesWaitForAnAction) {
    EnsureChartApp();
    Shown s;
    const QImage first = s.Grab();
    const int renders = EngineRenderCount(s.g.GethObject());
    s.g.SetDeskColor(0x00FF00);
    s.g.SetGraphBackColor(0x0000FF);
    s.g.SetSubsets(1);
    QApplication::processEvents();
    EXPECT_EQ(s.Grab(), first);
    EXPECT_EQ(EngineRenderCount(s.g.GethObject()), renders);
    s.g.SetPEactions(sgReinitAndReset);
    EXPECT_EQ(s.Grab().pixel(1, 1), qRgb(0, 255, 0));
}

TEST(ChartControl, DesignTimeWritesRedrawOnlyTheRedrawingProperties) {
    EnsureChartApp();
    Shown s;
    s.g.SetDesigning(true);
    const int renders = EngineRenderCount(s.g.GethObject());
    s.Grab();
    const int afterPaint = EngineRenderCount(s.g.GethObject());
    EXPECT_GE(afterPaint, renders);
    s.g.SetAllowPopup(true);  // not redrawn
    s.Grab();
    EXPECT_EQ(EngineRenderCount(s.g.GethObject()), afterPaint);
    s.g.SetGraphForeColor(0x123456);  // redrawn at design time
    s.Grab();
    EXPECT_EQ(EngineRenderCount(s.g.GethObject()), afterPaint + 1);
}

TEST(ChartControl, CachedRepaintComposesNothing) {
    EnsureChartApp();
    Shown s;
    s.g.SetCacheBmp(true);
    s.g.SetPEactions(sgReinitAndReset);
    const QImage first = s.Grab();
    const int n = EngineRenderCount(s.g.GethObject());
    const QImage second = s.Grab();
    EXPECT_EQ(EngineRenderCount(s.g.GethObject()), n);
    EXPECT_EQ(first, second);
    EXPECT_EQ(EngineGetInt(s.g.GethObject(), kIdImageDirty), 0);
    // Without off-screen drawing the image is played straight into the window, the same picture.
    s.g.SetCacheBmp(false);
    s.g.SetPrepareImages(false);
    s.g.SetPEactions(sgReinitAndReset);
    EXPECT_EQ(s.Grab(), first);
}

TEST(ChartControl, InputReachesTheEngineWindow) {
    EnsureChartApp();
    Shown s;
    int msg = 0;
    intptr_t w = 0, l = 0;
    QTest::mouseRelease(&s.g, Qt::RightButton, {}, QPoint(20, 30));
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    EXPECT_EQ(msg, kMsgRButtonDown);
    EXPECT_EQ(l, 20 | (30 << 16));
    QTest::keyPress(&s.g, Qt::Key_Left);
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    EXPECT_EQ(msg, kMsgKeyDown);
    EXPECT_EQ(w, 37);
    // A move to where the mouse already is reaches the engine only once.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 60), s.g.mapToGlobal(QPointF(50, 60)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&s.g, &move);
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    EXPECT_EQ(msg, kMsgMouseMove);
    QTest::keyPress(&s.g, Qt::Key_Right);
    QMouseEvent again(QEvent::MouseMove, QPointF(50, 60), s.g.mapToGlobal(QPointF(50, 60)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&s.g, &again);
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    EXPECT_EQ(msg, kMsgKeyDown);
    QMouseEvent elsewhere(QEvent::MouseMove, QPointF(51, 60), s.g.mapToGlobal(QPointF(51, 60)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&s.g, &elsewhere);
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    EXPECT_EQ(msg, kMsgMouseMove);
    EXPECT_EQ(l, 51 | (60 << 16));
    QTest::keyPress(&s.g, Qt::Key_Left);
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    // At design time nothing is forwarded.
    s.g.SetDesigning(true);
    QTest::mouseClick(&s.g, Qt::LeftButton, {}, QPoint(40, 40));
    EngineLastMessage(s.g.GethObject(), &msg, &w, &l);
    EXPECT_EQ(msg, kMsgKeyDown);
}

TEST(ChartControl, HotSpotsRaiseTheirEventsInsteadOfTheMouseEvents) {
    EnsureChartApp();
    Shown s;
    s.g.SetAllowDataHotSpots(true);
    s.g.SetAllowTitleHotSpots(true);
    s.g.SetMainTitle(u"Title");
    s.g.SetPEactions(sgReinitAndReset);
    s.Grab();
    int data = 0, dbl = -1, sub = -1, pt = -1, downs = 0;
    s.g.OnDataHotSpot = [&](PESGraph*, int32_t d, int32_t su, int32_t p) { ++data, dbl = d, sub = su, pt = p; };
    s.g.OnMouseDown = [&](PESGraph*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
    const QPoint node = s.Pixel(10, 10);  // subset 1, point 1
    QTest::mouseDClick(&s.g, Qt::LeftButton, {}, node);
    EXPECT_GE(data, 1);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(pt, 1);
    // With the shift key a click is a plain mouse-down.
    const int before = data;
    QTest::mousePress(&s.g, Qt::LeftButton, Qt::ShiftModifier, node);
    QTest::mouseRelease(&s.g, Qt::LeftButton, Qt::ShiftModifier, node);
    EXPECT_EQ(data, before);
    EXPECT_EQ(downs, 1);
    // The title without a handler: neither its event nor the mouse-down.
    QTest::mousePress(&s.g, Qt::LeftButton, {}, QPoint(200, 14));
    QTest::mouseRelease(&s.g, Qt::LeftButton, {}, QPoint(200, 14));
    EXPECT_EQ(downs, 1);
    int title = 0;
    s.g.OnMainTitle = [&](PESGraph*, int32_t) { ++title; };
    QTest::mousePress(&s.g, Qt::LeftButton, {}, QPoint(200, 14));
    EXPECT_EQ(title, 1);
}

TEST(ChartControl, ZoomShowsScrollBarsAndUnZoomHidesThem) {
    EnsureChartApp();
    Shown s;
    s.AllowZoomAndScroll();
    int zoomIn = 0, zoomOut = 0, updates = 0, scrolls = 0;
    s.g.OnZoomIn = [&](PESGraph*) { ++zoomIn; };
    s.g.OnZoomOut = [&](PESGraph*) { ++zoomOut; };
    s.g.OnParamUpdate = [&](PESGraph*) { ++updates; };
    s.g.OnHorzScroll = [&](PESGraph*, TScrollCode, int32_t&) { ++scrolls; };
    s.Drag(s.Pixel(2, 2), s.Pixel(5, 6));
    EXPECT_EQ(zoomIn, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(s.g.HorzScrollBar()->isHidden());
    EXPECT_FALSE(s.g.VertScrollBar()->isHidden());
    // The corner between the bars is the window's colour, not a stale piece of the chart.
    EXPECT_EQ(s.Grab().pixel(s.g.width() - 2, s.g.height() - 2), s.g.palette().window().color().rgb());
    // The engine scrolling by itself moves the control's bar and tells the handler; code 8 is ignored.
    const int pos = s.g.HorzScrollBar()->value();
    s.g.EngineScrolled(false, scEndScroll, 999);
    EXPECT_EQ(s.g.HorzScrollBar()->value(), pos);
    EXPECT_EQ(scrolls, 0);
    s.g.HorzScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(scrolls, 1);
    EXPECT_GT(s.g.HorzScrollBar()->value(), pos);
    s.g.SetPEactions(sgUndoZoom);
    EXPECT_EQ(zoomOut, 1);
    EXPECT_TRUE(s.g.HorzScrollBar()->isHidden());
    EXPECT_EQ(s.g.HorzScrollBar()->maximum(), 0);
}

TEST(ChartControl, CustomGridNumberTextStaysInsideItsRecord) {
    EnsureChartApp();
    Shown s;
    bool called = false;
    s.g.OnCustomGridnumbers = [&](PESGraph*, int32_t, int32_t, double, std::array<char16_t, 100>& text) {
        called = true;
        text.fill(u'9');  // no room left for the NUL
    };
    s.g.EngineCommand(kNotifyCustomGridNumbers);
    EXPECT_TRUE(called);
}

TEST(ChartControl, ActionsExportAndPackColours) {
    EnsureChartApp();
    Shown s;
    QTemporaryDir dir;
    const QString file = dir.filePath("section.png");
    s.g.SetPEstrarg1(file.toStdU16String());
    s.g.SetPEnarg1(300);
    s.g.SetPEnarg2(200);
    s.g.SetPEactions(sgPngToFile);
    EXPECT_EQ(QImage(file).size(), QSize(300, 200));
    EXPECT_EQ(s.g.GetPEactions(), sgReinitAndReset);
    EXPECT_EQ(s.g.GetPEnarg2(), 200);
    EXPECT_EQ(PESGraph::PEargb(255, 1, 2, 3), 0xFF030201u);
    EXPECT_EQ(s.g.AppendFromURL(u"http://example.invalid/"), 0);
}

TEST(ChartControl, PaintGuardFocusFrameAndRepaintRequests) {
    EnsureChartApp();
    Shown s;
    s.g.SetPEactions(sgReinitAndReset);
    const QImage plain = s.Grab();
    // A paint while the engine says it is painting draws nothing new.
    const int n = EngineRenderCount(s.g.GethObject());
    EngineSetInt(s.g.GethObject(), kIdPainting, 1);
    s.g.SetPEactions(sgReinitAndReset);
    s.g.repaint();
    EXPECT_EQ(EngineRenderCount(s.g.GethObject()), n);
    EXPECT_TRUE(s.g.GetPainting());
    EngineSetInt(s.g.GethObject(), kIdPainting, 0);
    EXPECT_FALSE(s.g.GetPainting());
    // With FocalRect the focused control shows an inverted frame on its edge, and only then.
    s.g.SetFocalRect(true);
    s.g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.g));
    s.g.setFocus();
    ASSERT_TRUE(s.g.hasFocus());
    const QImage framed = s.Grab();
    EXPECT_NE(framed.pixel(0, 100), plain.pixel(0, 100));
    EXPECT_EQ(framed.pixel(200, 150), plain.pixel(200, 150));
    s.g.SetFocalRect(false);
    s.g.SetPEactions(sgReinitAndReset);
    EXPECT_EQ(s.Grab().pixel(0, 100), plain.pixel(0, 100));
    // Repaint requests of the engine: the whole window, or a rectangle.
    s.g.EngineInvalidate(nullptr);
    const int32_t r[4] = {10, 10, 20, 20};
    s.g.EngineInvalidate(r);
    QApplication::processEvents();
    EXPECT_EQ(s.Grab().size(), QSize(400, 300));
}

namespace {
// Fails the test when a modal dialog comes up while it lives, and closes the dialog.
class NoDialogComesUp {
public:
    NoDialogComesUp() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog came up";
                w->close();
            }
        });
        timer_.start(10);
    }

private:
    QTimer timer_;
};
}  // namespace

// Each action and the engine operation it calls, with PEnarg1 = 0, PEnarg2 = 600, PEstrarg1 = "f.png".
TEST(ChartControl, ActionsTable) {
    EnsureChartApp();
    Shown s;
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    s.g.SetPEnarg1(0);
    s.g.SetPEnarg2(600);
    s.g.SetPEstrarg1(u"f.png");
    s.g.SetDefOrientation(sgLandscape);
    const char* expected[] = {
        "Reinitialize() ResetImage(0,0)",  // sgReinitAndReset
        "Reinitialize()",                  // sgReinitialize
        "ResetImage(0,600)",               // sgResetImage
        "",                                // sgInvalidateImage
        "Maximize()",
        "CustomizeDialog()",
        "ExportDialog()",
        "TextExportDialog(0,\"f.png\")",
        "PrintDialog(0,0,600)",  // a size given: flag 0
        "ColorDialog()",
        "FontDialog()",
        "PopupMenu(0,600)",
        "MetafileToClipboard(0,600)",
        "MetafileToFile(0,600,\"f.png\")",
        "BitmapToClipboard(0,600)",
        "BitmapToFile(0,600,\"f.png\")",
        "",  // sgOleToClip
        "ReinitCustoms()",
        "PrintGraph(0,0,1)",  // the orientation DefOrientation holds
        "Command(53053,0)",   // sgUndoZoom
        "Reset()",
        "JpegToClipboard(0,600)",
        "JpegToFile(0,600,\"f.png\")",
        "PngToClipboard(0,600)",
        "PngToFile(0,600,\"f.png\")",
    };
    std::vector<std::string> log;
    EngineTraceActions(&log);
    // The print dialog is the program's, cancelled here.
    const NoDialogComesUp none;
    int printDialogs = 0;
    s.g.OnPrintDialog = [&](PESGraph* g, const EnginePrint&) {
        EXPECT_EQ(g, &s.g);
        ++printDialogs;
        return false;
    };
    for (int a = 0; a <= 25; ++a) {
        log.clear();
        s.g.SetPEactions(static_cast<ePEactions>(a));
        std::string got;
        for (const std::string& e : log) got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, a <= 24 ? expected[a] : "") << "action " << a;
        EXPECT_EQ(s.g.GetPEactions(), sgReinitAndReset);
    }
    // Both arguments 0: the print dialog gets flag 1.
    log.clear();
    s.g.SetPEnarg2(0);
    s.g.SetPEactions(sgPrintDialog);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "PrintDialog(1,0,0)");
    EXPECT_EQ(printDialogs, 2);
    log.clear();
    EXPECT_EQ(s.g.AppendFromURL(u"http://example.invalid/"), 0);
    EXPECT_EQ(log, std::vector<std::string>{"AppendFromUrl(2147483650,\"http://example.invalid/\")"});
    EngineTraceActions(nullptr);
    EXPECT_TRUE(QFileInfo(dir.filePath("f.png")).size() > 0);
    QDir::setCurrent(previous);
}

// The print-dialog action shows the program's print dialog, whose print puts the chart on the
// printer chosen, in the orientation the chart holds. Without a dialog of the program's nothing
// comes up (Qt's plain dialog would open a FIFO named for the PDF) and nothing is printed.
TEST(ChartControl, PrintDialogActionPrintsThroughTheProgramsDialog) {
    EnsureChartApp();
    Shown s;
    QTemporaryDir dir;
    const NoDialogComesUp none;
    s.g.SetDefOrientation(sgLandscape);
    s.g.SetPEactions(sgPrintDialog);

    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    s.g.OnPrintDialog = [&](PESGraph*, const EnginePrint& print) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("chart.pdf"));
        const bool printed = print(printer);
        orientation = printer.pageLayout().orientation();
        return printed;
    };
    s.g.SetPEactions(sgPrintDialog);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_GT(QFileInfo(dir.filePath("chart.pdf")).size(), 1000);
}

// A zoom belongs to the data it was made on: new data opens unzoomed, and the scroll bars go
// with the zoom whichever way it ends. A redraw of the same data keeps it.
TEST(ChartControl, NewDataDropsTheZoomAndItsScrollBars) {
    EnsureChartApp();
    Shown s;
    s.AllowZoomAndScroll();
    int zoomOut = 0;
    s.g.OnZoomOut = [&](PESGraph*) { ++zoomOut; };
    auto zoom = [&] {
        s.Drag(s.Pixel(2, 2), s.Pixel(5, 6));
        ASSERT_EQ(s.g.GetZoomMode(), true);
        ASSERT_FALSE(s.g.HorzScrollBar()->isHidden());
    };
    zoom();
    s.g.SetSubsetColors(0, 0x0000FF);
    s.g.SetPEactions(sgReinitAndReset);  // colours only: still zoomed
    EXPECT_TRUE(s.g.GetZoomMode());
    EXPECT_FALSE(s.g.VertScrollBar()->isHidden());
    s.g.SetZData(0, 0, 3.0f);  // new data, inside the zoomed window
    s.g.SetPEactions(sgReinitAndReset);
    EXPECT_FALSE(s.g.GetZoomMode());
    EXPECT_EQ(zoomOut, 1);
    EXPECT_TRUE(s.g.HorzScrollBar()->isHidden());
    EXPECT_TRUE(s.g.VertScrollBar()->isHidden());
    // The engine reset behind the control's back: UnZoom still clears the bars.
    zoom();
    s.g.SetPEactions(sgReset);
    EXPECT_FALSE(s.g.GetZoomMode());
    s.g.SetPEactions(sgUndoZoom);
    EXPECT_TRUE(s.g.HorzScrollBar()->isHidden());
    EXPECT_TRUE(s.g.VertScrollBar()->isHidden());
    EXPECT_EQ(s.g.HorzScrollBar()->maximum(), 0);
}
