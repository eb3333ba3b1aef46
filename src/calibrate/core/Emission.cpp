#include <string>

#include "base/LittleEndian.h"
#include "base/NumberFormat.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/core/Portvirt.h"

namespace calib {

namespace {

constexpr int kReadingSize = 16;

struct Reading {
    float current, moment, battery, temperature;
};

Reading ReadReading(::TPortVirt& port) {
    uint8_t b[kReadingSize];
    port.GetBlock(b, kReadingSize);
    return {le::F32(b), le::F32(b + 4), le::F32(b + 8), le::F32(b + 12)};
}

std::string TrimLeft(const std::string& s) {
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

// The four reading labels of a mode ("Multi" or "Auto").
void ShowReading(TxView& view, const std::string& mode, const Reading& r) {
    view.SetLabel("LabelTestMode" + mode + "Current", FormatFloat("0.000", r.current));
    view.SetLabel("LabelTestMode" + mode + "Moment", FormatFloat("0.0", static_cast<double>(r.moment) * 0.001));
    view.SetLabel("LabelTestMode" + mode + "Temp", FormatFloat("0.0", r.temperature));
    view.SetLabel("LabelTestMode" + mode + "Bat", FormatFloat("0.0", r.battery));
}

void PutU32(::TPortVirt& port, uint32_t v) {
    uint8_t b[4];
    le::Put<uint32_t>(b, v);
    PutBuffer(port, b, 4);
}

}  // namespace

int TDravikTx::EmMulti(TxView& view, int level) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr || SendExpectEcho(*port, CmdEmission) != TxOk) return TxLinkFailure;
    int count = 0;
    port->PutCom(EmModeMulti);
    PutU32(*port, static_cast<uint32_t>(level));
    for (;;) {
        const int step = view.MultiEmFrequencyStep();
        const std::string& title = TxFrequencyTitle(step >= 0 && step <= 9 ? step + 1 : 1);
        view.SetStatusText("Emetting At " + title + " Hz");
        view.ProcessMessages();
        const Reading r = ReadReading(*port);
        uint8_t s[kTxSupplySize];
        port->GetBlock(s, kTxSupplySize);
        SupplyStatus.Decode(s);
        ShowSupplyStatus(view);
        if (r.battery == 0.0f) return TxBatteryLow;
        ++count;
        view.SetLabel("LabelTestModeMultiEmCount", std::to_string(count));
        view.SetLabel("LabelTestModeMultiFreq", TrimLeft(title) + " Hz");
        ShowReading(view, "Multi", r);
        if (view.StopRequested()) break;
        view.SetControlEnabled("BtnMultiEmChgFreq", true);
        view.SetControlEnabled("BtnStopMultiEm", true);
    }
    port->PutCom(CmdStopEmission);
    port->GetCom();
    return TxOk;
}

int TDravikTx::EmAuto(TxView& view, int level, int deadTimeS) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr || SendExpectEcho(*port, CmdEmission) != TxOk) return TxLinkFailure;
    int count = 0;
    port->PutCom(EmModeAuto);
    PutU32(*port, static_cast<uint32_t>(level));
    PutU32(*port, static_cast<uint32_t>(deadTimeS));
    int k = 1;
    bool stop = false;
    while (!stop) {
        view.SetStatusText("Emetting At " + TxFrequencyTitle(k) + " Hz");
        view.ProcessMessages();
        const Reading r = ReadReading(*port);
        if (r.battery == 0.0f) return TxBatteryLow;
        uint8_t n[4];
        port->GetBlock(n, 4);
        uint8_t s[kTxSupplySize];
        port->GetBlock(s, kTxSupplySize);
        SupplyStatus.Decode(s);
        ShowSupplyStatus(view);
        ++count;
        view.SetLabel("LabelTestModeAutoEmCount", std::to_string(le::U32(n)) + " / " + std::to_string(count));
        view.SetLabel("LabelTestModeAutoFreq", TrimLeft(TxFrequencyTitle(k)) + " Hz");
        ShowReading(view, "Auto", r);
        k = k == 10 ? 1 : k + 1;
        if (view.StopRequested()) break;
        view.SetControlEnabled("BtnStopAutoEm", true);
        if (k != 1) continue;
        for (int sec = deadTimeS; sec >= 1 && !stop; --sec) {
            view.SetStatusText("Dead time, " + std::to_string(sec) + "s remaining...");
            view.ProcessMessages();
            view.GetClock().SleepMs(999);
            stop = view.StopRequested();
        }
    }
    port->PutCom(CmdStopEmission);
    port->GetCom();
    return TxOk;
}

}  // namespace calib
