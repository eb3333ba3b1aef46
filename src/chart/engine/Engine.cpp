#include "chart/engine/Engine.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/engine/ChartObject.h"
#include "chart/engine/PropertyTable.h"
#include "chart/line/WrappedText.h"

namespace {

struct Registry {
    std::unordered_map<HPE, std::unique_ptr<ChartObject>> Objects;
    HPE Next = 0x10000;
    HPE LastHandle = 0;
    ChartObject* Last = nullptr;
};

Registry& Reg() {
    static Registry r;
    return r;
}

constexpr int kScrollMax = 1000;
// The narrowest zoom window, as a fraction of the whole chart.
constexpr double kMinZoomFraction = 1e-6;

std::vector<std::string>* g_trace = nullptr;

std::string TraceText(const char16_t* t) {
    std::string out;
    for (size_t i = 0; t && t[i]; ++i) out += t[i] < 128 ? static_cast<char>(t[i]) : '?';
    return out;
}

void Trace(const char* name, std::initializer_list<long long> args = {}, const char16_t* text = nullptr) {
    if (!g_trace) return;
    std::string s = name;
    s += '(';
    bool first = true;
    for (long long a : args) {
        if (!first) s += ',';
        s += std::to_string(a);
        first = false;
    }
    if (text) s += (first ? "" : ",") + std::string("\"") + TraceText(text) + "\"";
    s += ')';
    g_trace->push_back(std::move(s));
}

long long P0(const int32_t* pair) { return pair ? pair[0] : -1; }
long long P1(const int32_t* pair) { return pair ? pair[1] : -1; }

void Invalidate(ChartObject& o) {
    if (o.Host) o.Host->EngineInvalidate(nullptr);
}

void Notify(ChartObject& o, int code) {
    if (o.Host) o.Host->EngineCommand(code);
}

void FullWindow(const ChartObject& o, double& x0, double& x1, double& y0, double& y1) {
    x0 = o.S.XMin, x1 = o.S.XMax, y0 = o.S.YMin, y1 = o.S.YMax;
    if (!(x1 > x0)) x0 -= 0.5, x1 += 0.5;
    if (!(y1 > y0)) y0 -= 0.5, y1 += 0.5;
}

void StoreZoomLimits(ChartObject& o) {
    double x0, x1, y0, y1;
    DataWindow(o, x0, x1, y0, y1);
    auto put = [&](int id, double v) { std::memcpy(&o.Reals[id], &v, 8); };
    put(PropId::ZoomMinX, x0), put(PropId::ZoomMaxX, x1), put(PropId::ZoomMinY, y0), put(PropId::ZoomMaxY, y1);
    o.Ints[PropId::ZoomMode] = o.Zoomed ? 1 : 0;
}

void DirtyImage(ChartObject& o) {
    o.ImageValid = false;
    o.Ints[kIdImageDirty] = 1;
}

void UndoZoom(ChartObject& o) {
    // Unzoomed already: the host's scroll bars still learn that there is nothing to scroll.
    if (!o.Zoomed) {
        Notify(o, kNotifyParamUpdate);
        return;
    }
    o.Zoomed = false;
    StoreZoomLimits(o);
    DirtyImage(o);
    Notify(o, kNotifyZoomOut);
    Notify(o, kNotifyParamUpdate);
    Invalidate(o);
}

// Whether the leading edge of the screen (top, or left) shows the larger values.
bool LeadIsLarger(const ChartObject& o, bool vertical) { return vertical ? o.L.YUp : o.L.XLeft; }

// Scroll position of the view's leading edge (left, or top on the screen) in 1..kScrollMax.
struct ScrollState {
    int Page = kScrollMax, Pos = 1;
    bool Active = false;
};

ScrollState ScrollOf(const ChartObject& o, bool vertical) {
    ScrollState st;
    if (!o.Zoomed || !(vertical ? o.S.ScrollV : o.S.ScrollH)) return st;
    double f0, f1, g0, g1;
    FullWindow(o, f0, f1, g0, g1);
    double full0 = vertical ? g0 : f0, full1 = vertical ? g1 : f1;
    double z0 = vertical ? o.ZY0 : o.ZX0, z1 = vertical ? o.ZY1 : o.ZX1;
    const double span = full1 - full0;
    st.Page = std::clamp(static_cast<int>(std::lround(kScrollMax * (z1 - z0) / span)), 1, kScrollMax);
    if (st.Page >= kScrollMax) return st;
    double lead = (z0 - full0) / span;
    if (LeadIsLarger(o, vertical)) lead = (full1 - z1) / span;
    st.Pos = std::clamp(1 + static_cast<int>(std::lround(kScrollMax * lead)), 1, kScrollMax - st.Page + 1);
    st.Active = true;
    return st;
}

void ScrollTo(ChartObject& o, bool vertical, int code, int pos) {
    ScrollState st = ScrollOf(o, vertical);
    if (!st.Active || code == 8) return;
    const int line = std::max(1, st.Page / 10);
    int np = st.Pos;
    switch (code) {
    case 0: np -= line; break;
    case 1: np += line; break;
    case 2: np -= st.Page; break;
    case 3: np += st.Page; break;
    case 4:
    case 5: np = pos; break;
    case 6: np = 1; break;
    case 7: np = kScrollMax - st.Page + 1; break;
    default: return;
    }
    np = std::clamp(np, 1, kScrollMax - st.Page + 1);
    double f0, f1, g0, g1;
    FullWindow(o, f0, f1, g0, g1);
    const double full0 = vertical ? g0 : f0, span = (vertical ? g1 : f1) - full0;
    double& z0 = vertical ? o.ZY0 : o.ZX0;
    double& z1 = vertical ? o.ZY1 : o.ZX1;
    const double width = z1 - z0;
    const double lead = full0 + span * (np - 1) / kScrollMax;
    if (LeadIsLarger(o, vertical)) {
        z1 = full0 + span - span * (np - 1) / kScrollMax;
        z0 = z1 - width;
    } else {
        z0 = lead;
        z1 = lead + width;
    }
    StoreZoomLimits(o);
    DirtyImage(o);
    if (o.Host) o.Host->EngineScrolled(vertical, code, np);
    Invalidate(o);
}

void ZoomTo(ChartObject& o, QRect r) {
    const Layout& L = o.L;
    r = r.normalized().intersected(L.Plot);
    const bool horz = o.S.Zooming == 1 || o.S.Zooming == 3;
    const bool vert = o.S.Zooming == 2 || o.S.Zooming == 3;
    if ((horz && r.width() < 3) || (vert && r.height() < 3) || (!horz && !vert)) return;
    double x0, x1, y0, y1;
    DataWindow(o, x0, x1, y0, y1);
    if (horz) {
        x0 = L.DataX(r.left()), x1 = L.DataX(r.right() + 1);
        if (x0 > x1) std::swap(x0, x1);
    }
    if (vert) {
        y0 = L.DataY(r.top()), y1 = L.DataY(r.bottom() + 1);
        if (y0 > y1) std::swap(y0, y1);
    }
    // Zooming on and on would end in a window no wider than a rounding step, which shows nothing.
    double f0, f1, g0, g1;
    FullWindow(o, f0, f1, g0, g1);
    if (!(x1 - x0 > (f1 - f0) * kMinZoomFraction) || !(y1 - y0 > (g1 - g0) * kMinZoomFraction)) return;
    o.Zoomed = true;
    o.ZX0 = x0, o.ZX1 = x1, o.ZY0 = y0, o.ZY1 = y1;
    StoreZoomLimits(o);
    DirtyImage(o);
    Notify(o, kNotifyZoomIn);
    Notify(o, kNotifyParamUpdate);
    Invalidate(o);
}

void FindHotSpot(ChartObject& o, int x, int y) {
    o.HotType = o.HotD1 = o.HotD2 = 0;
    const Layout& L = o.L;
    if (!L.Valid) return;
    const QPoint pt(x, y);
    if (o.S.AllowTitleHot && L.Title.contains(pt)) {
        o.HotType = 11;
        return;
    }
    if (o.S.AllowSubTitleHot && L.SubTitle.contains(pt)) {
        o.HotType = 12;
        return;
    }
    if (o.S.AllowAxisHot && L.XAxis.contains(pt)) {
        o.HotType = 18;
        o.HotD1 = o.S.XOnTop ? 1 : 0;
        return;
    }
    // Nodes on the plot's edge are hot a few pixels outside it too.
    if (!L.Plot.adjusted(-6, -6, 6, 6).contains(pt)) return;
    if (o.S.AllowDataHot && o.S.HasData) {
        double best = 36.0;  // within 6 pixels
        int bi = -1;
        for (int i = 0; i < o.S.Rows * o.S.Cols; ++i) {
            const double px = L.PixX(o.S.X[i]), py = L.PixY(o.S.Y[i]);
            const double d = (px - x) * (px - x) + (py - y) * (py - y);
            if (d < best && o.S.Z[i] > -999998.0f) best = d, bi = i;
        }
        if (bi >= 0) {
            o.HotType = 5;
            o.HotD1 = std::min(bi / o.S.Cols, std::max(0, o.Int(kIdSubsets) - 1));  // a one-subset strip has two rows
            o.HotD2 = bi % o.S.Cols;
            return;
        }
    }
    if (o.S.AllowGraphHot && L.Plot.contains(pt)) {
        int32_t axis = 0, px = x, py = y;
        EnginePixelToData(o.Handle, &axis, &px, &py, &o.HotX, &o.HotY, 0, 0, 0);
        o.HotAxis = 0;
        o.HotType = 3;
    }
}

void KeyDown(ChartObject& o, int key) {
    switch (key) {
    case 37: ScrollTo(o, false, 0, 0); break;  // left
    case 39: ScrollTo(o, false, 1, 0); break;  // right
    case 38: ScrollTo(o, true, 0, 0); break;   // up
    case 40: ScrollTo(o, true, 1, 0); break;   // down
    case 33: ScrollTo(o, true, 2, 0); break;   // page up
    case 34: ScrollTo(o, true, 3, 0); break;   // page down
    default: break;
    }
}

std::pair<int, int> PairSize(const ChartObject& o, const int32_t* pair) {
    int w = pair ? pair[0] : 0, h = pair ? pair[1] : 0;
    if (w <= 0 || h <= 0) {
        w = o.Window.width(), h = o.Window.height();
        if (w <= 0 || h <= 0) w = 800, h = 600;
    }
    return {std::min(w, 10000), std::min(h, 10000)};
}

QString FileName(const char16_t* text) {
    if (!text) return {};
    size_t n = 0;
    while (text[n]) ++n;
    return QString::fromUtf16(text, static_cast<qsizetype>(n));
}

int SaveImage(HPE object, const int32_t* pair, const char16_t* text, const char* format) {
    ChartObject* o = FindObject(object);
    const QString name = FileName(text);
    if (!o || name.isEmpty()) return 0;
    const auto [w, h] = PairSize(*o, pair);
    const int quality = std::strcmp(format, "JPG") == 0 ? std::clamp(o->Int(PropId::JpgQuality, 90), 1, 100) : -1;
    return EngineImage(object, w, h).save(name, format, quality) ? 1 : 0;
}

int ImageToClipboard(HPE object, const int32_t* pair) {
    ChartObject* o = FindObject(object);
    if (!o || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    const auto [w, h] = PairSize(*o, pair);
    QGuiApplication::clipboard()->setImage(EngineImage(object, w, h));
    return 1;
}

}  // namespace

ChartObject* FindObject(HPE h) {
    Registry& r = Reg();
    if (h == r.LastHandle && r.Last) return r.Last;
    auto it = r.Objects.find(h);
    if (it == r.Objects.end()) return nullptr;
    r.LastHandle = h;
    r.Last = it->second.get();
    return r.Last;
}

bool EngineExists(HPE object) { return FindObject(object) != nullptr; }

HPE EngineCreate(HPE source, int, const QRect& rect, EngineHost* host, int32_t id) {
    Registry& r = Reg();
    auto o = std::make_unique<ChartObject>();
    ChartObject* src = source == kEngineNewObject ? nullptr : FindObject(source);
    if (source != kEngineNewObject && !src) return 0;
    if (src)
        o->CopyPropertiesFrom(*src);
    else
        DefaultProperties(*o);
    if (src && host) o->Template = source;
    o->Host = host;
    o->Id = id;
    o->Window = QRect(0, 0, rect.width(), rect.height());
    if (r.Next == kEngineNewObject) ++r.Next;
    o->Handle = r.Next++;
    BuildScene(*o);
    const HPE h = o->Handle;
    r.Objects.emplace(h, std::move(o));
    return h;
}

void EngineDestroy(HPE object) {
    Registry& r = Reg();
    auto it = r.Objects.find(object);
    if (it == r.Objects.end()) return;
    const HPE tmpl = it->second->Template;
    r.Objects.erase(it);
    r.LastHandle = 0, r.Last = nullptr;
    if (tmpl) EngineDestroy(tmpl);
}

void EngineReinitialize(HPE object) {
    Trace("Reinitialize");
    ChartObject* o = FindObject(object);
    if (!o) return;
    BuildScene(*o);
    // New data is a new picture, shown whole; a zoom window outside the data would show nothing.
    const bool drop =
        o->Zoomed &&
        (o->NewData || !(o->ZX1 > o->S.XMin && o->ZX0 < o->S.XMax && o->ZY1 > o->S.YMin && o->ZY0 < o->S.YMax));
    o->NewData = false;
    if (drop) o->Zoomed = false;
    StoreZoomLimits(*o);
    DirtyImage(*o);
    // The host's scroll bars follow the zoom.
    if (drop) Notify(*o, kNotifyZoomOut), Notify(*o, kNotifyParamUpdate);
}

void EngineResetImage(HPE object, int32_t w, int32_t h) {
    Trace("ResetImage", {w, h});
    if (ChartObject* o = FindObject(object)) DirtyImage(*o);
}

void EngineMoveWindow(HPE object, int w, int h) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    if (o->Window.size() != QSize(w, h)) DirtyImage(*o);
    o->Window = QRect(0, 0, w, h);
}

