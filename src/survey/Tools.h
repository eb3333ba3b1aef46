#pragma once
#include <array>

#include "survey/InstrumentTime.h"

// One node of the topography grid, metres.
struct TSpacing {
    float X;
    float Y;
    float Z;
};
static_assert(sizeof(TSpacing) == 12);

// Minimum and maximum of the six percentages, in their fixed order:
// HzIp, HxIp, HyIp, HzOp, HxOp, HyOp.
struct TFilterLimits {
    struct Range {
        float Min;
        float Max;
    };
    Range Limits[6];
};
static_assert(sizeof(TFilterLimits) == 48);

// A 4x4 matrix in row-major order: element (r, c) is value 4r + c.
using TMatrix = std::array<float, 16>;
// A point x, y, z.
using TPoint = std::array<float, 3>;

// The routines compute in extended precision and store single-precision results.
void RotationX(float angle, TMatrix& out);
void RotationY(float angle, TMatrix& out);
void MatrixProduct(TMatrix& out, const TMatrix& a, const TMatrix& b);
// Homogeneous transform; the result is divided by w unless w is 0.
void TransformPoint(TPoint& out, const TPoint& in, const TMatrix& m);
