#pragma once
#include <vector>

#include "chart/engine/Contour.h"

// The isolines of a section mesh as lines rather than pixels, for devices finer than the screen
// (printers): each level's crossings of the cells that the bands are filled by, joined into
// polylines, kept apart where they would run into one another, and simplified.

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
    // colours between them stay readable; one that would be thinner than MinPen is left out.
    double SpacingShare = 1.0 / 3;
    double MinPen = 0.5;
    // Least room between two lines, in pixels: where two pieces of line come closer (two
    // branches of a level at a saddle, the arms of a sharp bend), the piece traced later gives
    // way, so that no two lines print as one blot.
    double Gap = 1;
    // Points that move a line by no more than this, in pixels, are dropped.
    double Tolerance = 0.5;
    // The pixel columns across the picture (0: not known). A mesh whose rows run one way across
    // it with more cells than columns is first sampled at the columns' centres, as the band fill
    // samples it: a line through cells narrower than a pixel would trace noise no one can see.
    int Columns = 0;
};

// The boundaries between the bands of levels (levels 1 to Bands - 1), in the pixels of map, as
// strokes: a closed line ends on its first point.
std::vector<Isoline> TraceIsolines(const ContourMesh& mesh, const ContourLevels& levels, const PixelMap& map,
                                   const IsolineOptions& options);