void EngineSendMessage(HPE object, int msg, intptr_t wparam, intptr_t lparam) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    o->LastMsg = msg, o->LastW = static_cast<int>(wparam), o->LastL = static_cast<int>(lparam);
    const int x = static_cast<int16_t>(lparam & 0xFFFF), y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
    switch (msg) {
    case kMsgMouseMove:
        o->MouseX = x, o->MouseY = y;
        if (o->Dragging) {
            o->DragTo = QPoint(x, y);
            Invalidate(*o);
        }
        break;
    case kMsgLButtonDown:
        o->MouseX = x, o->MouseY = y;
        FindHotSpot(*o, x, y);
        if (o->S.Zooming != 0 && o->L.Plot.contains(QPoint(x, y)) && !(wparam & (kMkShift | kMkControl))) {
            o->Dragging = true;
            o->DragFrom = o->DragTo = QPoint(x, y);
        }
        break;
    case kMsgLButtonUp:
        if (o->Dragging) {
            o->Dragging = false;
            o->DragTo = QPoint(x, y);
            ZoomTo(*o, QRect(o->DragFrom, o->DragTo));
            Invalidate(*o);
        }
        break;
    case kMsgLButtonDblClk:
        o->MouseX = x, o->MouseY = y;
        FindHotSpot(*o, x, y);
        break;
    case kMsgKeyDown: KeyDown(*o, static_cast<int>(wparam)); break;
    case kMsgMouseWheel: {
        const int delta = static_cast<int16_t>((wparam >> 16) & 0xFFFF);
        const int fn = o->Int(PropId::MouseWheelFunction);
        if (fn == 2 || delta == 0) break;
        ScrollTo(*o, fn == 0, delta > 0 ? 0 : 1, 0);
        break;
    }
    case kMsgVScroll:
    case kMsgHScroll:
        ScrollTo(*o, msg == kMsgVScroll, static_cast<int>(wparam & 0xFFFF), static_cast<int>((wparam >> 16) & 0xFFFF));
        break;
    case 273:  // WM_COMMAND
        Trace("Command", {static_cast<long long>(wparam), static_cast<long long>(lparam)});
        if ((wparam & 0xFFFF) == kEngineUndoZoomCommand) UndoZoom(*o);
        break;
    default: break;
    }
}

