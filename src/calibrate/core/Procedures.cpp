#include <algorithm>
#include <array>
#include <functional>

#include "base/LittleEndian.h"
#include "base/NumberFormat.h"
#include "calibrate/core/DravikTx.h"
#include "calibrate/core/Portvirt.h"

namespace calib {

namespace {

constexpr int kStepReads = 1000;
constexpr int kStepReadMs = 100;
constexpr int kTuneReads = 200;
constexpr int kTuneReadMs = 250;
constexpr int kDialogTimeoutMs = 100;

const char* const kFlukeQuestion = "Please connect Fluke 45 in voltmeter mode";
const char* const kFlukeCaption = "Fluke 45 Needed";
const char* const kAcceptIntro = "Do you want to accept the new parameters ?";

// One byte within `reads` short reads, letting window messages run before each; -1 when none came.
int ReadPumped(TxView& view, ::TPortVirt& port, int reads, int ms) {
    for (int i = 0; i < reads; ++i) {
        view.ProcessMessages();
        const int b = port.ReadByteTimed(ms);
        if (b >= 0) return b;
    }
    return -1;
}

std::string Right6(int k) { return StrPrintf("%6d", TxFrequencyHz(k)); }
std::string OldNew(const std::string& label, const std::string& oldText, const std::string& sep,
                   const std::string& newText) {
    return label + oldText + sep + newText;
}
std::string F(const char* pattern, float v) { return FormatFloat(pattern, static_cast<double>(v)); }
std::string Loop(int loop) { return loop == 0 ? "Bo0" : "Bo1"; }

// What phase H needs from a member.
struct Acceptance {
    std::string text;          // the lines after the intro
    std::string eepromStatus;  // empty: none
    bool clearStatus = true;
    std::function<void()> store;
    int item = 0;
    uint32_t bits = 0;
};

}  // namespace

void TDravikTx::SetProgress(TxView& view, int pos) {
    progress_ = pos;
    view.SetProgressPosition(pos);
}

int TDravikTx::WaitProgressTicks(TxView& view, ::TPortVirt& port, int count) {
    for (int i = 0; i < count; ++i) {
        if (ReadPumped(view, port, kStepReads, kStepReadMs) != TickProgress) return TxLinkFailure;
        AdvanceProgress(view);
    }
    return TxOk;
}

bool TDravikTx::AskCalibrationBoxFrequency(TxView& view, ::TPortVirt& port, int k) {
    view.SetStatusText("Testing Frequency.");
    for (;;) {
        const int r =
            view.MessageBox("Please set the frequency of the calibration box to " + TxFrequencyName(k) + " Hz",
                            "Waiting For Frequency Setup", MsgButtons::OkCancel, MsgIcon::None);
        if (r != IdOk) {
            port.WriteByte(ReplyCancel);
            return false;
        }
        port.WriteByte(ReplyOk);
        if (port.ReadByteWithin(kTxOperatorTimeoutMs) == ReplyOk) return true;
    }
}

namespace {

// Phase A: the port, the progress bar, the command and its echo. Null on failure.
::TPortVirt* StartProcedure(TxView& view, uint8_t cmd, int progressMax, const std::function<void(int)>& setProgress) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr) return nullptr;
    view.SetProgressRange(0, progressMax);
    setProgress(0);
    port->WriteByte(cmd);
    return port->ReadByteWithin(kTxEchoTimeoutMs) == cmd ? port : nullptr;
}

// Phase B2: the transmitter looks for the multimeter first, the operator is asked after each miss.
int MultimeterTransmitterFirst(TxView& view, ::TPortVirt& port) {
    std::string status = "Waiting For Multimeter.";
    view.SetStatusText(status);
    for (;;) {
        if (port.ReadByteWithin(kTxOperatorTimeoutMs) == ReplyOk) return TxOk;
        status += ".";
        view.SetStatusText(status);
        if (view.MessageBox(kFlukeQuestion, kFlukeCaption, MsgButtons::OkCancel, MsgIcon::None) != IdOk) {
            port.WriteByte(ReplyCancel);
            return TxRefused;
        }
        port.WriteByte(ReplyOk);
    }
}

