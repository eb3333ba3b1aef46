#include "survey/Tools.h"

#include <cmath>

namespace {
TMatrix Identity() {
    TMatrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// The sine and cosine of a single-precision angle. Their single-precision results are those of
// an extended computation (save for a double rounding far rarer than the float's own), at a
// fraction of the cost on every reading of a survey.
void SinCos(float angle, long double& s, long double& c) {
    const double a = angle;
    s = std::sin(a);
    c = std::cos(a);
}

}  // namespace

void RotationX(float angle, TMatrix& out) {
    long double s, c;
    SinCos(angle, s, c);
    out = Identity();
    out[5] = static_cast<float>(c);
    out[6] = static_cast<float>(-s);
    out[9] = static_cast<float>(s);
    out[10] = static_cast<float>(c);
}

void RotationY(float angle, TMatrix& out) {
    long double s, c;
    SinCos(angle, s, c);
    out = Identity();
    out[0] = static_cast<float>(c);
    out[2] = static_cast<float>(s);
    out[8] = static_cast<float>(-s);
    out[10] = static_cast<float>(c);
}

void MatrixProduct(TMatrix& out, const TMatrix& a, const TMatrix& b) {
    long double la[16], lb[16];
    for (int k = 0; k < 16; ++k) {
        la[k] = a[k];
        lb[k] = b[k];
    }
    for (int row = 0; row < 4; ++row) {
        const long double* ar = la + 4 * row;
        for (int col = 0; col < 4; ++col)
            out[4 * row + col] =
                static_cast<float>(ar[0] * lb[col] + ar[1] * lb[4 + col] + ar[2] * lb[8 + col] + ar[3] * lb[12 + col]);
    }
}

void TransformPoint(TPoint& out, const TPoint& in, const TMatrix& m) {
    const long double x = in[0], y = in[1], z = in[2];
    long double v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = m[4 * row] * x + m[4 * row + 1] * y + m[4 * row + 2] * z + static_cast<long double>(m[4 * row + 3]);
    const long double w = v[3];
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(w != 0 ? v[k] / w : v[k]);
}
