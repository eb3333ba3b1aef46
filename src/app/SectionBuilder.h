#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "chart/PEnums.h"
#include "survey/Corvex.h"
#include "survey/RowList.h"

// The pseudo-section builder: fills any chart with the control's property interface from the
// store's kept readings, so tests and benchmarks can run it on a recording chart.

// The value a pseudo-section plots.
enum class SectionField { HzIp, HzOp, Rho, ZStd };
float SectionValue(const TMeasure& m, SectionField field);

constexpr float kSectionNull = -999999.0f;

// Why a build stopped; the texts of the messages that say so.
struct SectionResult {
    bool Ok = true;
    std::string Message;
};

namespace section {

// Truncation toward zero that never converts a NaN or an infinity.
inline int64_t Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -9.0e15, 9.0e15));
}

inline bool Filled(float x) { return x > -999998.0f; }

// The colours of the scale between the two bar positions. smin and smax are the bars'
// positions and come back as the bars must show them.
template <class Chart>
void ApplyColorScaleTo(Chart& chart, int& smin, int& smax) {
    if (smin >= smax) {
        smin = std::clamp(smax - 2, 0, 48);
        smax = std::clamp(smax + 2, 2, 50);
    }
    const int b0 = smin, b4 = smax, step = (b4 - b0) / 4;
    const int b1 = b0 + step, b2 = b1 + step, b3 = b2 + step;
    auto rgb = [](int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); };
    for (int i = 0; i <= 50; ++i) {
        if (i < b0)
            chart.SetSubsetColors(i, rgb(0, 0, 150 * i / b0 + 55));
        else if (i < b1)
            chart.SetSubsetColors(i, rgb(0, 255 * (i - b0) / (b1 - b0), 255));
        else if (i < b2)
            chart.SetSubsetColors(i, rgb(0, 255, 255 - 255 * (i - b1) / (b2 - b1)));
        else if (i < b3)
            chart.SetSubsetColors(i, rgb(255 * (i - b2) / (b3 - b2), 255, 0));
        else if (i < b4)
            chart.SetSubsetColors(i, rgb(255, 255 - 255 * (i - b3) / (b4 - b3), 0));
        else
            chart.SetSubsetColors(i, rgb(255 - 150 * (i - b4) / (51 - b4), 0, 0));
    }
    chart.SetPEactions(sgReinitAndReset);
}

// Gap filling of one subset: a leading gap takes the first filled cell, an inner gap rises in
// equal steps of X and Z with Y repeated, a trailing gap repeats the last filled cell. A subset
// without any filled cell stays empty.
template <class Chart>
void FillGaps(Chart& chart, int s, int points) {
    int first = 0;
    while (first < points && !Filled(chart.GetXData(s, first))) ++first;
    if (first >= points) return;
    const float fx = chart.GetXData(s, first), fz = chart.GetZData(s, first), fy = chart.GetYData(s, first);
    for (int p = 0; p < first; ++p) {
        chart.SetXData(s, p, fx);
        chart.SetZData(s, p, fz);
        chart.SetYData(s, p, fy);
    }
    int p = first;
    while (p < points) {
        if (Filled(chart.GetXData(s, p))) {
            ++p;
            continue;
        }
        int k = p + 1;
        while (k < points && !Filled(chart.GetXData(s, k))) ++k;
        float x = chart.GetXData(s, p - 1), z = chart.GetZData(s, p - 1);
        const float y = chart.GetYData(s, p - 1);
        if (k < points) {
            const float n = static_cast<float>(k - p + 1);
            const float dX = (chart.GetXData(s, k) - x) / n;
            // A value that is no number stays a hole of its own: the run takes the other end's value.
            float zk = chart.GetZData(s, k);
            if (!std::isfinite(z)) z = zk;
            if (!std::isfinite(zk)) zk = z;
            const float dZ = (zk - z) / n;
            for (int l = p; l < k; ++l) {
                x += dX, z += dZ;
                chart.SetXData(s, l, x);
                chart.SetZData(s, l, z);
                chart.SetYData(s, l, y);
            }
        } else {
            // The rest repeats the last filled cell, in one go.
            for (int l = p; l < points; ++l) {
                chart.SetXData(s, l, x);
                chart.SetZData(s, l, z);
                chart.SetYData(s, l, y);
            }
        }
        p = k;
    }
}

