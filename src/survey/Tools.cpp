#include "survey/Tools.h"

#include <cmath>

namespace {
TMatrix Identity() {
    TMatrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}
}  // namespace

void RotationX(float angle, TMatrix& out) {
    const long double a = angle;
    out = Identity();
    out[5] = static_cast<float>(std::cos(a));
    out[6] = static_cast<float>(-std::sin(a));
    out[9] = static_cast<float>(std::sin(a));
    out[10] = static_cast<float>(std::cos(a));
}

void RotationY(float angle, TMatrix& out) {
    const long double a = angle;
    out = Identity();
    out[0] = static_cast<float>(std::cos(a));
    out[2] = static_cast<float>(std::sin(a));
    out[8] = static_cast<float>(-std::sin(a));
    out[10] = static_cast<float>(std::cos(a));
}

void MatrixProduct(TMatrix& out, const TMatrix& a, const TMatrix& b) {
    TMatrix r;  // out may be a or b
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            long double sum = 0;
            for (int k = 0; k < 4; ++k) sum += static_cast<long double>(a[4 * row + k]) * b[4 * k + col];
            r[4 * row + col] = static_cast<float>(sum);
        }
    out = r;
}

void TransformPoint(TPoint& out, const TPoint& in, const TMatrix& m) {
    const long double x = in[0], y = in[1], z = in[2];
    long double v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = m[4 * row] * x + m[4 * row + 1] * y + m[4 * row + 2] * z + static_cast<long double>(m[4 * row + 3]);
    const long double w = v[3];
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(w != 0 ? v[k] / w : v[k]);
}