// Phase B1: the operator first.
int MultimeterPromptFirst(TxView& view, ::TPortVirt& port) {
    view.SetStatusText("Waiting For Multimeter.");
    for (;;) {
        if (view.MessageBox(kFlukeQuestion, kFlukeCaption, MsgButtons::OkCancel, MsgIcon::None) != IdOk) {
            port.WriteByte(ReplyCancel);
            return TxRefused;
        }
        port.WriteByte(ReplyOk);
        view.SetStatusText("Waiting For Multimeter..");
        const int b = port.ReadByteWithin(kTxOperatorTimeoutMs);
        if (b == -1) return TxLinkFailure;
        if (b == ReplyOk) return TxOk;
    }
}

// Phase H: the operator accepts, confirms, and the transmitter writes its EEPROM.
int AcceptAndWrite(TxView& view, ::TPortVirt& port, const Acceptance& a, uint32_t* writtenMask,
                   const std::function<void(int)>& setProgress) {
    setProgress(0);
    if (view.MessageBox(kAcceptIntro + a.text, "Accept new parameters ?", MsgButtons::YesNo, MsgIcon::None) != IdYes) {
        port.WriteByte(ReplyCancel);
        return TxRefused;
    }
    if (view.MessageBox("Uploading data will erase and replace data in Dravik Tx", "Are you sure ?", MsgButtons::YesNo,
                        MsgIcon::Warning) != IdYes) {
        port.WriteByte(ReplyCancel);
        return TxRefused;
    }
    if (port.ReadByteTimed(kDialogTimeoutMs) == ReplyCancel) {
        view.MessageBox("Dialog Timeout", "You were too slow", MsgButtons::Ok, MsgIcon::Error);
        return TxRefused;
    }
    port.WriteByte(ReplyOk);
    if (!a.eepromStatus.empty()) view.SetStatusText(a.eepromStatus);
    const int b = port.ReadByteWithin(kTxEchoTimeoutMs);
    if (b == -1) return TxLinkFailure;
    if (a.clearStatus) view.SetStatusText("");
    if (b != ReplyOk) {
        view.MessageBox("Eeprom write failed", "", MsgButtons::Ok, MsgIcon::Error);
        return TxRefused;
    }
    view.MessageBox("Eeprom write successfull", "Sucess", MsgButtons::Ok, MsgIcon::None);
    a.store();
    writtenMask[a.item] |= a.bits;
    return TxOk;
}

bool ValidFrequency(int k) { return k >= 1 && k <= 10; }
bool ValidLoop(int loop) { return loop == 0 || loop == 1; }

}  // namespace

#define TX_SET_PROGRESS [this, &view](int p) { SetProgress(view, p); }

