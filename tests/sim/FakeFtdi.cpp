#include "sim/FakeFtdi.h"

void FakeFtdi::Log(const std::string& name) {
    Calls.push_back(name);
    CallAt.push_back(link_.clock.TickMs());
}

int FakeFtdi::Call(const std::string& name) {
    Log(name);
    if (!IsOpen) {
        ++CallsWhileClosed;
        return kError;
    }
    return kOk;
}

int FakeFtdi::ListDevices(int& count) {
    Log("ListDevices");
    count = Devices;
    return kOk;
}

int FakeFtdi::Open(int index) {
    Log("Open");
    if (OpenFails || Devices <= index) return kError;
    IsOpen = true;
    return kOk;
}

OpenFailureInfo FakeFtdi::LastOpenFailure() const {
    if (IsOpen) return {};
    if (Devices <= 0) return {OpenFailure::NoAdapter, {}, true, {}};
    return {OpenFailsWith, {}, true, "unable to claim usb device"};
}

int FakeFtdi::Close() {
    const int rc = Call("Close");
    IsOpen = false;
    return rc;
}

int FakeFtdi::Read(uint8_t* buffer, int count, int& read) {
    read = 0;
    if (!IsOpen) {
        ++CallsWhileClosed;
        return kError;
    }
    ++Reads;
    if (Unplugged) return kError;
    read = link_.Read(buffer, count, ReadTimeoutMs);
    return kOk;
}

int FakeFtdi::Write(const uint8_t* buffer, int count, int& written) {
    written = 0;
    if (!IsOpen) {
        ++CallsWhileClosed;
        return kError;
    }
    for (int i = 0; i < count; ++i) link_.Write(buffer[i]);
    written = count;
    return kOk;
}

int FakeFtdi::SetBaudRate(int baud) {
    const int rc = Call("SetBaudRate " + std::to_string(baud));
    if (rc == kOk) link_.Rate = baud;
    return rc;
}

int FakeFtdi::SetDataCharacteristics(int w, int s, int p) {
    return Call("SetDataCharacteristics " + std::to_string(w) + " " + std::to_string(s) + " " + std::to_string(p));
}

int FakeFtdi::SetFlowControl(int mode, uint8_t xon, uint8_t xoff) {
    return Call("SetFlowControl " + std::to_string(mode) + " " + std::to_string(xon) + " " + std::to_string(xoff));
}

int FakeFtdi::GetModemStatus(int& status) {
    status = 0;
    const int rc = Call("GetModemStatus");
    if (rc == kOk) status = ModemStatus;
    return rc;
}

int FakeFtdi::Purge(int mask) {
    const int rc = Call("Purge " + std::to_string(mask));
    if (rc == kOk && (mask & kPurgeRx)) link_.rx.clear();
    return rc;
}

int FakeFtdi::SetTimeouts(int readMs, int writeMs) {
    const int rc = Call("SetTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    if (rc == kOk) ReadTimeoutMs = readMs;
    return rc;
}

int FakeFtdi::GetQueueStatus(int& rxCount) {
    rxCount = 0;
    if (!IsOpen) {
        ++CallsWhileClosed;
        return kError;
    }
    rxCount = link_.Pending();
    return kOk;
}

int FakeFtdi::GetStatus(int& rxCount, int& txCount, int& events) {
    rxCount = txCount = events = 0;
    if (!IsOpen) {
        ++CallsWhileClosed;
        return kError;
    }
    rxCount = link_.Pending();
    return kOk;
}

int FakeFtdi::SetLatencyTimer(int ms) { return Call("SetLatencyTimer " + std::to_string(ms)); }
