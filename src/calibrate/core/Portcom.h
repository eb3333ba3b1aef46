#pragma once
#include <memory>

#include "calibrate/core/Portvirt.h"
#include "link/Portcom.h"

namespace calib {

// The serial kind of the calibration program: no connect prompt. Once locked, Open only sets the
// line rate and reports success: the control is neither closed nor reopened, and its port number
// stays the one first opened.
class TPortCOM : public ::TPortCOM, public PortLock {
public:
    TPortCOM(Host& host, std::unique_ptr<SerialControl> control);

    int Open(int port, int baud, int writeDelayMs, const std::string& modemInit, bool waitDsr,
             const std::string& dialString) override;
    void SetState(int state) override;
};

}  // namespace calib
