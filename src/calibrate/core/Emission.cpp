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

Reading DecodeReading(const uint8_t* b) { return {le::F32(b), le::F32(b + 4), le::F32(b + 8), le::F32(b + 12)}; }

// A block of the emission: STOP ends the wait at once (TxRefused), and a transmitter silent for
// the wait's bound fails the emission (TxLinkFailure).
int ReadEmissionBlock(TxView& view, ::TPortVirt& port, uint8_t* b, int n) {
    return ReadBlockOrStop(view, port, b, n, kTxEmissionWaitMs);
}

// The stop byte and its answer, whose value is not used: a transmitter still sending a reading
// answers with one of its bytes, which the pause and the clearing of the input after it absorb.
int StopEmission(::TPortVirt& port) {
    port.PutCom(CmdStopEmission);
    port.ReadByteTimed(kTxEchoTimeoutMs);
    return TxOk;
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
        uint8_t b[kReadingSize], s[kTxSupplySize];
        int r = ReadEmissionBlock(view, *port, b, kReadingSize);
        if (r == TxOk) r = ReadEmissionBlock(view, *port, s, kTxSupplySize);
        if (r == TxRefused) break;
        if (r != TxOk) return r;
        const Reading reading = DecodeReading(b);
        SupplyStatus.Decode(s);
        ShowSupplyStatus(view);
        if (reading.battery == 0.0f) return TxBatteryLow;
        ++count;
        view.SetLabel("LabelTestModeMultiEmCount", std::to_string(count));
        view.SetLabel("LabelTestModeMultiFreq", TrimLeft(title) + " Hz");
        ShowReading(view, "Multi", reading);
        if (view.StopRequested()) break;
        view.SetControlEnabled("BtnMultiEmChgFreq", true);
        view.SetControlEnabled("BtnStopMultiEm", true);
    }
    return StopEmission(*port);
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
        uint8_t b[kReadingSize], n[4], s[kTxSupplySize];
        int r = ReadEmissionBlock(view, *port, b, kReadingSize);
        if (r == TxRefused) break;
        if (r != TxOk) return r;
        const Reading reading = DecodeReading(b);
        if (reading.battery == 0.0f) return TxBatteryLow;
        r = ReadEmissionBlock(view, *port, n, 4);
        if (r == TxOk) r = ReadEmissionBlock(view, *port, s, kTxSupplySize);
        if (r == TxRefused) break;
        if (r != TxOk) return r;
        SupplyStatus.Decode(s);
        ShowSupplyStatus(view);
        ++count;
        view.SetLabel("LabelTestModeAutoEmCount", std::to_string(le::U32(n)) + " / " + std::to_string(count));
        view.SetLabel("LabelTestModeAutoFreq", TrimLeft(TxFrequencyTitle(k)) + " Hz");
        ShowReading(view, "Auto", reading);
        k = k == 10 ? 1 : k + 1;
        if (view.StopRequested()) break;
        view.SetControlEnabled("BtnStopAutoEm", true);
        if (k != 1) continue;
        for (int sec = deadTimeS; sec >= 1 && !stop; --sec) {
            view.SetStatusText("Dead time, " + std::to_string(sec) + "s remaining...");
            stop = !SleepOrStop(view, 999);
        }
    }
    return StopEmission(*port);
}

}  // namespace calib
