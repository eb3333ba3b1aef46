#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "chart/PEnums.h"
#include "chart/engine/Engine.h"
#include "chart/engine/PropertyTable.h"

class QScrollBar;
class PESGraph;

// Event types of the control (Sender first; DblClick is 0 for a click, 1 for a double click).
using TNotifyEvent = std::function<void(PESGraph*)>;
using TScrollEvent = std::function<void(PESGraph*, TScrollCode, int32_t&)>;
using TSubsetHotSpot = std::function<void(PESGraph*, int32_t, int32_t)>;
using TDataHotSpot = std::function<void(PESGraph*, int32_t, int32_t, int32_t)>;
using TGraphHotSpot = std::function<void(PESGraph*, int32_t, int32_t, double, double)>;
using TAnnotHotSpot = std::function<void(PESGraph*, int32_t, int32_t)>;
using TTitle = std::function<void(PESGraph*, int32_t)>;
using TMultiTitle = std::function<void(PESGraph*, int32_t, int32_t, int32_t)>;
using TYAxisLabel = std::function<void(PESGraph*, int32_t, int32_t, int32_t)>;
using TXAxisLabelEvent = std::function<void(PESGraph*, int32_t, int32_t)>;
using TYAxis = std::function<void(PESGraph*, int32_t, int32_t, int32_t, double)>;
using TXAxis = std::function<void(PESGraph*, int32_t, int32_t, double)>;
// The text may be rewritten in place; it has room for 99 characters and its NUL.
using TCustomGridNumbers = std::function<void(PESGraph*, int32_t, int32_t, double, std::array<char16_t, 100>&)>;
using TTableAnnotation = std::function<void(PESGraph*, int32_t, int32_t, int32_t, int32_t)>;
using TCustomMenu = std::function<void(PESGraph*, int32_t, int32_t)>;
using TGridNumber2 = std::function<void(PESGraph*, int32_t, int32_t, int32_t, double)>;
using TMouseEvent = std::function<void(PESGraph*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
// Shows the program's print dialog and prints the chart with `print`; true when the pages went out.
using TPrintDialog = std::function<bool(PESGraph*, const EnginePrint& print)>;

// The chart control: one engine chart object shown in this window. The object is a template
// until the window is first shown, then the real object made from it; properties, actions and
// events act on whichever hObject holds.
class PESGraph : public QWidget, public EngineHost {
    Q_OBJECT
public:
    explicit PESGraph(QWidget* owner = nullptr);
    ~PESGraph() override;

    // After the form's stored properties were written.
    void Loaded();
    // Redraws after a property write, only while designing and once the real object exists.
    void ResetandInvalidate();
    HPE GethObject() const { return hObject; }
    bool Created() const { return created_; }
    // The form designer's state: properties redraw at once, input is not forwarded.
    void SetDesigning(bool designing) { designing_ = designing; }
    bool Designing() const { return designing_; }

    // Actions and their arguments.
    void SetPEactions(ePEactions action);
    ePEactions GetPEactions() const { return actionValue_; }
    void SetPEnarg1(int32_t v) { PEnarg1 = v; }
    int32_t GetPEnarg1() const { return PEnarg1; }
    void SetPEnarg2(int32_t v) { PEnarg2 = v; }
    int32_t GetPEnarg2() const { return PEnarg2; }
    void SetPEstrarg1(const std::u16string& v) { PEstrarg1 = v; }
    std::u16string GetPEstrarg1() const { return PEstrarg1; }
    static uint32_t PEargb(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
    int32_t AppendFromURL(const std::u16string& url);
    // The lines printed above the chart (what is plotted, from which file); empty for none.
    void SetPrintHeading(const std::u16string& text) { EngineSetPrintHeading(hObject, text.c_str()); }

#include "chart/PesgAccessors.inc"

    // Events.
    TNotifyEvent OnParamUpdate;
    TScrollEvent OnVertScroll, OnHorzScroll;
    TNotifyEvent OnCursorMoved, OnZoomIn, OnZoomOut;
    TSubsetHotSpot OnSubsetHotSpot;
    TDataHotSpot OnDataHotSpot;
    TGraphHotSpot OnGraphHotSpot;
    TAnnotHotSpot OnGraphAnnotHotSpot, OnXAxisAnnotHotSpot, OnYAxisAnnotHotSpot, OnHorzLineAnnotHotSpot,
        OnVertLineAnnotHotSpot;
    TNotifyEvent OnPreCursorMove, OnCustomizeDlg, OnPopupMenu;
    TTitle OnMainTitle, OnSubTitle;
    TMultiTitle OnMultiSubTitle, OnMultiBottomTitle;
    TYAxisLabel OnYAxisLabel;
    TXAxisLabelEvent OnXAxisLabel;
    TYAxis OnYAxis;
    TXAxis OnXAxis;
    TCustomGridNumbers OnCustomGridnumbers;
    TTableAnnotation OnTableAnnotation;
    TCustomMenu OnCustomMenu;
    TNotifyEvent OnPreHScroll, OnPreVScroll;
    TGridNumber2 OnGridNumber;
    // The standard events of a window.
    TMouseEvent OnMouseDown, OnMouseUp;
    TNotifyEvent OnClick, OnDblClick;
    // The print dialog of the action sgPrintDialog; none prints nothing.
    TPrintDialog OnPrintDialog;

    // EngineHost: what the engine window tells the control.
    void EngineCommand(int code) override;
    void EngineInvalidate(const int32_t* rect) override;
    void EngineScrolled(bool vertical, int code, int pos) override;
    bool EngineRunPrintDialog(const EnginePrint& print) override { return OnPrintDialog && OnPrintDialog(this, print); }

    QScrollBar* VertScrollBar() const { return vbar_; }
    QScrollBar* HorzScrollBar() const { return hbar_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void CreateRealObject();
    QRect ChartRect() const;
    void DecodeHotSpot(int dblClick, QMouseEvent* e, int flags);
    void StandardMouse(int dblClick, QMouseEvent* e);
    void CopyScrollBar(bool vertical);
    void OwnScrollAction(bool vertical, int action);
    void InvalidateFocusFrame();

    HPE hObject = 0;
    bool created_ = false;
    bool designing_ = false;
    ePEactions actionValue_ = sgReinitAndReset;
    int32_t PEnarg1 = 0, PEnarg2 = 0;
    std::u16string PEstrarg1;
    intptr_t lastMoveW_ = -1, lastMoveL_ = -1;
    bool pressedStandard_ = false;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    bool syncingBars_ = false;
};
