#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calibrate/core/DravikTx.h"
#include "calibrate/core/Portcom.h"
#include "sim/MemoryLink.h"
#include "sim/ScriptedHost.h"
#include "sim/SimTransmitter.h"

namespace txtest {

// The main window as the transmitter core sees it: scripted prompts, and a record of every label,
// colour, tab, log line and report line it was given.
class FakeTxView : public calib::TxView {
public:
    ScriptedHost host;
    ::TPortVirt* port = nullptr;
    bool stop = false;
    int frequencyStep = 0;
    std::vector<calib::ReportLine> log;
    std::vector<calib::ReportLine> report;
    int reportsShown = 0;
    std::map<std::string, std::string> labels;
    std::map<std::string, uint32_t> colours;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> tabs;
    std::map<std::string, bool> controls;
    std::vector<std::string> labelOrder;  // every SetLabel name in order
    std::function<void(const std::string&, const std::string&)> onLabel;

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override {
        if (buttons == MsgButtons::Ok) {  // needs no answer
            host.messages.push_back({text, caption, buttons, icon});
            return IdOk;
        }
        return host.MessageBox(text, caption, buttons, icon);
    }
    bool InputQuery(const std::string& c, const std::string& p, std::string& v) override {
        return host.InputQuery(c, p, v);
    }
    void ProcessMessages() override { host.ProcessMessages(); }
    void SetBusyCursor(bool busy) override { host.SetBusyCursor(busy); }
    void SetProgressRange(int min, int max) override { host.SetProgressRange(min, max); }
    void SetProgressPosition(int pos) override { host.SetProgressPosition(pos); }
    void SetStatusText(const std::string& text) override { host.SetStatusText(text); }
    Clock& GetClock() override { return clock != nullptr ? *clock : host.GetClock(); }
    Clock* clock = nullptr;  // the virtual clock of the host when null

    ::TPortVirt* Port() override { return port; }
    bool StopRequested() override { return stop; }
    void AppendLog(const std::string& text, bool bold, uint32_t colour) override {
        log.push_back({text, bold, colour, {}});
    }
    void ShowTxReport(const std::vector<calib::ReportLine>& lines) override {
        report = lines;
        ++reportsShown;
    }
    void SetLabel(const std::string& name, const std::string& text) override {
        labels[name] = text;
        labelOrder.push_back(name);
        if (onLabel) onLabel(name, text);
    }
    void SetLabelColour(const std::string& name, uint32_t colour) override { colours[name] = colour; }
    void SetLabelEnabled(const std::string& name, bool on) override { enabled[name] = on; }
    void SetTabHighlighted(const std::string& name, bool on) override { tabs[name] = on; }
    void SetControlEnabled(const std::string& name, bool on) override { controls[name] = on; }
    int MultiEmFrequencyStep() override { return frequencyStep; }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> v;
        for (const auto& m : host.messages) v.push_back(m.Text);
        return v;
    }
};

// A transmitter on the in-memory link, behind the calibration program's serial port, open on
// COM 7, with a virtual clock.
struct TxRig {
    FakeTxView view;
    SimTransmitter sim;
    MemoryLink link{view.host.virtualClock, [this](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); }};
    MemorySerialControl* control = nullptr;
    std::unique_ptr<calib::TPortCOM> port;
    calib::TDravikTx tx;

    explicit TxRig(bool open = true) {
        auto c = std::make_unique<MemorySerialControl>(link);
        control = c.get();
        port = std::make_unique<calib::TPortCOM>(view, std::move(c));
        view.port = port.get();
        if (open) port->Open(7, 19200, 0, "", false, "");
        link.Written.clear();
        sim.Received.clear();
    }
    int64_t Now() { return view.host.virtualClock.TickMs(); }
    // What the program sent since the rig was made.
    const std::vector<uint8_t>& Sent() const { return sim.Received; }
};

inline std::vector<uint8_t> F32Bytes(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 16),
            static_cast<uint8_t>(x >> 24)};
}
inline std::vector<uint8_t> U32Bytes(uint32_t x) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 16),
            static_cast<uint8_t>(x >> 24)};
}
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}
inline std::vector<uint8_t> Ticks(int n) { return std::vector<uint8_t>(static_cast<size_t>(n), 46); }

}  // namespace txtest
