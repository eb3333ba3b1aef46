#include "chart/Pesgvcl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMinSide = 50;
constexpr int kTemplateId = 12111;
constexpr int kObjectId = 100;

int MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    int f = 0;
    if (buttons & Qt::LeftButton) f |= kMkLButton;
    if (buttons & Qt::RightButton) f |= kMkRButton;
    if (buttons & Qt::MiddleButton) f |= kMkMButton;
    if (mods & Qt::ShiftModifier) f |= kMkShift;
    if (mods & Qt::ControlModifier) f |= kMkControl;
    return f;
}

intptr_t PackPoint(QPoint p) {
    return static_cast<intptr_t>((static_cast<uint32_t>(p.x()) & 0xFFFF) |
                                 ((static_cast<uint32_t>(p.y()) & 0xFFFF) << 16));
}

// The platform's virtual-key codes the engine knows.
int VirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    default: return qtKey & 0xFFFF;
    }
}

int ScrollCodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderMove: return scTrack;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    default: return -1;
    }
}

}  // namespace

PESGraph::PESGraph(QWidget* owner) : QWidget(owner) {
    setMinimumSize(kMinSide, kMinSide);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    hObject = EngineCreate(kEngineNewObject, 0, QRect(0, 0, 300, 300), nullptr, kTemplateId);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_->hide();
    hbar_->hide();
    connect(vbar_, &QScrollBar::actionTriggered, this, [this](int a) { OwnScrollAction(true, a); });
    connect(hbar_, &QScrollBar::actionTriggered, this, [this](int a) { OwnScrollAction(false, a); });
}

PESGraph::~PESGraph() {
    if (hObject != 0) EngineDestroy(hObject);
    hObject = 0;
    created_ = false;
}

void PESGraph::Loaded() {
    EngineReinitialize(hObject);
    EngineResetImage(hObject, 0, 0);
    update();
}

void PESGraph::ResetandInvalidate() {
    if (!designing_ || !created_) return;
    EngineReinitialize(hObject);
    EngineResetImage(hObject, 0, 0);
    update();
}

void PESGraph::CreateRealObject() {
    const QRect work = ChartRect();
    const HPE made = EngineCreate(hObject, 0, work, this, kObjectId);
    if (made == 0) return;
    EngineSetInt(made, kIdHostWindow, static_cast<int32_t>(reinterpret_cast<intptr_t>(this) & 0x7FFFFFFF));
    hObject = made;
    EngineReinitialize(hObject);
    EngineResetImage(hObject, 0, 0);
    created_ = true;
}

void PESGraph::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!created_ && hObject != 0) CreateRealObject();
}

QRect PESGraph::ChartRect() const {
    QRect r = rect();
    if (vbar_ && !vbar_->isHidden()) r.setRight(r.right() - vbar_->width());
    if (hbar_ && !hbar_->isHidden()) r.setBottom(r.bottom() - hbar_->height());
    return QRect(0, 0, std::max(r.width(), 1), std::max(r.height(), 1));
}