void EngineGetScroll(HPE object, bool vertical, int* min, int* max, int* page, int* pos) {
    ChartObject* o = FindObject(object);
    ScrollState st;
    if (o) st = ScrollOf(*o, vertical);
    if (min) *min = st.Active ? 1 : 0;
    if (max) *max = st.Active ? kScrollMax : 0;
    if (page) *page = st.Active ? st.Page : 0;
    if (pos) *pos = st.Active ? st.Pos : 0;
}

void EngineLastMessage(HPE object, int* msg, intptr_t* wparam, intptr_t* lparam) {
    ChartObject* o = FindObject(object);
    if (msg) *msg = o ? o->LastMsg : 0;
    if (wparam) *wparam = o ? o->LastW : 0;
    if (lparam) *lparam = o ? o->LastL : 0;
}

void DataWindow(const ChartObject& o, double& x0, double& x1, double& y0, double& y1) {
    FullWindow(o, x0, x1, y0, y1);
    if (o.Zoomed) x0 = o.ZX0, x1 = o.ZX1, y0 = o.ZY0, y1 = o.ZY1;
}

intptr_t EngineGetImage(HPE object) {
    ChartObject* o = FindObject(object);
    if (!o || o->Window.isEmpty()) return 0;
    return 1;
}

static void EnsureImage(ChartObject& o, QSize size) {
    if (size.isEmpty()) return;
    if (o.ImageValid && o.Image.size() == size) return;
    // The image keeps its memory while its size does: every pixel is painted anew.
    if (o.Image.size() != size || !o.Image.isDetached()) o.Image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&o.Image);
    RenderChart(o, p, QRect(QPoint(0, 0), size), true, false, &o.Image);
    o.ImageValid = true;
    ++o.ImageSerial;
}

