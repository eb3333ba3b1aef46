#pragma once
#include <cstdint>
#include <vector>

#include "chart/engine/Isolines.h"

// How much isoline a window shows about each point of a finer picture of the same bands, and which
// of the picture's traced lines to draw to lay as much. The window draws its lines a pixel wide
// where the bands change and leaves out a band narrower than two of its pixels (OnIsoline); a
// finer picture's traced lines lie wherever the levels do, and where they crowd closer than the
// window's pixels, drawn whole they would blacken what the window shows in colour. Drawn a
// stretch at a time while the ink about them stays within the window's there, and never closer to
// one another than the window's lines come, they weigh what the window does, wherever the lines
// crowd, whatever the picture's resolution.
class ScreenWeight {
public:
    // bands: the picture's band raster, w x h; screen: its pixels to a screen pixel (1 or more);
    // ink: what a line lays along a screen pixel of its length where drawn, in screen pixels.
    void Measure(const std::vector<uint8_t>& bands, int w, int h, double screen, double ink);
    // Which points of the lines traced over the picture measured are drawn. The lines are taken in
    // an even spread; a stretch of one is drawn while the ink drawn about it stays within the
    // window's and no line drawn before lies within `apart` screen pixels; its own points count
    // once it has gone three times that far along itself.
    void Drawn(const std::vector<TracedLine>& lines, double apart, std::vector<std::vector<uint8_t>>& drawn);

private:
    // A point of a line drawn: where (in screen pixels), which line, how far along it.
    struct Mark {
        float X = 0, Y = 0, Along = 0;
        int32_t Line = -1;
    };
    int sw_ = 0, sh_ = 0;     // the screen pixels across and down
    double kx_ = 1, ky_ = 1;  // the picture's pixels to one of them
    double ink_ = 1;
    // Kept for their memory from one picture to the next.
    std::vector<uint8_t> sampled_, mask_;
    std::vector<float> window_, drawn_, row_;  // the ink about each screen pixel, the window's and drawn
    std::vector<Mark> marks_;                  // the last point drawn in each screen pixel
    std::vector<uint32_t> order_;
    std::vector<double> own_;
};
