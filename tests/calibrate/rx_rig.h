#pragma once
#include <memory>
#include <string>
#include <vector>

#include "calibrate/core/DravikRx.h"
#include "calibrate/core/Portvirt.h"
#include "sim/FakeFtdi.h"
#include "sim/MemoryLink.h"
#include "sim/ScriptedHost.h"
#include "sim/SimRxCalibration.h"

// The dialog's label and progress bar, recorded.
struct RecordingView : calib::RxTransferView {
    void SetLabel(const std::string& text) override { Labels.push_back(text); }
    void SetProgressMax(int max) override { Max = max; }
    void SetProgress(int position) override { Positions.push_back(position); }
    bool CancelRequested() const override { return Cancelled; }
    std::vector<std::string> Labels;
    bool Cancelled = false;
    std::vector<int> Positions;
    int Max = 0;
};

// The calibration program's LinkPort wired to the simulated receiver over the virtual-clock link.
struct RxRig {
    explicit RxRig(bool usb = false) : usb(usb) {
        calib::ReleaseLinkPort();
        sim.CurrentRate = [this] { return link.Rate; };
        if (usb) {
            SetFtdiFactory([this] {
                auto f = std::make_unique<FakeFtdi>(link);
                ftdi = f.get();
                return f;
            });
        } else {
            calib::SetSerialControlFactory([this] {
                auto c = std::make_unique<MemorySerialControl>(link);
                control = c.get();
                return c;
            });
        }
    }
    ~RxRig() {
        calib::DropLinkPorts();  // the released object too: its control may refer to the test's locals
        calib::SetSerialControlFactory(nullptr);
        SetFtdiFactory(nullptr);
    }
    bool Open(int port = 1) { return calib::OpenLinkPort(host, usb, usb ? kUsbPortNumber : port); }
    // The dialog's Cancel: it marks the transfer cancelled and closes the port under it.
    void Cancel() {
        view.Cancelled = true;
        calib::ReleaseLinkPort();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& m : host.messages) out.push_back(m.Text);
        return out;
    }

    bool usb;
    ScriptedHost host;
    SimRxCalibration sim;
    MemoryLink link{host.virtualClock, [this](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); }};
    MemorySerialControl* control = nullptr;
    FakeFtdi* ftdi = nullptr;
    RecordingView view;
};