void EngineDraw(HPE object, QPainter&, const QRect& rect, int) {
    if (ChartObject* o = FindObject(object)) EnsureImage(*o, rect.size());
}

void EnginePlayImage(HPE object, QPainter& painter, intptr_t image) {
    ChartObject* o = FindObject(object);
    if (!o || !image) return;
    EnsureImage(*o, o->Image.isNull() || !o->ImageValid ? o->Window.size() : o->Image.size());
    if (!o->Image.isNull()) painter.drawImage(QPoint(0, 0), o->Image);
}

void EngineRebuildCache(HPE object) {
    ChartObject* o = FindObject(object);
    if (!o || o->Window.isEmpty()) return;
    EnsureImage(*o, o->Window.size());
    o->Cache = o->Image;
}

const QImage* EngineCacheImage(HPE object) {
    ChartObject* o = FindObject(object);
    return o && !o->Cache.isNull() ? &o->Cache : nullptr;
}

void EngineRenderPlus(HPE object, QPainter& painter, const QRect& rect) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    RenderChart(*o, painter, rect, true, true);
}

void EngineDrawOverlay(HPE object, QPainter& painter, int) {
    ChartObject* o = FindObject(object);
    if (!o || !o->Dragging) return;
    QRect r = QRect(o->DragFrom, o->DragTo).normalized().intersected(o->L.Plot);
    if (o->S.Zooming == 1) r.setTop(o->L.Plot.top()), r.setBottom(o->L.Plot.bottom());
    if (o->S.Zooming == 2) r.setLeft(o->L.Plot.left()), r.setRight(o->L.Plot.right());
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.restore();
}

