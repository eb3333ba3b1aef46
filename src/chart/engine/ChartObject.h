#pragma once
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/engine/Contour.h"
#include "chart/engine/Engine.h"
#include "chart/engine/ScreenWeight.h"

// One element of an indexed property: raw bytes of a number, or a text.
struct StoreItem {
    uint64_t Raw = 0;
    std::u16string Text;
};

// A dense subsets x points array of one 2-D property; grows on writes beyond its size.
struct StoreGrid {
    int Width = 4;  // bytes per number
    bool IsText = false;
    int Rows = 0, Cols = 0;
    std::vector<unsigned char> Bytes;
    std::vector<std::u16string> Texts;

    // False, and unchanged, when the array would grow beyond the store's limit.
    bool Ensure(int rows, int cols);
    void* At(int r, int c) { return Bytes.data() + (static_cast<size_t>(r) * Cols + c) * Width; }
};

// What re-initialising takes from the properties: the frozen picture the paints show until the
// next re-initialise.
struct Scene {
    std::vector<float> X, Y, Z;
    std::vector<uint8_t> Null;  // 1 per node without data
    int Rows = 0, Cols = 0;
    double NullX = -999999.0, NullY = -999999.0;
    bool HasData = false;
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1, ZMin = 0, ZMax = 1;
    ContourLevels Levels;
    std::vector<uint32_t> BandColors;  // one per band, Windows colour values
    bool Lines = true, Colors = true;

    QString MainTitle, SubTitle, XLabel, YLabel;
    QString TitleFont, LabelFont;
    bool TitleBold = true;
    uint32_t Desk = 0xC0C0C0, GraphBack = 0xFFFFFF, GraphFore = 0, Text = 0, Shadow = 0x808080;
    int FontSize = 1;        // eFontSize
    int Precision = 1;       // eDataPrecision
    int LegendLocation = 2;  // eLegendLocation
    bool ShowLegend = true;
    bool XOnTop = false, YInverted = false, XInverted = false;
    int ShowX = 0, ShowY = 0, ShowTX = 0;  // eShowAxis
    int GridLineControl = 0, GridStyle = 0;
    bool GridInFront = false;
    int Border = 1;   // eTABorders
    int Zooming = 0;  // eAllowZooming
    bool ScrollH = false, ScrollV = false;
    bool AllowTitleHot = false, AllowSubTitleHot = false, AllowDataHot = false, AllowGraphHot = false,
         AllowAxisHot = false;
};

// Where the last render put things, for pixel to data and the hot spots.
struct Layout {
    QRect Whole, Plot, Title, SubTitle, XAxis, Legend;
    std::vector<std::pair<QString, QRect>> LegendLabels;  // as drawn
    double X0 = 0, X1 = 1, Y0 = 0, Y1 = 1;                // the data window shown
    bool YUp = true;                                      // larger Y higher on the screen
    bool XLeft = false;                                   // larger X further left (inverted X axis)
    bool Valid = false;

    // Data to pixel and back, in continuous pixel coordinates (pixel i spans i to i + 1). Every
    // conversion goes through these, so the picture, the zoom box and the hot spots agree.
    double PixX(double x) const {
        const double t = (x - X0) / (X1 - X0);
        return Plot.left() + (XLeft ? 1 - t : t) * Plot.width();
    }
    double PixY(double y) const {
        const double t = (y - Y0) / (Y1 - Y0);
        return Plot.top() + (YUp ? 1 - t : t) * Plot.height();
    }
    double DataX(double px) const {
        const double t = (px - Plot.left()) / Plot.width();
        return X0 + (XLeft ? 1 - t : t) * (X1 - X0);
    }
    double DataY(double py) const {
        const double t = (py - Plot.top()) / Plot.height();
        return Y0 + (YUp ? 1 - t : t) * (Y1 - Y0);
    }
};

struct ChartObject {
    HPE Handle = 0;
    int Id = 0;
    HPE Template = 0;  // the template this object was made from, released with it
    EngineHost* Host = nullptr;
    QRect Window;  // the engine window's rectangle

    std::unordered_map<int, int32_t> Ints;
    std::unordered_map<int, uint64_t> Reals;
    std::unordered_map<int, std::u16string> Texts;
    std::unordered_map<int, std::map<int, StoreItem>> Items;
    std::unordered_map<int, StoreGrid> Cells;

    Scene S;
    Layout L;
    QImage Image;  // the composed chart at the last size
    bool ImageValid = false;
    QImage Cache;  // the cache bitmap of CacheBmp
    int ImageSerial = 0;
    std::vector<uint8_t> Bands;   // the last band raster, kept for its memory
    ColumnStrips Strips;          // the last printed picture's column strips, likewise
    QImage Raster;                // the last printed picture's bands in colour, likewise
    QRect PrintedPlot;            // where the last page put the plot
    ScreenWeight Weight;          // the last printed picture's weight of isolines
    std::u16string PrintHeading;  // lines above the chart on a printed page

    // Zoom: the data window shown, empty when the whole chart is shown.
    bool Zoomed = false;
    double ZX0 = 0, ZX1 = 0, ZY0 = 0, ZY1 = 0;
    bool Dragging = false;
    // Data written since the last re-initialise: a new picture, which opens unzoomed.
    bool NewData = false;
    QPoint DragFrom, DragTo;

    // Engine-kept records.
    int32_t HotType = 0, HotD1 = 0, HotD2 = 0;
    int32_t HotAxis = 0;
    double HotX = 0, HotY = 0;
    int32_t MouseX = 0, MouseY = 0;
    int LastMsg = 0, LastW = 0, LastL = 0;  // the last input forwarded, for tests

    int32_t Int(int id, int32_t def = 0) const;
    double Real(int id, double def = 0) const;
    QString Text16(int id) const;
    void CopyPropertiesFrom(const ChartObject& other);
};

ChartObject* FindObject(HPE h);
void DefaultProperties(ChartObject& o);
void BuildScene(ChartObject& o);
// Renders the whole chart into rect of the painter; fills o.L for the window's own size when
// isWindow. target: the image the painter paints on, when it is one, so that the bands go
// straight into its pixels.
void RenderChart(ChartObject& o, QPainter& p, const QRect& rect, bool isWindow, bool antialias,
                 QImage* target = nullptr);
void DataWindow(const ChartObject& o, double& x0, double& x1, double& y0, double& y1);
uint32_t WinColor(int32_t v);
