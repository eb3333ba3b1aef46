#pragma once
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "chart/engine/Engine.h"
#include "chart/engine/PropertyTable.h"
#include "support/QtApplication.h"

// One application for the chart tests (offscreen platform).
inline void EnsureChartApp() { EnsureQtApplication("test_chart"); }

// A chart object for one test, released at the end.
struct TestChart {
    HPE h = 0;
    int W, H;
    explicit TestChart(int w = 400, int h_ = 300) : W(w), H(h_) {
        EnsureChartApp();
        h = EngineCreate(kEngineNewObject, 0, QRect(0, 0, w, h_), nullptr, 1);
    }
    ~TestChart() { EngineDestroy(h); }
    void Cell(int id, int s, int p, float v) { EngineSetCell(h, id, s, p, &v); }
    void Mesh(int rows, int cols, const float* x, const float* y, const float* z) {
        EngineSetInt(h, PropId::Subsets, rows);
        EngineSetInt(h, PropId::Points, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                Cell(kIdXData, r, c, x[r * cols + c]);
                Cell(kIdYData, r, c, y[r * cols + c]);
                Cell(kIdZData, r, c, z[r * cols + c]);
            }
    }
    void Real(int id, double v) { EngineSetValue(h, id, &v, 0); }
    void Color(int i, uint32_t c) { EngineSetItem(h, PropId::SubsetColors, i, &c); }
    // Re-initialises and paints the window image the way the control's buffered paint does.
    QImage Shown() {
        EngineReinitialize(h);
        EngineResetImage(h, 0, 0);
        return Render();
    }
    QImage Render() {
        QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        EngineDraw(h, p, QRect(0, 0, W, H), 0);
        EnginePlayImage(h, p, EngineGetImage(h));
        return img;
    }
    QPoint Pixel(double x, double y) {
        int32_t px = 0, py = 0;
        EnginePixelToData(h, nullptr, &px, &py, &x, &y, 0, 0, 1);
        return {px, py};
    }
};

inline QRgb WinRgb(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