void EngineRender(HPE object, QPainter& painter, const QRect& rect) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    RenderChart(*o, painter, rect, false, true);
}

QImage EngineImage(HPE object, int w, int h) {
    ChartObject* o = FindObject(object);
    if (!o) return {};
    if (w <= 0 || h <= 0) w = o->Window.width(), h = o->Window.height();
    if (w <= 0 || h <= 0) return {};
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    RenderChart(*o, p, QRect(0, 0, w, h), false, true, &img);
    return img;
}

void EnginePixelToData(HPE object, int32_t* axis, int32_t* x, int32_t* y, double* dx, double* dy, int32_t, int32_t,
                       int32_t viceVersa) {
    ChartObject* o = FindObject(object);
    if (!o || !x || !y || !dx || !dy) return;
    if (axis) *axis = 0;
    const Layout& L = o->L;
    if (!L.Valid || L.Plot.isEmpty()) return;
    if (viceVersa == 0) {
        *dx = L.DataX(*x + 0.5);
        *dy = L.DataY(*y + 0.5);
    } else {
        const double px = L.PixX(*dx), py = L.PixY(*dy);
        auto toInt = [](double v) {
            if (!std::isfinite(v)) return 0;
            return static_cast<int32_t>(std::floor(std::clamp(v, -1e9, 1e9)));
        };
        *x = toInt(px);
        *y = toInt(py);
    }
}