int TDravikTx::CalibChannel(TxView& view, uint8_t channel) {
    const bool vin = channel == kChannelVin;
    ::TPortVirt* port = StartProcedure(view, CmdCalibChannel, 16, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    if (const int r = MultimeterPromptFirst(view, *port); r != TxOk) return r;
    port->WriteByte(channel);
    view.SetStatusText("Calibrating...");
    WaitProgressTicks(view, *port, 16);
    if (port->ReadByteWithin(kTxOperatorTimeoutMs) != TickDone) return TxLinkFailure;
    view.SetStatusText("Waiting For Results...");
    const int pairs = vin ? 4 : 1;
    uint8_t block[32];
    port->GetBlock(block, 8 * pairs);
    TTxChannelCal got[4];
    for (int i = 0; i < pairs; ++i) got[i] = {le::F32(block + 8 * i), le::F32(block + 8 * i + 4)};

    // VIN, +12V, +18V, +24V arrive in this order; they belong to channels 11, 4, 3, 2.
    static const int kVinChannels[4] = {11, 4, 3, 2};
    static const char* const kVinLabels[4] = {"Vin ", "+12V", "+18V", "+24V"};
    Acceptance a;
    a.eepromStatus = "Waiting For EEprom write...";
    a.item = ItemMeasure;
    if (vin) {
        a.text = "\n\n\t\tOld:\t\tNew:";
        for (int i = 0; i < 4; ++i) {
            const TTxChannelCal& old = Eeprom.MeasureCal[kVinChannels[i]];
            a.text += OldNew(std::string("\n\n") + kVinLabels[i] + " slope:\t", F("0.00000", old.Slope), "\t\t",
                             F("0.00000", got[i].Slope));
            a.text += OldNew(std::string("\n") + kVinLabels[i] + " offset:\t", F("0.00000", old.Offset), "\t\t",
                             F("0.00000", got[i].Offset));
        }
        a.bits = 2;
        a.store = [this, got] {
            for (int i = 0; i < 4; ++i) Eeprom.MeasureCal[kVinChannels[i]] = got[i];
        };
    } else {
        const TTxChannelCal& old = Eeprom.MeasureCal[10];
        a.text = "\n\n\t\t\tOld:\t\tNew:";
        a.text += OldNew("\n\nBridge Voltage slope:\t", F("0.00000", old.Slope), "\t\t", F("0.00000", got[0].Slope));
        a.text += OldNew("\nBridge Voltage offset:\t", F("0.00000", old.Offset), "\t\t", F("0.00000", got[0].Offset));
        a.bits = 1;
        a.store = [this, got] { Eeprom.MeasureCal[10] = got[0]; };
    }
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

int TDravikTx::Calib_V(TxView& view) { return CalibChannel(view, kChannelVin); }
int TDravikTx::Calib_Bridge(TxView& view) { return CalibChannel(view, kChannelBridge); }

int TDravikTx::CalibGainStep(TxView& view, ::TPortVirt& port, int k, float* results) {
    return MeasureStep(view, port, k, {"Calibrating Gains At ", "Waiting For Results...", "LabelGain", "0.0000"},
                       results[k - 1]);
}

// One frequency of an "all frequencies" run: the box set, the ticks waited, the 4-byte result
// shown in orange on its label, and STOP answered before the next frequency.
int TDravikTx::MeasureStep(TxView& view, ::TPortVirt& port, int k, const StepTexts& texts, float& result) {
    port.WriteByte(static_cast<uint8_t>(k));
    if (!AskCalibrationBoxFrequency(view, port, k)) return TxRefused;
    view.SetStatusText(texts.status + TxFrequencyName(k) + " Hz");
    WaitProgressTicks(view, port, 16);
    if (ReadPumped(view, port, kStepReads, kStepReadMs) != TickDone) return TxLinkFailure;
    if (texts.waiting) view.SetStatusText(texts.waiting);
    uint8_t b[4];
    port.GetBlock(b, 4);
    result = le::F32(b);
    const std::string label = texts.label + TxFrequencyName(k);
    view.SetLabel(label, F(texts.pattern, result));
    view.SetLabelColour(label, kColourOrange);
    if (view.StopRequested()) {
        port.WriteByte(ReplyOk);
        port.WriteByte(ReplyCancel);
        return TxRefused;
    }
    return TxOk;
}

int TDravikTx::Calib_Gains(TxView& view, int k) {
    if (!ValidFrequency(k)) return TxLinkFailure;
    ::TPortVirt* port = StartProcedure(view, CmdCalibGains, 16, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    if (const int r = MultimeterTransmitterFirst(view, *port); r != TxOk) return r;
    port->WriteByte(static_cast<uint8_t>(k));
    if (!AskCalibrationBoxFrequency(view, *port, k)) return TxRefused;
    view.SetStatusText("Calibrating Gains At " + TxFrequencyName(k) + " Hz");
    WaitProgressTicks(view, *port, 16);
    if (port->ReadByteWithin(kTxOperatorTimeoutMs) != TickDone) return TxLinkFailure;
    view.SetStatusText("Waiting For Results...");
    uint8_t b[4];
    port->GetBlock(b, 4);
    const float gain = le::F32(b);
    port->WriteByte(ReplyOk);
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:" + OldNew("\n\n" + TxFrequencyTitle(k) + "Hz Gain:\t",
                                             F("0.0000", Eeprom.GainCal[k - 1]), "\t\t", F("0.0000", gain));
    a.eepromStatus = "Waiting For EEprom write...";
    a.store = [this, k, gain] { Eeprom.GainCal[k - 1] = gain; };
    a.item = ItemGains;
    a.bits = 1u << (k - 1);
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

int TDravikTx::Calib_All_Gains(TxView& view) {
    ::TPortVirt* port = StartProcedure(view, CmdCalibGains, 160, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    if (const int r = MultimeterTransmitterFirst(view, *port); r != TxOk) return r;
    float gains[10] = {};
    for (int k = 1; k <= 10; ++k) {
        if (const int r = CalibGainStep(view, *port, k, gains); r != TxOk) return r;
        port->WriteByte(k < 10 ? ReplyCancel : ReplyOk);
    }
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:";
    for (int k = 1; k <= 10; ++k)
        a.text += OldNew("\n\n" + Right6(k) + " Hz Gain:\t", F("0.0000", Eeprom.GainCal[k - 1]), "\t\t",
                         F("0.0000", gains[k - 1]));
    a.eepromStatus = "Waiting For EEprom write...";
    std::array<float, 10> got;
    std::copy(gains, gains + 10, got.begin());
    a.store = [this, got] { std::copy(got.begin(), got.end(), Eeprom.GainCal); };
    a.item = ItemGains;
    a.bits = 0x3FF;
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

namespace {

// The shunt in ohm and the transmitter's acknowledgement.
int SendShunt(::TPortVirt& port, float shunt) {
    uint8_t b[4];
    le::Put<float>(b, shunt);
    PutBuffer(port, b, 4);
    return port.ReadByteWithin(kTxOperatorTimeoutMs) == ReplyOk ? TxOk : TxRefused;
}

}  // namespace

int TDravikTx::CalibCurrentStep(TxView& view, ::TPortVirt& port, int k, float* results) {
    return MeasureStep(view, port, k, {"Calibrating Current At ", nullptr, "LabelCurrent", "0.000000"}, results[k - 1]);
}

int TDravikTx::Calib_Current(TxView& view, int k, float shunt) {
    if (!ValidFrequency(k)) return TxLinkFailure;
    ::TPortVirt* port = StartProcedure(view, CmdCalibCurrent, 16, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    if (const int r = SendShunt(*port, shunt); r != TxOk) return r;
    if (const int r = MultimeterTransmitterFirst(view, *port); r != TxOk) return r;
    port->WriteByte(static_cast<uint8_t>(k));
    if (!AskCalibrationBoxFrequency(view, *port, k)) return TxRefused;
    view.SetStatusText("Calibrating Current At " + TxFrequencyTitle(k) + " Hz");
    WaitProgressTicks(view, *port, 16);
    if (port->ReadByteWithin(kTxOperatorTimeoutMs) != TickDone) return TxLinkFailure;
    uint8_t b[4];
    port->GetBlock(b, 4);
    const float current = le::F32(b);
    const std::string label = "LabelCurrent" + TxFrequencyName(k);
    view.SetLabel(label, F("0.000000", current));
    view.SetLabelColour(label, kColourOrange);
    port->WriteByte(ReplyOk);
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:" + OldNew("\n\n" + TxFrequencyTitle(k) + "Hz Current:\t",
                                             F("0.000000", Eeprom.CurrentCal[k - 1]), "\t\t", F("0.000000", current));
    a.clearStatus = false;
    a.store = [this, k, current] { Eeprom.CurrentCal[k - 1] = current; };
    a.item = ItemCurrent;
    a.bits = 1u << (k - 1);
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

int TDravikTx::Calib_All_Current(TxView& view, float shunt) {
    ::TPortVirt* port = StartProcedure(view, CmdCalibCurrent, 160, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    if (const int r = SendShunt(*port, shunt); r != TxOk) return r;
    if (const int r = MultimeterTransmitterFirst(view, *port); r != TxOk) return r;
    float currents[10] = {};
    for (int k = 1; k <= 10; ++k) {
        if (const int r = CalibCurrentStep(view, *port, k, currents); r != TxOk) return r;
        port->WriteByte(k < 10 ? ReplyCancel : ReplyOk);
    }
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:";
    for (int k = 1; k <= 10; ++k)
        a.text += OldNew("\n\n" + Right6(k) + " Hz Current:\t", F("0.000000", Eeprom.CurrentCal[k - 1]), "\t\t",
                         F("0.000000", currents[k - 1]));
    a.clearStatus = false;
    std::array<float, 10> got;
    std::copy(currents, currents + 10, got.begin());
    a.store = [this, got] { std::copy(got.begin(), got.end(), Eeprom.CurrentCal); };
    a.item = ItemCurrent;
    a.bits = 0x3FF;
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

namespace {

// Phase D2: ticks of the tuning until its end, or the battery refusal.
int WaitTuning(TxView& view, ::TPortVirt& port, const std::function<void()>& advance) {
    for (int i = 0; i < kTuneReads; ++i) {
        const int b = port.ReadByteTimed(kTuneReadMs);
        if (b == TickBatteryLow) return TxBatteryLow;
        if (b == TickDone) return TxOk;
        advance();
        view.ProcessMessages();
    }
    return TxLinkFailure;
}

}  // namespace

int TDravikTx::CalibCapaStep(TxView& view, ::TPortVirt& port, int loop, int k, uint32_t* tunes, float* vpnoms) {
    port.WriteByte(static_cast<uint8_t>(k));
    view.SetStatusText("Calibrating Loop Capacitors At " + TxFrequencyName(k) + " Hz");
    if (const int r = WaitTuning(view, port, [&] { AdvanceProgress(view); }); r != TxOk) return r;
    view.SetStatusText("Waiting For Results...");
    uint8_t b[8];
    port.GetBlock(b, 8);
    tunes[k - 1] = le::U32(b);
    vpnoms[k - 1] = le::F32(b + 4);
    const std::string tune = "LabelCapa" + Loop(loop) + "Tune" + TxFrequencyName(k);
    const std::string vp = "LabelCapa" + Loop(loop) + "VPNom" + TxFrequencyName(k);
    view.SetLabel(tune, std::to_string(tunes[k - 1]));
    view.SetLabelColour(tune, kColourOrange);
    view.SetLabel(vp, F("0.00", vpnoms[k - 1]));
    view.SetLabelColour(vp, kColourOrange);
    uint8_t s[kTxSupplySize];
    port.GetBlock(s, kTxSupplySize);
    SupplyStatus.Decode(s);
    ShowSupplyStatus(view);
    SetProgress(view, k * 200);
    if (view.StopRequested()) {
        port.WriteByte(ReplyOk);
        port.WriteByte(ReplyCancel);
        return TxRefused;
    }
    return TxOk;
}

int TDravikTx::Calib_Capas(TxView& view, int loop, int k) {
    if (!ValidLoop(loop) || !ValidFrequency(k)) return TxLinkFailure;
    ::TPortVirt* port = StartProcedure(view, CmdCalibCapas, 200, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    port->WriteByte(static_cast<uint8_t>(k));
    view.SetStatusText("Calibrating Loop Capacitors At " + TxFrequencyTitle(k) + " Hz");
    if (const int r = WaitTuning(view, *port, [&] { AdvanceProgress(view); }); r != TxOk) return r;
    view.SetStatusText("Waiting For Results...");
    uint8_t b[8];
    port->GetBlock(b, 8);
    const uint32_t tune = le::U32(b);
    const float vpnom = le::F32(b + 4);
    uint8_t s[kTxSupplySize];
    port->GetBlock(s, kTxSupplySize);
    SupplyStatus.Decode(s);
    ShowSupplyStatus(view);
    port->WriteByte(ReplyOk);
    const TLoopCal& old = Eeprom.LoopCal[loop];
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:" +
             OldNew("\n\n" + TxFrequencyTitle(k) + " Hz Tune:\t", std::to_string(old.Tune[k - 1]), "\t\t",
                    std::to_string(tune)) +
             OldNew("\n              VPNom:\t", F("0.00", old.Vpnom[k - 1]), "\t\t", F("0.00", vpnom));
    a.eepromStatus = "Waiting For EEprom Write...";
    a.store = [this, loop, k, tune, vpnom] {
        Eeprom.LoopCal[loop].Tune[k - 1] = tune;
        Eeprom.LoopCal[loop].Vpnom[k - 1] = vpnom;
    };
    a.item = ItemLoop0Capas + 2 * loop;
    a.bits = 1u << (k - 1);
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

int TDravikTx::Calib_All_Capas(TxView& view, int loop) {
    if (!ValidLoop(loop)) return TxLinkFailure;
    ::TPortVirt* port = StartProcedure(view, CmdCalibCapas, 2000, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    std::array<uint32_t, 10> tunes{};
    std::array<float, 10> vpnoms{};
    for (int k = 1; k <= 10; ++k) {
        if (const int r = CalibCapaStep(view, *port, loop, k, tunes.data(), vpnoms.data()); r != TxOk) return r;
        port->WriteByte(k < 10 ? ReplyCancel : ReplyOk);
    }
    const TLoopCal& old = Eeprom.LoopCal[loop];
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:";
    for (int k = 1; k <= 10; ++k) {
        const int digits = TxFrequencyHz(k) >= 10000 ? 5 : TxFrequencyHz(k) >= 1000 ? 4 : 3;
        a.text += OldNew("\n\n" + Right6(k) + " Hz Tune:\t", std::to_string(old.Tune[k - 1]), "\t\t",
                         std::to_string(tunes[k - 1]));
        a.text += OldNew("\n" + std::string(static_cast<size_t>(12 + digits), ' ') + "Vpnom:\t",
                         F("0.00", old.Vpnom[k - 1]), "\t\t", F("0.00", vpnoms[k - 1]));
    }
    a.eepromStatus = "Waiting For EEprom write...";
    a.store = [this, loop, tunes, vpnoms] {
        std::copy(tunes.begin(), tunes.end(), Eeprom.LoopCal[loop].Tune);
        std::copy(vpnoms.begin(), vpnoms.end(), Eeprom.LoopCal[loop].Vpnom);
    };
    a.item = ItemLoop0Capas + 2 * loop;
    a.bits = 0x3FF;
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

int TDravikTx::Calib_Inclino(TxView& view, int loop) {
    if (!ValidLoop(loop)) return TxLinkFailure;
    ::TPortVirt* port = StartProcedure(view, CmdCalibInclino, 5, TX_SET_PROGRESS);
    if (port == nullptr) return TxLinkFailure;
    static const char* const kPositions[5] = {"X+", "X-", "Y+", "Y-", "Zero"};
    for (const char* pos : kPositions) {
        view.MessageBox(std::string("Position ") + pos, "Waiting", MsgButtons::Ok, MsgIcon::None);
        port->WriteByte(ReplyOk);
        view.SetStatusText(std::string("Calibrating ") + pos + " ...");
        if (port->ReadByteWithin(kTxOperatorTimeoutMs) != TickDone) return TxLinkFailure;
        AdvanceProgress(view);
    }
    float got[4];
    const std::string prefix = "LabelCapa" + Loop(loop);
    static const char* const kNames[4] = {"XSlope", "XOffset", "YSlope", "YOffset"};
    for (int axis = 0; axis < 2; ++axis) {
        view.SetStatusText(axis == 0 ? "Waiting For X Results..." : "Waiting For Y Results...");
        uint8_t b[8];
        port->GetBlock(b, 8);
        got[2 * axis] = le::F32(b);
        got[2 * axis + 1] = le::F32(b + 4);
        for (int i = 2 * axis; i < 2 * axis + 2; ++i) {
            view.SetLabel(prefix + kNames[i], F("0.000000", got[i]));
            view.SetLabelColour(prefix + kNames[i], kColourOrange);
        }
    }
    const TLoopCal& old = Eeprom.LoopCal[loop];
    Acceptance a;
    a.text = "\n\n\t\tOld:\t\tNew:" +
             OldNew("\n\n  X Axis Slope:\t", F("0.000000", old.XSlope), "   \t", F("0.000000", got[0])) +
             OldNew("\n             Offset:\t", F("0.000000", old.XOffset), "   \t", F("0.000000", got[1])) +
             OldNew("\n\n  Y Axis Slope:\t", F("0.000000", old.YSlope), "   \t", F("0.000000", got[2])) +
             OldNew("\n             Offset:\t", F("0.000000", old.YOffset), "   \t", F("0.000000", got[3]));
    a.eepromStatus = "Waiting For EEprom Write...";
    a.store = [this, loop, got] {
        TLoopCal& l = Eeprom.LoopCal[loop];
        l.XSlope = got[0];
        l.XOffset = got[1];
        l.YSlope = got[2];
        l.YOffset = got[3];
    };
    a.item = ItemLoop0Inclino + 2 * loop;
    a.bits = 3;
    return AcceptAndWrite(view, *port, a, WrittenMask, TX_SET_PROGRESS);
}

}  // namespace calib
