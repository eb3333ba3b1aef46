#include "calibrate/core/Portcom.h"

namespace calib {

TPortCOM::TPortCOM(Host& host, std::unique_ptr<SerialControl> control) : ::TPortCOM(host, std::move(control)) {}

void TPortCOM::SetState(int state) {
    State = state;
    NoteState(state);
}

int TPortCOM::Open(int port, int baud, int writeDelayMs, const std::string&, bool, const std::string&) {
    if (Locked) {
        SetBaudRate(baud);
        SetState(port);
        return port;
    }
    WriteDelay = writeDelayMs;
    if (!PortControl) return 0;
    ResetControl(port);
    State = 0;
    SetBaudRate(baud);

    const int handle = PortControl->Open();
    if (handle == -1 || handle == 0) return 0;
    // Not yet open for the lines and purges below, which must not lock the object.
    State = -1;
    SettleLines();
    SetState(port);
    ClearTx();
    ClearRx();
    return port;
}

}  // namespace calib
