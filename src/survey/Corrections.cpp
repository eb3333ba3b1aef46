#include <cmath>

#include "survey/Corvex.h"
#include "survey/Tools.h"

namespace {

// MatrixProduct(RotationX(a), RotationY(b)) written out. Each entry is a single product of the
// rotations' single-precision entries (exact in extended precision) plus zeros, so the entries
// are those of the general product, which is too slow for a whole survey; only the sign of a
// zero entry may differ, and TransformPoint's final "+ 0" term makes that invisible.
TMatrix TiltRotation(float a, float b) {
    TMatrix rx, ry;
    RotationX(a, rx);
    RotationY(b, ry);
    const long double ca = rx[5], sa = rx[9], cb = ry[0], sb = ry[2];
    TMatrix m{};
    m[0] = static_cast<float>(cb);
    m[2] = static_cast<float>(sb);
    m[4] = static_cast<float>(sa * sb);
    m[5] = static_cast<float>(ca);
    m[6] = static_cast<float>(-sa * cb);
    m[8] = static_cast<float>(-ca * sb);
    m[9] = static_cast<float>(sa);
    m[10] = static_cast<float>(ca * cb);
    m[15] = 1.0f;
    return m;
}

}  // namespace

void TCorvex::RxTiltCorrection(const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        const TMatrix rotation = TiltRotation(m.XRTilt, m.YRTilt);
        // The vectors go X component first, Z last.
        TPoint ip{m.HxIp, m.HyIp, m.HzIp}, op{m.HxOp, m.HyOp, m.HzOp};
        TransformPoint(ip, ip, rotation);
        TransformPoint(op, op, rotation);
        m.HxIp = ip[0];
        m.HyIp = ip[1];
        m.HzIp = ip[2];
        m.HxOp = op[0];
        m.HyOp = op[1];
        m.HzOp = op[2];
        m.XRTilt = 0;
        m.YRTilt = 0;
    });
}

void TCorvex::PhaseCorrection(const RowList& rows, double angleMrad) {
    const double phi = angleMrad * 0.001;
    const float c = static_cast<float>(std::cos(phi));
    const float s = static_cast<float>(std::sin(phi));
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        for (int component = 0; component < 3; ++component) {
            float& ip = m.InPhase(component);
            float& op = m.OutOfPhase(component);
            const double oldIp = ip, oldOp = op;
            ip = static_cast<float>(c * oldIp + s * oldOp);
            op = static_cast<float>(c * oldOp - s * oldIp);
        }
    });
}