int EngineMaximize(HPE) { return Trace("Maximize"), 0; }
int EngineCustomizeDialog(HPE) { return Trace("CustomizeDialog"), 0; }
int EngineExportDialog(HPE) { return Trace("ExportDialog"), 0; }
int EngineTextExportDialog(HPE, int32_t arg, const char16_t* text) { return Trace("TextExportDialog", {arg}, text), 0; }
int EngineColorDialog(HPE) { return Trace("ColorDialog"), 0; }
int EngineFontDialog(HPE) { return Trace("FontDialog"), 0; }
int EnginePopupMenu(HPE, const int32_t* pair) { return Trace("PopupMenu", {P0(pair), P1(pair)}), 0; }
int EngineMetafileToClipboard(HPE, const int32_t* pair) {
    return Trace("MetafileToClipboard", {P0(pair), P1(pair)}), 0;
}
int EngineMetafileToFile(HPE, const int32_t* pair, const char16_t* text) {
    return Trace("MetafileToFile", {P0(pair), P1(pair)}, text), 0;
}
int EngineReinitCustoms(HPE) { return Trace("ReinitCustoms"), 0; }
int32_t EngineAppendFromUrl(HPE, const char16_t* text, uint32_t flags) {
    return Trace("AppendFromUrl", {flags}, text), 0;
}

int EngineBitmapToClipboard(HPE object, const int32_t* pair) {
    return Trace("BitmapToClipboard", {P0(pair), P1(pair)}), ImageToClipboard(object, pair);
}
int EngineJpegToClipboard(HPE object, const int32_t* pair) {
    return Trace("JpegToClipboard", {P0(pair), P1(pair)}), ImageToClipboard(object, pair);
}
int EnginePngToClipboard(HPE object, const int32_t* pair) {
    return Trace("PngToClipboard", {P0(pair), P1(pair)}), ImageToClipboard(object, pair);
}
int EngineBitmapToFile(HPE object, const int32_t* pair, const char16_t* text) {
    Trace("BitmapToFile", {P0(pair), P1(pair)}, text);
    return SaveImage(object, pair, text, "BMP");
}
int EngineJpegToFile(HPE object, const int32_t* pair, const char16_t* text) {
    Trace("JpegToFile", {P0(pair), P1(pair)}, text);
    return SaveImage(object, pair, text, "JPG");
}
int EnginePngToFile(HPE object, const int32_t* pair, const char16_t* text) {
    Trace("PngToFile", {P0(pair), P1(pair)}, text);
    return SaveImage(object, pair, text, "PNG");
}