// Fills the chart with the section of one field and sets its display; stops with a message
// naming the cause when the section cannot be drawn. smin and smax are the colour bars.
template <class Chart>
SectionResult Fill(Chart& chart, TCorvex& store, const RowList& rows, SectionField field, int& smin, int& smax) {
    int subsets = 0, points = 0;
    float maxMid = -9999999.0f, minMid = 9999999.0f;
    store.ForEachKept(rows, [&](int i) {
        const int s = store.FrequencyIndexOf(i);
        if (s < 0) return;  // a frequency outside the table has no subset
        subsets = std::max(subsets, s + 1);
        ++points;
        const float m = store.GetMidPoint(i);
        // A mid point that is no number cannot be placed; it must not widen the range either.
        if (!std::isfinite(m)) return;
        if (m > maxMid) maxMid = m;
        if (m < minMid) minMid = m;
    });
    chart.SetSubsets(subsets);
    chart.SetPoints(points);
    for (int s = 0; s < subsets; ++s)
        for (int p = 0; p < points; ++p) {
            chart.SetXData(s, p, kSectionNull);
            chart.SetZData(s, p, kSectionNull);
            chart.SetYData(s, p, kSectionNull);
        }
    const double range = static_cast<double>(maxMid) - static_cast<double>(minMid);
    if (points > 0 && !(range > 0 && std::isfinite(range)))
        return {false, "The section cannot be drawn: all kept readings are at the same mid point."};

    float zmin = 1e8f, zmax = -1e8f;
    SectionResult result;
    store.ForEachKept(rows, [&](int i) {
        if (!result.Ok) return;
        const int s = store.FrequencyIndexOf(i);
        if (s < 0) return;
        const float z = SectionValue(*store.Measures[static_cast<size_t>(i)], field);
        const float m = store.GetMidPoint(i);
        const double at = (static_cast<double>(m) - minMid) / range * (points - 1) + 0.5;
        if (!std::isfinite(at)) return;
        const int p = static_cast<int>(std::clamp<int64_t>(Trunc(at), 0, points - 1));
        chart.SetXData(s, p, m);
        chart.SetZData(s, p, z);
        if (std::isfinite(z)) {
            zmin = std::min(zmin, z);
            zmax = std::max(zmax, z);
        }
        const float d = store.PseudoDepth(i);
        if (d == 999999.0f) {
            result = {false, "The section cannot be drawn: reading " + std::to_string(i + 1) +
                                 " has a transmitter frequency of 0.1 Hz or less."};
            return;
        }
        chart.SetYData(s, p, -d);
    });
    if (!result.Ok) return result;

    for (int s = 0; s < subsets; ++s) FillGaps(chart, s, points);

    float top = static_cast<float>(Trunc(static_cast<double>(zmax) + 1));
    float bottom = static_cast<float>(Trunc(zmin));
    if (bottom - 50 > top) {
        top = (top + bottom) * 0.5f + 25;
        bottom = top - 50;
    }
    chart.SetManualZAxisLine(static_cast<double>(Trunc(static_cast<double>(top) - bottom) / 50 + 1));

    ApplyColorScaleTo(chart, smin, smax);

    chart.SetContourStyleLegend(true);
    chart.SetGraphDataLabels(false);
    chart.SetBorderTypes(sgInset);
    chart.SetDataShadows(sgNo3D);
    chart.SetAllowContourColors(true);
    chart.SetAllowContourLines(true);
    chart.SetPlottingMethod(sgContourColors);
    chart.SetLegendLocation(sgLegendLeft);
    chart.SetGridInFront(true);
    chart.SetGridLineControl(sgYPlusXAxis);
    chart.SetZoomStyle(sgFramed);
    chart.SetInvertedYAxis(true);
    chart.SetAllowLine(false);
    chart.SetAllowPoint(false);
    chart.SetAllowBar(false);
    chart.SetAllowArea(false);
    chart.SetAllowSpline(false);
    chart.SetAllowPointsPlusLine(false);
    chart.SetAllowPointsPlusSpline(false);
    chart.SetAllowBestFitCurve(false);
    chart.SetAllowBestFitLine(false);
    chart.SetAllowStick(false);
    chart.SetMainTitle(u" ");
    chart.SetSubTitle(u"");
    chart.SetAutoMinMaxPadding(1);
    chart.SetAllowZooming(sgHorzPlusVertZooming);
    chart.SetFontSize(sgSmall);
    chart.SetFixedFonts(true);
    chart.SetAllowAxisPage(true);
    chart.SetAllowStylePage(false);
    chart.SetAllowSubsetsPage(false);
    chart.SetScrollingVertZoom(true);
    chart.SetScrollingHorzZoom(true);
    chart.SetPEactions(sgReinitAndReset);
    return result;
}

}  // namespace section
