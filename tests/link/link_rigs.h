#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "link/Dravik.h"
#include "link/Portcom.h"
#include "link/Portusb.h"
#include "sim/FakeFtdi.h"
#include "sim/MemoryLink.h"
#include "sim/ScriptedHost.h"
#include "sim/SimReceiver.h"

// A serial or USB port wired to a simulated receiver over the virtual-clock link.
struct LinkRig {
    explicit LinkRig(bool usb = false) {
        if (usb) {
            auto f = std::make_unique<FakeFtdi>(link);
            ftdi = f.get();
            port = std::make_unique<TPortUSB>(host, std::move(f));
        } else {
            auto c = std::make_unique<MemorySerialControl>(link);
            control = c.get();
            port = std::make_unique<TPortCOM>(host, std::move(c));
        }
    }
    int Open(int baud = 115200) {
        host.Answer(IdOk);
        return port->Open(usbPort() ? kUsbPortNumber : 1, baud, 0, "", false, "");
    }
    bool usbPort() const { return ftdi != nullptr; }

    ScriptedHost host;
    SimReceiver sim;
    MemoryLink link{host.virtualClock, sim};
    MemorySerialControl* control = nullptr;
    FakeFtdi* ftdi = nullptr;
    std::unique_ptr<TPortVirt> port;
};

// The reading a record must become, written from the byte layouts alone.
inline std::vector<uint8_t> ExpectedReading(const SimRecord& r, bool zeroRhoForVerticalLoop) {
    std::vector<uint8_t> m(400, 0);
    for (int i = 0; i < 12 && r.Name[i] != 0; ++i) m[4 + i] = static_cast<uint8_t>(r.Name[i]);
    const double date = 32874.0 + static_cast<double>(r.Time / 86400) + static_cast<double>(r.Time % 86400) / 86400.0;
    std::memcpy(&m[32], &date, 8);
    for (int k = 4; k < 360; ++k) m[static_cast<size_t>(k + 36)] = r.Data[static_cast<size_t>(k)];
    if (zeroRhoForVerticalLoop && (r.Data[28] & 0x04)) std::memset(&m[364], 0, 4);
    return m;
}

// The survey file image: tag, type, the 1024-byte comment, the readings.
inline std::vector<uint8_t> ExpectedImage(uint8_t type, const std::string& comment,
                                          const std::vector<std::vector<uint8_t>>& readings) {
    std::vector<uint8_t> img = {0x01, 0x00, 0x00, 0x80, type};
    std::vector<uint8_t> c(1024, 0);
    std::memcpy(c.data(), comment.data(), std::min<size_t>(comment.size(), 1023));
    img.insert(img.end(), c.begin(), c.end());
    for (const auto& m : readings) img.insert(img.end(), m.begin(), m.end());
    return img;
}

inline std::vector<std::string> Texts(const std::vector<ShownMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.Text);
    return out;
}