void PESGraph::paintEvent(QPaintEvent*) {
    // Qt clears the update region after this handler either way, so a skipped paint is not
    // asked for again and again.
    if (hObject == 0 || EngineGetInt(hObject, kIdPainting) != 0) return;
    EngineSetInt(hObject, kIdPainting, 1);
    const intptr_t image = EngineGetImage(hObject);
    const QRect work = ChartRect();
    QPainter paint(this);
    const bool prepare = EngineGetInt(hObject, PropId::PrepareImages) != 0;
    const bool dirty = EngineGetInt(hObject, kIdImageDirty) != 0;
    const bool cache = EngineGetInt(hObject, PropId::CacheBmp) != 0;
    if (prepare) {
        if (cache) {
            if (EngineGetInt(hObject, kIdCacheBitmap) == 0 || dirty) EngineRebuildCache(hObject);
            if (const QImage* c = EngineCacheImage(hObject)) paint.drawImage(QPoint(0, 0), *c);
        } else {
            QImage buffer(work.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter bp(&buffer);
            if (EngineGetInt(hObject, PropId::RenderEngine) == sgGdiPlus) {
                EngineRenderPlus(hObject, bp, work);
            } else {
                EngineDraw(hObject, bp, work, 0);
                if (image != 0) EnginePlayImage(hObject, bp, image);
            }
            bp.end();
            paint.drawImage(QPoint(0, 0), buffer);
        }
        EngineSetInt(hObject, kIdImageDirty, 0);
    } else if (image != 0) {
        EnginePlayImage(hObject, paint, image);
    }
    if (hasFocus() && EngineGetInt(hObject, PropId::FocalRect) != 0) {
        paint.save();
        paint.setCompositionMode(QPainter::RasterOp_NotDestination);
        paint.setPen(QPen(Qt::black, 1));
        const QPoint pts[5] = {work.topLeft(), QPoint(work.right(), work.top()), work.bottomRight(),
                               QPoint(work.left(), work.bottom()), work.topLeft()};
        paint.drawPolyline(pts, 5);
        paint.restore();
    }
    EngineDrawOverlay(hObject, paint, 0);
    // The square between the two scroll bars belongs to neither: without this it keeps
    // whatever the last paint left there.
    if (!vbar_->isHidden() && !hbar_->isHidden())
        paint.fillRect(QRect(vbar_->x(), hbar_->y(), width() - vbar_->x(), height() - hbar_->y()), palette().window());
    EngineSetInt(hObject, kIdPainting, 0);
}

void PESGraph::resizeEvent(QResizeEvent* e) {
    const int sb = style() ? vbar_->sizeHint().width() : 16;
    vbar_->setGeometry(width() - sb, 0, sb, height() - (hbar_->isHidden() ? 0 : sb));
    hbar_->setGeometry(0, height() - sb, width() - (vbar_->isHidden() ? 0 : sb), sb);
    if (hObject != 0) {
        const QRect r = ChartRect();
        EngineMoveWindow(hObject, std::max(r.width(), kMinSide), std::max(r.height(), kMinSide));
    }
    QWidget::resizeEvent(e);
}

void PESGraph::StandardMouse(int dblClick, QMouseEvent* e) {
    if (dblClick) {
        if (OnDblClick) OnDblClick(this);
        QWidget::mouseDoubleClickEvent(e);
    } else {
        pressedStandard_ = e->button() == Qt::LeftButton;
        if (OnMouseDown)
            OnMouseDown(this, e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
        QWidget::mousePressEvent(e);
    }
}

void PESGraph::DecodeHotSpot(int dbl, QMouseEvent* e, int flags) {
    if (flags & (kMkRButton | kMkShift | kMkControl | kMkMButton)) {
        StandardMouse(dbl, e);
        return;
    }
    unsigned char rec[28] = {};
    EngineGetValue(hObject, kIdHotSpotData, rec);
    int32_t type, d1, d2;
    std::memcpy(&type, rec + 16, 4);
    std::memcpy(&d1, rec + 20, 4);
    std::memcpy(&d2, rec + 24, 4);
    auto pixelToData = [&](int32_t axis, int32_t right, int32_t top, double& x, double& y) {
        int32_t pt[2] = {};
        EngineGetValue(hObject, kIdLastMousePoint, pt);
        EnginePixelToData(hObject, &axis, &pt[0], &pt[1], &x, &y, right, top, 0);
    };
    switch (type) {
    case 1:
        if (OnSubsetHotSpot) OnSubsetHotSpot(this, dbl, d1);
        break;
    case 3:
        if (OnGraphHotSpot) {
            unsigned char g[24] = {};
            EngineGetValue(hObject, kIdGraphHotSpotData, g);
            int32_t axis;
            double x, y;
            std::memcpy(&axis, g, 4);
            std::memcpy(&x, g + 8, 8);
            std::memcpy(&y, g + 16, 8);
            OnGraphHotSpot(this, dbl, axis, x, y);
        }
        break;
    // clang-format off
    case 5: if (OnDataHotSpot) OnDataHotSpot(this, dbl, d1, d2); break;
    case 6: if (OnGraphAnnotHotSpot) OnGraphAnnotHotSpot(this, dbl, d1); break;
    case 7: if (OnXAxisAnnotHotSpot) OnXAxisAnnotHotSpot(this, dbl, d1); break;
    case 8: if (OnYAxisAnnotHotSpot) OnYAxisAnnotHotSpot(this, dbl, d1); break;
    case 9: if (OnHorzLineAnnotHotSpot) OnHorzLineAnnotHotSpot(this, dbl, d1); break;
    case 10: if (OnVertLineAnnotHotSpot) OnVertLineAnnotHotSpot(this, dbl, d1); break;
    case 11: if (OnMainTitle) OnMainTitle(this, dbl); break;
    case 12: if (OnSubTitle) OnSubTitle(this, dbl); break;
    case 13: if (OnMultiSubTitle) OnMultiSubTitle(this, dbl, d1, d2); break;
    case 14: if (OnMultiBottomTitle) OnMultiBottomTitle(this, dbl, d1, d2); break;
    case 15: if (OnYAxisLabel) OnYAxisLabel(this, dbl, d1, d2); break;
    case 16: if (OnXAxisLabel) OnXAxisLabel(this, dbl, d1); break;
    // clang-format on
    case 17:
        if (OnYAxis) {
            double x = 0, y = 0;
            pixelToData(d1, d2, 0, x, y);
            OnYAxis(this, dbl, d1, d2, y);
        }
        break;
    case 18:
        if (OnXAxis) {
            double x = 0, y = 0;
            pixelToData(0, 0, d1, x, y);
            OnXAxis(this, dbl, d1, x);
        }
        break;
    case 19:
    case 20:
    case 21:
    case 22:
        if (OnGridNumber) {
            static constexpr int32_t kTypes[] = {1, 2, 0, 3};
            double number = 0;
            EngineGetItem(hObject, kIdGridHotSpotValue, d2, &number);
            OnGridNumber(this, dbl, kTypes[type - 19], d1, number);
        }
        break;
    default:
        if (type >= 23 && type <= 42) {
            if (OnTableAnnotation) OnTableAnnotation(this, dbl, type - 23, d1, d2);
            break;
        }
        StandardMouse(dbl, e);
        break;
    }
}

void PESGraph::mousePressEvent(QMouseEvent* e) {
    if (designing_ || hObject == 0) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int flags = MouseFlags(e->buttons(), e->modifiers());
    const intptr_t lp = PackPoint(e->position().toPoint());
    switch (e->button()) {
    case Qt::LeftButton:
        EngineSendMessage(hObject, kMsgLButtonDown, flags, lp);
        DecodeHotSpot(0, e, flags);
        break;
    case Qt::MiddleButton:
        EngineSendMessage(hObject, kMsgMButtonDown, flags, lp);
        StandardMouse(0, e);
        break;
    default: StandardMouse(0, e); break;
    }
}

void PESGraph::mouseDoubleClickEvent(QMouseEvent* e) {
    if (designing_ || hObject == 0 || e->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(e);
        return;
    }
    const int flags = MouseFlags(e->buttons(), e->modifiers());
    EngineSendMessage(hObject, kMsgLButtonDblClk, flags, PackPoint(e->position().toPoint()));
    DecodeHotSpot(1, e, flags);
}

void PESGraph::mouseReleaseEvent(QMouseEvent* e) {
    if (!designing_ && hObject != 0) {
        const int flags = MouseFlags(e->buttons(), e->modifiers());
        const intptr_t lp = PackPoint(e->position().toPoint());
        // The engine takes a right-button release as its press message.
        if (e->button() == Qt::LeftButton) EngineSendMessage(hObject, kMsgLButtonUp, flags, lp);
        if (e->button() == Qt::RightButton) EngineSendMessage(hObject, kMsgRButtonDown, flags, lp);
        if (e->button() == Qt::MiddleButton) EngineSendMessage(hObject, kMsgMButtonUp, flags, lp);
    }
    if (OnMouseUp)
        OnMouseUp(this, e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
    if (e->button() == Qt::LeftButton && pressedStandard_ && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
    pressedStandard_ = false;
    QWidget::mouseReleaseEvent(e);
}

void PESGraph::mouseMoveEvent(QMouseEvent* e) {
    if (!designing_ && hObject != 0) {
        const intptr_t w = MouseFlags(e->buttons(), e->modifiers());
        const intptr_t l = PackPoint(e->position().toPoint());
        if (w != lastMoveW_ || l != lastMoveL_) {
            lastMoveW_ = w, lastMoveL_ = l;
            EngineSendMessage(hObject, kMsgMouseMove, w, l);
        }
    }
    QWidget::mouseMoveEvent(e);
}

void PESGraph::wheelEvent(QWheelEvent* e) {
    QWidget::wheelEvent(e);
    if (isVisible()) {
        setFocus();
        update();
    }
    if (hObject == 0) return;
    const int delta = e->angleDelta().y();
    const intptr_t w =
        (static_cast<intptr_t>(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(delta, -32768, 32767)))) << 16) |
        MouseFlags(e->buttons(), e->modifiers());
    EngineSendMessage(hObject, kMsgMouseWheel, w, 0);
    e->accept();
}

void PESGraph::keyPressEvent(QKeyEvent* e) {
    QWidget::keyPressEvent(e);
    if (!designing_ && hObject != 0) EngineSendMessage(hObject, kMsgKeyDown, VirtualKey(e->key()), 0);
}

void PESGraph::keyReleaseEvent(QKeyEvent* e) {
    QWidget::keyReleaseEvent(e);
    if (!designing_ && hObject != 0) EngineSendMessage(hObject, kMsgKeyUp, VirtualKey(e->key()), 0);
}

void PESGraph::InvalidateFocusFrame() {
    const QRect r = rect();
    update(QRegion(r).xored(QRegion(r.adjusted(2, 2, -2, -2))));
}

void PESGraph::focusInEvent(QFocusEvent* e) {
    InvalidateFocusFrame();
    QWidget::focusInEvent(e);
}

void PESGraph::focusOutEvent(QFocusEvent* e) {
    InvalidateFocusFrame();
    QWidget::focusOutEvent(e);
}

void PESGraph::EngineCommand(int code) {
    switch (code) {
    case kNotifyCustomGridNumbers:
        if (OnCustomGridnumbers) {
            unsigned char rec[216] = {};
            EngineGetValue(hObject, kIdCustomGridNumberData, rec);
            int32_t type, index;
            double number;
            std::array<char16_t, 100> text{};
            std::memcpy(&type, rec, 4);
            std::memcpy(&index, rec + 4, 4);
            std::memcpy(&number, rec + 8, 8);
            std::memcpy(text.data(), rec + 16, sizeof(text));
            text.back() = 0;
            OnCustomGridnumbers(this, type, index, number, text);
            // Whatever the handler wrote, the record goes back terminated inside its bounds.
            text.back() = 0;
            std::memcpy(rec + 16, text.data(), sizeof(text));
            EngineSetValue(hObject, kIdCustomGridNumberData, rec, 1);
        }
        break;
    case kNotifyCustomMenu:
        // clang-format off
        if (OnCustomMenu) OnCustomMenu(this, EngineGetInt(hObject, kIdLastMenuIndex), EngineGetInt(hObject, kIdLastSubmenuIndex));
        // clang-format on
        break;
    case kNotifyPreHScroll:
        if (OnPreHScroll) OnPreHScroll(this);
        break;
    case kNotifyPreVScroll:
        if (OnPreVScroll) OnPreVScroll(this);
        break;
    case kNotifyZoomIn:
        if (OnZoomIn) OnZoomIn(this);
        break;
    case kNotifyZoomOut:
        if (OnZoomOut) OnZoomOut(this);
        break;
    case kNotifyCursorMoved:
        if (OnCursorMoved) OnCursorMoved(this);
        break;
    case kNotifyPreCursorMove:
        if (OnPreCursorMove) OnPreCursorMove(this);
        break;
    case kNotifyCustomizeDlg:
        if (OnCustomizeDlg) OnCustomizeDlg(this);
        break;
    case kNotifyPopupMenu:
        if (OnPopupMenu) OnPopupMenu(this);
        break;
    case kNotifyParamUpdate:
        CopyScrollBar(true);
        CopyScrollBar(false);
        if (OnParamUpdate) OnParamUpdate(this);
        break;
    default: break;
    }
}

void PESGraph::CopyScrollBar(bool vertical) {
    QScrollBar* bar = vertical ? vbar_ : hbar_;
    int min = 0, max = 0, page = 0, pos = 0;
    EngineGetScroll(hObject, vertical, &min, &max, &page, &pos);
    syncingBars_ = true;
    const bool wasHidden = bar->isHidden();
    if (min == 1) {
        bar->setRange(min, std::max(min, max - page + 1));
        bar->setPageStep(page);
        bar->setSingleStep(std::max(1, page / 10));
        bar->setValue(pos);
        bar->show();
    } else {
        bar->setRange(0, 0);
        bar->setValue(0);
        bar->hide();
    }
    syncingBars_ = false;
    if (wasHidden != bar->isHidden()) {
        QResizeEvent re(size(), size());
        resizeEvent(&re);
    }
}

void PESGraph::OwnScrollAction(bool vertical, int action) {
    if (syncingBars_ || hObject == 0) return;
    const int code = ScrollCodeOf(action);
    if (code < 0) return;
    QScrollBar* bar = vertical ? vbar_ : hbar_;
    const int pos = bar->sliderPosition();
    EngineSendMessage(hObject, vertical ? kMsgVScroll : kMsgHScroll, (static_cast<intptr_t>(pos & 0xFFFF) << 16) | code,
                      0);
}

void PESGraph::EngineScrolled(bool vertical, int code, int pos) {
    if (code == scEndScroll) return;
    QScrollBar* bar = vertical ? vbar_ : hbar_;
    syncingBars_ = true;
    bar->setValue(pos);
    syncingBars_ = false;
    update();
    int32_t p = pos;
    const TScrollEvent& ev = vertical ? OnVertScroll : OnHorzScroll;
    if (ev) ev(this, static_cast<TScrollCode>(code & 0xFF), p);
}

void PESGraph::EngineInvalidate(const int32_t* r) {
    if (!r) {
        update();
        return;
    }
    update(QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1)));
}

