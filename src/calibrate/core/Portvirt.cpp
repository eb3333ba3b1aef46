#include "calibrate/core/Portvirt.h"

#include <cstdint>

#include "calibrate/core/Portcom.h"
#include "calibrate/core/Portusb.h"

namespace calib {

std::unique_ptr<TPortVirt> LinkPort;

namespace {
// A port released while a transfer waits inside it (the receiver dialog's Cancel runs from that
// wait) must outlive the wait: it is kept here, closed, until the next command makes a port.
std::unique_ptr<TPortVirt> retired;

SerialControlFactory& SerialFactory() {
    static SerialControlFactory factory;
    return factory;
}

std::unique_ptr<TPortVirt> MakePort(Host& host, bool useUsb) {
    if (useUsb) return std::make_unique<TPortUSB>(host);
    auto& factory = SerialFactory();
    return std::make_unique<TPortCOM>(host, factory ? factory() : nullptr);
}
}  // namespace

void SetSerialControlFactory(SerialControlFactory factory) { SerialFactory() = std::move(factory); }

bool IsLocked(const TPortVirt* port) {
    const auto* lock = dynamic_cast<const PortLock*>(port);
    return lock && lock->Locked != 0;
}

void PutBuffer(TPortVirt& port, const void* data, int length) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (int i = 0; i < length; ++i) port.PutCom(p[i]);
}

TPortVirt& AcquireLinkPort(Host& host, bool useUsb) {
    if (!LinkPort || !IsLocked(LinkPort.get())) {
        // The old objects go first: their devices must be free for the new one.
        retired.reset();
        LinkPort.reset();
        LinkPort = MakePort(host, useUsb);
    }
    return *LinkPort;
}

bool OpenLinkPort(Host& host, bool useUsb, int port) {
    TPortVirt& link = AcquireLinkPort(host, useUsb);
    // A failed Open returns 0, which no port number may pass for.
    if (link.Open(port, kCalibBaud, 0, "", false, "") == port && port > 0) return true;
    link.ShowOpenFailure(port);
    return false;
}

void CloseLinkPort() {
    if (LinkPort && LinkPort->GetState() >= 1) LinkPort->Close();
}

void ReleaseLinkPort() {
    if (LinkPort) LinkPort->Close();
    if (LinkPort) retired = std::move(LinkPort);
}

void DropLinkPorts() {
    ReleaseLinkPort();
    retired.reset();
}

PortChoice ChoosePort(int tag, int portNum) {
    if (!IsLocked(LinkPort.get())) return PortChoice::Take;
    return tag == portNum ? PortChoice::Ignore : PortChoice::RefuseLocked;
}

}  // namespace calib