int EngineReset(HPE object) {
    Trace("Reset");
    ChartObject* o = FindObject(object);
    if (!o) return 0;
    o->Zoomed = false;
    o->Dragging = false;
    StoreZoomLimits(*o);
    DirtyImage(*o);
    return 1;
}

int EnginePrintTo(HPE object, QPrinter& printer, int32_t orientation) {
    ChartObject* o = FindObject(object);
    if (!o) return 0;
    if (orientation == 1) printer.setPageOrientation(QPageLayout::Landscape);
    if (orientation == 2) printer.setPageOrientation(QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&printer)) return 0;
    // The page at the printer's own resolution.
    EnginePrintPage(object, p, p.viewport());
    return p.end() ? 1 : 0;
}

void EnginePrintPage(HPE object, QPainter& p, const QRect& rect) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    QRect page = rect;
    if (!o->PrintHeading.empty()) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(8, page.height() / 40));
        const QFontMetrics fm(font, p.device());
        p.save();
        p.setFont(font);
        p.setPen(Qt::black);
        const int headed = DrawWrapped(p, page, Qt::AlignLeft, QString::fromStdU16String(o->PrintHeading));
        p.restore();
        page.setTop(page.top() + headed + fm.lineSpacing() / 2);
    }
    RenderChart(*o, p, page, false, true);
}

void EngineSetPrintHeading(HPE object, const char16_t* text) {
    if (ChartObject* o = FindObject(object)) o->PrintHeading = text ? std::u16string(text) : std::u16string();
}

std::u16string EngineGetPrintHeading(HPE object) {
    ChartObject* o = FindObject(object);
    return o ? o->PrintHeading : std::u16string();
}

int EnginePrintGraph(HPE object, int32_t a, int32_t b, int32_t orientation) {
    Trace("PrintGraph", {a, b, orientation});
    // Without a printer there is nothing to print on.
    if (QPrinterInfo::defaultPrinter().isNull()) return 0;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return EnginePrintTo(object, printer, orientation);
}

int EnginePrintDialog(HPE object, int32_t flag, const int32_t* pair) {
    Trace("PrintDialog", {flag, P0(pair), P1(pair)});
    ChartObject* o = FindObject(object);
    // The dialog is the host window's; a template has none.
    if (!o || !o->Host) return 0;
    const int32_t orientation = o->Int(PropId::DefOrientation);
    const bool printed = o->Host->EngineRunPrintDialog(
        [object, orientation](QPrinter& printer) { return EnginePrintTo(object, printer, orientation) != 0; });
    return printed ? 1 : 0;
}

int EngineRenderCount(HPE object) {
    ChartObject* o = FindObject(object);
    return o ? o->ImageSerial : 0;
}

void EngineContourLevels(HPE object, double* first, double* step, int* bands) {
    ChartObject* o = FindObject(object);
    if (first) *first = o ? o->S.Levels.First : 0;
    if (step) *step = o ? o->S.Levels.Step : 0;
    if (bands) *bands = o && o->S.HasData ? o->S.Levels.Bands : 0;
}

QRect EnginePlotRect(HPE object) {
    ChartObject* o = FindObject(object);
    return o && o->L.Valid ? o->L.Plot : QRect();
}

QRect EnginePrintedPlotRect(HPE object) {
    ChartObject* o = FindObject(object);
    return o ? o->PrintedPlot : QRect();
}

std::vector<EngineLabel> EngineLegendLabels(HPE object) {
    std::vector<EngineLabel> out;
    ChartObject* o = FindObject(object);
    if (!o || !o->L.Valid) return out;
    for (const auto& [text, r] : o->L.LegendLabels)
        out.push_back({text.toStdU16String(), r.left(), r.top(), r.right(), r.bottom()});
    return out;
}

void EngineTraceActions(std::vector<std::string>* log) { g_trace = log; }
