#pragma once
#include <vector>

#include "chart/engine/Contour.h"

// The isolines of a section mesh as lines rather than pixels, for devices finer than the screen
// (printers): each level's crossings of the cells that the bands are filled by and that the
// picture shows, joined into whole polylines, cut to the picture and simplified. A line ends only
// where the mesh or the picture does, or at a node without data.

struct IsolinePoint {
    double X, Y;
};

// A stroke of one width.
struct Isoline {
    int Level = 0;     // the band boundary it follows: First + Level * Step
    double Width = 0;  // the pen, in pixels
    std::vector<IsolinePoint> Points;
};

struct IsolineOptions {
    double Pen = 1;  // the lines' width where the levels lie well apart, in pixels
    // Where the levels crowd, a line is no wider than this part of their spacing, so that the
    // colours between them stay readable, but never thinner than MinPen (above 0): thinned,
    // never cut.
    double SpacingShare = 1.0 / 3;
    double MinPen = 0.5;
    // Points that move a line by no more than this, in pixels, are dropped.
    double Tolerance = 0.5;
    // The picture, in pixels from 0 (0: not known, unbounded). Only the cells it shows are traced.
    // A mesh whose rows run one way across it is first sampled at the pixel columns' centres, as
    // the printed band fill samples it (RasterPath::Columns), so that lines and colours agree, and
    // a line through cells narrower than a pixel traces no noise that no one can see.
    int Width = 0, Height = 0;
};

// The boundaries between the bands of levels (levels 1 to Bands - 1), in the pixels of map, as
// strokes: a closed line ends on its first point, and a line whose width changes goes on in the
// next stroke from the last point of the one before.
std::vector<Isoline> TraceIsolines(const ContourMesh& mesh, const ContourLevels& levels, const PixelMap& map,
                                   const IsolineOptions& options);
