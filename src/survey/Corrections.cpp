#include <cmath>

#include "survey/Corvex.h"
#include "survey/Tools.h"

void TCorvex::RxTiltCorrection(const RowList& rows) {
    ForEachKept(rows, [&](int i) {
        TMeasure& m = *Measures[i];
        TMatrix rx, ry, rotation;
        RotationX(m.XRTilt, rx);
        RotationY(m.YRTilt, ry);
        MatrixProduct(rotation, rx, ry);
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
