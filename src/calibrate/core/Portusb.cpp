#include "calibrate/core/Portusb.h"

namespace calib {

TPortUSB::TPortUSB(Host& host, std::unique_ptr<Ftdi> ftdi) : ::TPortUSB(host, std::move(ftdi)) {}

void TPortUSB::SetState(int state) {
    State = state;
    NoteState(state);
}

int TPortUSB::Open(int port, int baud, int writeDelayMs, const std::string&, bool, const std::string&) {
    ResetDevice(writeDelayMs);
    return OpenAndSettle(port, baud, 0);
}

}  // namespace calib
