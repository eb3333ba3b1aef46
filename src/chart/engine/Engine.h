#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Our contour-chart engine: chart objects by handle, a property store keyed by identifier,
// re-initialise, render, pixel to data and the actions. The control PESGraph is its only user.
// Handles are never 0 for a live object.
using HPE = intptr_t;

// The property store. Widths and kinds come from the property table: an f32 property passes
// the address of a float, an f64 one that of a double; text is NUL-terminated UTF-16 and a
// read fills a buffer of kEngineTextBuffer code units.
constexpr int kEngineTextBuffer = 1256;

void EngineSetInt(HPE object, int id, int32_t value);
int32_t EngineGetInt(HPE object, int id);
void EngineSetValue(HPE object, int id, const void* value, int flags);
void EngineGetValue(HPE object, int id, void* value);
void EngineSetText(HPE object, int id, const char16_t* text);
void EngineGetText(HPE object, int id, char16_t* buffer);
void EngineSetItem(HPE object, int id, int index, const void* value);
void EngineGetItem(HPE object, int id, int index, void* value);
void EngineSetCell(HPE object, int id, int subset, int point, const void* value);
void EngineGetCell(HPE object, int id, int subset, int point, void* value);

class QPainter;
class QPrinter;
class QRect;
class QImage;

// Object creation source for a chart with the engine's own initial settings.
constexpr HPE kEngineNewObject = 304;

// Identifiers the engine itself keeps or reads.
enum EngineId : int {
    kIdObjectType = 2100,
    kIdSubsets = 2115,
    kIdPoints = 2120,
    kIdXData = 2135,
    kIdYData = 2140,
    kIdDefOrientation = 2150,
    kIdRenderEngine = 2153,
    kIdPrepareImages = 2155,
    kIdSubsetColors = 2190,
    kIdCacheBmp = 2574,
    kIdCacheBitmap = 2575,
    kIdCacheDC = 2580,
    kIdHotSpotData = 2610,
    kIdFocalRect = 2632,
    kIdLastMousePoint = 2637,
    kIdLastMenuIndex = 2675,
    kIdLastSubmenuIndex = 2676,
    kIdZData = 2900,
    kIdImageDirty = 2905,
    kIdHostWindow = 2915,
    kIdPainting = 2916,
    kIdGraphHotSpotData = 3023,
    kIdGridHotSpotValue = 3123,
    kIdCustomGridNumberData = 3162,
    kIdManualZAxisLine = 3685,
};

// Notifications the engine sends to its host (the WM_COMMAND codes of the control).
enum EngineNotify : int {
    kNotifyCursorMoved = 3953,
    kNotifyParamUpdate = 3961,
    kNotifyZoomIn = 3966,
    kNotifyZoomOut = 3967,
    kNotifyPreCursorMove = 3973,
    kNotifyCustomizeDlg = 3974,
    kNotifyPopupMenu = 3975,
    kNotifyCustomGridNumbers = 3979,
    kNotifyCustomMenu = 3980,
    kNotifyPreHScroll = 3981,
    kNotifyPreVScroll = 3982,
};

// The engine's own undo-zoom command.
constexpr int kEngineUndoZoomCommand = 53053;

// Input messages forwarded by the control, with the platform's message numbers.
enum EngineMessage : int {
    kMsgKeyDown = 256,
    kMsgKeyUp = 257,
    kMsgVScroll = 277,
    kMsgHScroll = 276,
    kMsgMouseMove = 512,
    kMsgLButtonDown = 513,
    kMsgLButtonUp = 514,
    kMsgLButtonDblClk = 515,
    kMsgRButtonDown = 516,
    kMsgMButtonDown = 519,
    kMsgMButtonUp = 520,
    kMsgMouseWheel = 522,
};

// Mouse flags in the first parameter of a mouse message.
enum EngineMouseFlag : int { kMkLButton = 1, kMkRButton = 2, kMkShift = 4, kMkControl = 8, kMkMButton = 16 };

// Prints the chart on the printer chosen; false when the printer took nothing.
using EnginePrint = std::function<bool(QPrinter&)>;

// What the engine tells the window that hosts it.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // A notification code (see EngineNotify).
    virtual void EngineCommand(int code) = 0;
    // Repaint request: rect is left, top, right, bottom, or null for the whole window.
    virtual void EngineInvalidate(const int32_t* rect) = 0;
    // The engine moved its own scroll bar.
    virtual void EngineScrolled(bool vertical, int code, int pos) = 0;
    // The print dialog of the print-dialog action: the program's own, which looks at a PDF's name
    // before anything opens it; it runs the print on the printer chosen. True when the pages went out;
    // without a dialog of the program's nothing is printed.
    virtual bool EngineRunPrintDialog(const EnginePrint&) { return false; }
};

