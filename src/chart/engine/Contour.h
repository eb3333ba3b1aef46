#pragma once
#include <cstdint>
#include <vector>

// Filled contours of a section mesh. The mesh is rows (subsets) x columns (points) and every
// node carries its own X, Y and Z, so the cells are general quadrilaterals. Each cell is split
// into two triangles; inside a triangle Z is linear, so a pixel's band follows from Z
// interpolated at the pixel centre. Rasterising this way costs one pass over the triangles
// plus one over the pixels, whatever the number of levels.

struct ContourMesh {
    int Rows = 0, Cols = 0;
    const float* X = nullptr;  // Rows * Cols, row-major
    const float* Y = nullptr;
    const float* Z = nullptr;
    double NullX = -999999.0, NullY = -999999.0;

    bool IsNull(int i) const;
};

// Evenly spaced levels: band k holds First + k * Step <= z < First + (k + 1) * Step; values
// outside the first or last band are drawn in it, the top of the range included.
struct ContourLevels {
    double First = 0.0;
    double Step = 1.0;
    int Bands = 1;

    int BandOf(double z) const;
    double Level(int k) const { return First + Step * k; }
};

// The range of the non-null Z values; false when the mesh has none.
bool MeshZRange(const ContourMesh& mesh, double& zmin, double& zmax);
// The range of the non-null nodes' X and Y; false when there is none.
bool MeshXYRange(const ContourMesh& mesh, double& xmin, double& xmax, double& ymin, double& ymax);

// Levels from an interval (0 or less: chosen here) so that at most maxBands bands cover the range.
ContourLevels ChooseLevels(double zmin, double zmax, double interval, int maxBands);

// Data to pixel: px = AX * x + BX, py = AY * y + BY (pixel centres at i + 0.5).
struct PixelMap {
    double AX = 1, BX = 0, AY = 1, BY = 0;
};

// Band index of every pixel of a width x height raster (row-major), -1 where no triangle of
// non-null nodes covers the pixel centre.
void RasterizeBands(const ContourMesh& mesh, const ContourLevels& levels, const PixelMap& map, int width, int height,
                    std::vector<int16_t>& bands);

// 1 where a pixel's band differs from its right or lower neighbour's (both with data) and the
// band is at least two pixels wide there: the isolines at the raster's resolution.
void IsolineMask(const std::vector<int16_t>& bands, int width, int height, std::vector<uint8_t>& mask);

// A round step (1, 2 or 5 times a power of ten) not below raw.
double NiceStep(double raw);
