#include "calibrate/core/Portcom.h"

namespace calib {

TPortCOM::TPortCOM(Host& host, std::unique_ptr<SerialControl> control) : ::TPortCOM(host, std::move(control)) {}

void TPortCOM::SetState(int state) {
    State = state;
    NoteState(state);
}

int TPortCOM::Open(int port, int baud, int writeDelayMs, const std::string&, bool, const std::string&) {
    LastOpenFailure = {};
    if (Locked) {
        SetBaudRate(baud);
        SetState(port);
        return port;
    }
    WriteDelay = writeDelayMs;
    if (!NoteMissingControl()) return 0;
    ResetControl(port);
    State = 0;
    SetBaudRate(baud);

    if (!OpenControl()) return 0;
    // Not yet open for the lines and purges below, which must not lock the object.
    State = -1;
    SettleLines();
    SetState(port);
    ClearTx();
    ClearRx();
    return port;
}

}  // namespace calib
