#pragma once
#include <memory>

#include "calibrate/core/Portvirt.h"
#include "link/Portusb.h"

namespace calib {

// The USB kind of the calibration program: no connect prompt, no device count, no latency timer;
// every Open closes and reopens the device, locked or not.
class TPortUSB : public ::TPortUSB, public PortLock {
public:
    // ftdi: the backend; MakeFtdi() when null.
    explicit TPortUSB(Host& host, std::unique_ptr<Ftdi> ftdi = nullptr);

    int Open(int port, int baud, int writeDelayMs, const std::string& modemInit, bool waitDsr,
             const std::string& dialString) override;
    void SetState(int state) override;
};

}  // namespace calib