// Objects. source: kEngineNewObject or an existing object whose properties the new one takes;
// host: the window that shows it, or null for a template. Returns 0 on failure. An object made
// from a template owns the template from then on and releases it with itself.
HPE EngineCreate(HPE source, int reserved, const QRect& rect, EngineHost* host, int32_t id);
void EngineDestroy(HPE object);
void EngineReinitialize(HPE object);
void EngineResetImage(HPE object, int32_t w, int32_t h);
bool EngineExists(HPE object);

// The engine window: its size, and the input forwarded to it.
void EngineMoveWindow(HPE object, int w, int h);
void EngineSendMessage(HPE object, int msg, intptr_t wparam, intptr_t lparam);
// The scroll bar of the engine window: range (min 1 while scrolling is possible, else 0),
// page and position.
void EngineGetScroll(HPE object, bool vertical, int* min, int* max, int* page, int* pos);
// The last input message that reached the engine window.
void EngineLastMessage(HPE object, int* msg, intptr_t* wparam, intptr_t* lparam);

// Painting. The image is the composed chart at the window's size; its handle is not 0 once
// the object has a size.
intptr_t EngineGetImage(HPE object);
void EngineDraw(HPE object, QPainter& painter, const QRect& rect, int flags);
void EnginePlayImage(HPE object, QPainter& painter, intptr_t image);
void EngineRebuildCache(HPE object);
const QImage* EngineCacheImage(HPE object);
void EngineRenderPlus(HPE object, QPainter& painter, const QRect& rect);
void EngineDrawOverlay(HPE object, QPainter& painter, int flags);
// Renders the chart into any painter (image, printer) at that rectangle.
void EngineRender(HPE object, QPainter& painter, const QRect& rect);

// Pixel to data (viceVersa 0) or data to pixel (1), in the window's pixels.
void EnginePixelToData(HPE object, int32_t* axis, int32_t* x, int32_t* y, double* dx, double* dy, int32_t right,
                       int32_t top, int32_t viceVersa);

// Actions. pair: two i32 (the image size in pixels; 0, 0 for the window's size); text: a file
// name. Those that have nothing to act on here do nothing and answer 0: the customise, colour,
// font and text-export dialogs, maximise, the pop-up menu, custom reinitialise, metafiles
// (no metafile format on this platform) and appending from a URL (no network access).
int EngineMaximize(HPE object);
int EngineCustomizeDialog(HPE object);
int EngineExportDialog(HPE object);
int EngineTextExportDialog(HPE object, int32_t arg, const char16_t* text);
int EnginePrintDialog(HPE object, int32_t flag, const int32_t* pair);
int EngineColorDialog(HPE object);
int EngineFontDialog(HPE object);
int EnginePopupMenu(HPE object, const int32_t* pair);
int EngineMetafileToClipboard(HPE object, const int32_t* pair);
int EngineMetafileToFile(HPE object, const int32_t* pair, const char16_t* text);
int EngineBitmapToClipboard(HPE object, const int32_t* pair);
int EngineBitmapToFile(HPE object, const int32_t* pair, const char16_t* text);
int EngineReinitCustoms(HPE object);
int EnginePrintGraph(HPE object, int32_t a, int32_t b, int32_t orientation);
int EngineReset(HPE object);
int EngineJpegToClipboard(HPE object, const int32_t* pair);
int EngineJpegToFile(HPE object, const int32_t* pair, const char16_t* text);
int EnginePngToClipboard(HPE object, const int32_t* pair);
int EnginePngToFile(HPE object, const int32_t* pair, const char16_t* text);
int32_t EngineAppendFromUrl(HPE object, const char16_t* text, uint32_t flags);
// Prints on a printer that the caller set up (landscape when orientation is 1, portrait 2).
// Lines are as wide on paper as on the screen.
int EnginePrintTo(HPE object, QPrinter& printer, int32_t orientation);
// Lines printed above the chart on every page (what is plotted, from which file), one per
// line of text; empty for none.
void EngineSetPrintHeading(HPE object, const char16_t* text);
std::u16string EngineGetPrintHeading(HPE object);
// A printed page drawn into any painter: the heading, then the chart below it.
void EnginePrintPage(HPE object, QPainter& painter, const QRect& page);
// The chart as an image of w x h pixels (the window's size when 0).
QImage EngineImage(HPE object, int w, int h);
// How many times the object composed its window image (a cached repaint composes nothing).
int EngineRenderCount(HPE object);
// The contour levels of the last re-initialise: band k covers first + k * step up to the next.
void EngineContourLevels(HPE object, double* first, double* step, int* bands);
// The plot area of the last window render, in the window's pixels.
QRect EnginePlotRect(HPE object);
// Where the last printed page put the plot, in the page's pixels.
QRect EnginePrintedPlotRect(HPE object);
// The legend's labels of the last window render as drawn: text and rectangle, lowest level first.
struct EngineLabel {
    std::u16string Text;
    int Left, Top, Right, Bottom;
};
std::vector<EngineLabel> EngineLegendLabels(HPE object);
// Records the engine operations the actions call, with their arguments, into log (null: stop).
void EngineTraceActions(std::vector<std::string>* log);
