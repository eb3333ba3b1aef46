#pragma once
#include <cstdint>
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
    double Pen = 1;  // the lines' width, in pixels
    // Points that move a line by no more than this, in pixels, are dropped.
    double Tolerance = 0.5;
    // The picture, in pixels from 0 (0: not known, unbounded). Only the cells it shows are traced.
    // A mesh whose rows run one way across it is traced over its column strips at the picture's
    // columns (MakeColumnStrips), as the printed band fill is drawn, so that lines and colours
    // agree, and a line through cells narrower than a pixel traces no noise that no one can see.
    int Width = 0, Height = 0;
};

// A level's line traced whole and cut to the picture: its points in order.
struct TracedLine {
    int Level = 0;
    std::vector<IsolinePoint> Points;
};

// The boundaries between the bands of levels (levels 1 to Bands - 1), in the pixels of map, as
// lines.
std::vector<TracedLine> TraceLines(const ContourMesh& mesh, const ContourLevels& levels, const PixelMap& map,
                                   const IsolineOptions& options);
// The same over strips already cut into the picture's columns (options.Width of them).
std::vector<TracedLine> TraceLines(const ColumnStrips& strips, const ContourLevels& levels,
                                   const IsolineOptions& options);

// The lines with a point at least every `most` pixels.
void Densify(std::vector<TracedLine>& lines, double most);

// The lines as simplified strokes of the pen: whole, or the stretches of them drawn (a flag per
// point of each line) that are least pixels long or longer. A closed line drawn whole ends on its
// first point.
std::vector<Isoline> StrokeLines(const std::vector<TracedLine>& lines, const IsolineOptions& options,
                                 const std::vector<std::vector<uint8_t>>* drawn = nullptr, double least = 0);

// The boundaries between the bands as strokes: StrokeLines of TraceLines.
std::vector<Isoline> TraceIsolines(const ContourMesh& mesh, const ContourLevels& levels, const PixelMap& map,
                                   const IsolineOptions& options);