uint32_t PESGraph::PEargb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
}

int32_t PESGraph::AppendFromURL(const std::u16string& url) {
    return EngineAppendFromUrl(hObject, url.c_str(), 0x80000002u);
}

void PESGraph::SetPEactions(ePEactions action) {
    int32_t pair[2] = {PEnarg1, PEnarg2};
    const char16_t* text = PEstrarg1.c_str();
    const HPE h = hObject;
    switch (action) {
    case sgReinitAndReset:
        EngineReinitialize(h);
        EngineResetImage(h, 0, 0);
        update();
        break;
    case sgReinitialize: EngineReinitialize(h); break;
    case sgResetImage: EngineResetImage(h, PEnarg1, PEnarg2); break;
    case sgInvalidateImage: update(); break;
    case sgMaximize: EngineMaximize(h); break;
    case sgCustomize: EngineCustomizeDialog(h); break;
    case sgExportDialog: EngineExportDialog(h); break;
    case sgTextExportDialog: EngineTextExportDialog(h, PEnarg1, text); break;
    case sgPrintDialog: EnginePrintDialog(h, PEnarg1 == 0 && PEnarg2 == 0 ? 1 : 0, pair); break;
    case sgColorDialog: EngineColorDialog(h); break;
    case sgFontDialog: EngineFontDialog(h); break;
    case sgPopupMenu: EnginePopupMenu(h, pair); break;
    case sgMetaToClip: EngineMetafileToClipboard(h, pair); break;
    case sgMetaToFile: EngineMetafileToFile(h, pair, text); break;
    case sgBmpToClip: EngineBitmapToClipboard(h, pair); break;
    case sgBmpToFile: EngineBitmapToFile(h, pair, text); break;
    case sgOleToClip: break;
    case sgReinitCustoms: EngineReinitCustoms(h); break;
    case sgPrintGraph: EnginePrintGraph(h, 0, 0, EngineGetInt(h, PropId::DefOrientation)); break;
    case sgUndoZoom: EngineSendMessage(h, 273, kEngineUndoZoomCommand, 0); break;
    case sgReset: EngineReset(h); break;
    case sgJpegToClip: EngineJpegToClipboard(h, pair); break;
    case sgJpegToFile: EngineJpegToFile(h, pair, text); break;
    case sgPngToClip: EnginePngToClipboard(h, pair); break;
    case sgPngToFile: EnginePngToFile(h, pair, text); break;
    default: break;
    }
}
