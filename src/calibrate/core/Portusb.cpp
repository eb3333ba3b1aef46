#include "calibrate/core/Portusb.h"

namespace calib {

TPortUSB::Backend TPortUSB::MakeBackend(std::unique_ptr<Ftdi> ftdi) {
    if (!ftdi) ftdi = MakeFtdi();
    Ftdi* raw = ftdi.get();
    return {raw, std::move(ftdi)};
}

TPortUSB::TPortUSB(Host& host, std::unique_ptr<Ftdi> ftdi) : TPortUSB(host, MakeBackend(std::move(ftdi))) {}

TPortUSB::TPortUSB(Host& host, Backend&& backend) : ::TPortUSB(host, std::move(backend.second)), device_(backend.first) {}

void TPortUSB::SetState(int state) {
    State = state;
    NoteState(state);
}

int TPortUSB::Open(int port, int baud, int writeDelayMs, const std::string&, bool, const std::string&) {
    WriteDelay = writeDelayMs;
    if (Handle) {
        device_->Close();
        Handle = false;
    }
    State = -1;
    Handle = device_->Open(0) == Ftdi::kOk;
    if (Handle) {
        device_->ClrDtr();
        device_->ClrRts();
    }
    WaitSeconds(1);
    if (!Handle) return 0;

    device_->SetBaudRate(baud);
    device_->SetTimeouts(500, 500);
    SetState(port);
    device_->SetDtr();
    device_->SetRts();
    clock().SleepMs(400);
    return port;
}

}  // namespace calib
