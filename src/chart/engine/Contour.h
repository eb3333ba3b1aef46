#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Filled contours of a section mesh. The mesh is rows (subsets) x columns (points) and every
// node carries its own X, Y and Z, so the cells are general quadrilaterals. Each cell is split
// into two triangles; inside a triangle Z is linear, so a pixel's band follows from Z
// interpolated at the pixel centre. Along any line of pixels inside a triangle Z is linear too,
// so a span is filled as runs of one band, whatever the number of pixels.
//
// A section of 64000 points has some 70 cells to each pixel column: there a strip between two
// rows is filled a pixel column at a time (resampled), each column from the one or few cells it
// crosses, found by one walk over the rows' nodes and the pixel columns together. The cost then
// follows the picture, not the grid, and the bands are those of the triangles.

struct ContourMesh {
    int Rows = 0, Cols = 0;
    const float* X = nullptr;  // Rows * Cols, row-major
    const float* Y = nullptr;
    const float* Z = nullptr;
    double NullX = -999999.0, NullY = -999999.0;
    // 1 per missing node, when the caller has worked them out already (MeshNullMask).
    const uint8_t* Null = nullptr;

    bool IsNull(int i) const { return Null ? Null[i] != 0 : NodeIsNull(i); }
    bool NodeIsNull(int i) const;
};

// 1 per node that has no data; also the range of X, Y and Z over the others. Returns whether
// any node has data.
bool MeshNullMask(const ContourMesh& mesh, std::vector<uint8_t>& null, double& xmin, double& xmax, double& ymin,
                  double& ymax, double& zmin, double& zmax);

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

// One mesh row located at the centres of a picture's pixel columns: the band fill's dense strips
// and the traced isolines of a dense mesh go by it alike.
struct SampledRow {
    std::vector<double> Px;  // the nodes' pixel X; a node without data repeats the one before
    // Per pixel column, the cell (the column of its first node) whose stretch of this row holds
    // the centre: -1 before the row's first node, Cols - 1 beyond its last, in the nodes' order.
    // Filled only for a row that runs one way.
    std::vector<int> Cell;
    bool Any = false;       // some node has data
    bool Monotone = false;  // its nodes with data run one way across the raster
    int Direction = 0;      // that way: 1 towards larger pixel X, -1 towards smaller
    double Extent = 0;      // pixels from its first node with data to its last
};

// Row r of the mesh located at the centres of w pixel columns.
void SampleRow(const ContourMesh& mesh, const PixelMap& map, int r, int w, SampledRow& row);

// Row r (sampled as row) at the centre of pixel column k: its pixel Y and its Z, linear along the
// row's cell there. False where the row does not reach the column or a node of the cell has no
// data.
bool RowAt(const ContourMesh& mesh, const PixelMap& map, int r, const SampledRow& row, int k, double& y, double& z);

// A pixel that no triangle of nodes with data covers.
constexpr uint8_t kNoBand = 255;

// A point down a pixel column of a strip: its pixel Y and its Z.
struct ColumnKnot {
    float Y = 0, Z = 0;
};

// A mesh whose rows all run one way across a picture, taken a pixel column at a time: per strip
// between two rows and per column, what the strip's triangles cover there, from the first edge
// the column crosses to the last (a row, or where a row ends or has a node without data, the side
// of the cell or triangle there). Where the column goes from row to row, Z is linear down it
// between them: thin cells then leave no comb of their triangles' edges where a level runs along
// a row. Where it crosses other edges (a row that ends before the other, whose cells fan out from
// its first node; a triangle beside a node without data), Z follows the triangles at evenly
// spaced knots, as the window's fill does. The fill covers what the triangles cover, and lines
// traced over the same knots run where the colours change.
struct ColumnStrips {
    static constexpr uint8_t kHas = 1, kOnRowA = 2, kOnRowB = 4;
    int Strips = 0, Width = 0;
    // Per strip: its knots down each column, the first (A) towards row r and the last (B) towards
    // row r + 1 (2 where every column goes from row to row), and where its knots begin.
    std::vector<int> Knots;
    std::vector<size_t> First;
    std::vector<ColumnKnot> Points;  // knot j of column k of strip s at First[s] + j * Width + k
    // Per strip and column: whether the strip covers it, and whether its ends are the rows
    // themselves there (an end on a row is the row's sample, which the strip on its other side
    // shares).
    std::vector<uint8_t> Flags;

    uint8_t FlagsAt(int s, int k) const {
        return Flags[static_cast<size_t>(s) * static_cast<size_t>(Width) + static_cast<size_t>(k)];
    }
    const ColumnKnot& Knot(int s, int j, int k) const {
        return Points[First[static_cast<size_t>(s)] + static_cast<size_t>(j) * static_cast<size_t>(Width) +
                      static_cast<size_t>(k)];
    }

    // Kept for their memory from one picture to the next.
    std::vector<float> Lo, LoZ, Hi, HiZ;
    std::vector<uint8_t> LoFrom, HiFrom, Complete;
    std::vector<int> Crossed;
    struct Span {
        int K;
        float Y0, Z0, Y1, Z1;
    };
    std::vector<Span> Spans;
    SampledRow Top, Bottom;
};

// The strips of mesh at the w pixel columns of map. False, with no strips, where some row runs
// both ways or rows run opposite ways: then only the triangles draw the mesh.
bool MakeColumnStrips(const ContourMesh& mesh, const PixelMap& map, int w, ColumnStrips& strips);

// The band raster (as RasterizeBands) of a picture w x h from its column strips.
void FillColumnStrips(const ColumnStrips& strips, const ContourLevels& levels, int w, int h,
                      std::vector<uint8_t>& bands);

// How the bands are filled. Auto resamples the strips between two rows that have more cells
// than pixel columns; Triangles fills every strip triangle by triangle (the reference);
// Resampled resamples every strip whose rows run one way with upright columns (for comparing the
// two). Columns fills from the column strips (MakeColumnStrips) where the rows allow, else as Auto.
enum class RasterPath { Auto, Triangles, Resampled, Columns };

// Band index of every pixel of a width x height raster (row-major), kNoBand where no triangle
// of nodes with data covers the pixel centre. Bands above 254 are drawn as 254. Returns how many
// strips were resampled.
int RasterizeBands(const ContourMesh& mesh, const ContourLevels& levels, const PixelMap& map, int width, int height,
                   std::vector<uint8_t>& bands, RasterPath path = RasterPath::Auto);

// Whether pixel x of a raster row lies on an isoline: its band differs from its right or lower
// neighbour's (both with data) and the band is at least two pixels wide there. row is the
// pixel's row, up the one above (null for the first), down the one below (null for the last).
inline bool OnIsoline(const uint8_t* up, const uint8_t* row, const uint8_t* down, int x, int width) {
    const uint8_t v = row[x];
    if (v == kNoBand) return false;
    // A band narrower than two pixels gets no line of its own: where the levels crowd
    // together the colours stay readable instead of turning into a solid line.
    if (x + 1 < width) {
        const uint8_t r = row[x + 1];
        if (r != kNoBand && r != v && (x == 0 || row[x - 1] == v)) return true;
    }
    if (down) {
        const uint8_t d = down[x];
        if (d != kNoBand && d != v && (!up || up[x] == v)) return true;
    }
    return false;
}

// 1 where a pixel lies on an isoline (OnIsoline): the isolines at the raster's resolution.
void IsolineMask(const std::vector<uint8_t>& bands, int width, int height, std::vector<uint8_t>& mask);

// A round step (1, 2 or 5 times a power of ten) not below raw.
double NiceStep(double raw);
