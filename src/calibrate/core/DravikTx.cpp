#include "calibrate/core/DravikTx.h"

#include <cstring>

#include "base/Exception.h"
#include "base/Frequencies.h"
#include "base/LittleEndian.h"
#include "calibrate/core/CalibrationFile.h"
#include "calibrate/core/Portvirt.h"

namespace calib {

namespace {

void PutChannel(uint8_t* p, const TTxChannelCal& c) {
    le::Put<float>(p, c.Slope);
    le::Put<float>(p + 4, c.Offset);
}
void GetChannel(const uint8_t* p, TTxChannelCal& c) {
    c.Slope = le::F32(p);
    c.Offset = le::F32(p + 4);
}

void PutLoop(uint8_t* p, const TLoopCal& l) {
    for (int i = 0; i < 10; ++i) {
        le::Put<uint32_t>(p + 8 * i, l.Tune[i]);
        le::Put<float>(p + 8 * i + 4, l.Vpnom[i]);
    }
    le::Put<float>(p + 80, l.XSlope);
    le::Put<float>(p + 84, l.XOffset);
    le::Put<float>(p + 88, l.YSlope);
    le::Put<float>(p + 92, l.YOffset);
    std::memcpy(p + 96, l.Reserved, 4);
}
void GetLoop(const uint8_t* p, TLoopCal& l) {
    for (int i = 0; i < 10; ++i) {
        l.Tune[i] = le::U32(p + 8 * i);
        l.Vpnom[i] = le::F32(p + 8 * i + 4);
    }
    l.XSlope = le::F32(p + 80);
    l.XOffset = le::F32(p + 84);
    l.YSlope = le::F32(p + 88);
    l.YOffset = le::F32(p + 92);
    std::memcpy(l.Reserved, p + 96, 4);
}

}  // namespace

int TxFrequencyHz(int k) { return k >= 1 && k <= kFrequencyCount ? kFrequenciesHz[static_cast<size_t>(k - 1)] : 0; }
const std::string& TxFrequencyTitle(int k) {
    static const std::string all = "  All";
    return k == 0 ? all : FrequencyTitle(k - 1);
}
const std::string& TxFrequencyName(int k) { return FrequencyName(k - 1); }
const std::string& TxChangeFreqCaption(int step) { return ChangeFreqCaption(step); }

void TTxEeprom::Encode(uint8_t* out) const {
    std::memset(out, 0, kTxEepromSize);
    le::Put<uint16_t>(out + 0, InitDebut);
    le::Put<uint16_t>(out + 2, InitFin);
    le::Put<uint16_t>(out + 4, Serial);
    le::Put<uint16_t>(out + 6, CalFlag);
    for (int i = 0; i < 8; ++i) le::Put<uint32_t>(out + 8 + 4 * i, Tab_Mon[i]);
    le::Put<uint32_t>(out + 40, Size);
    std::memcpy(out + 44, Reserved44, 4);
    for (int i = 0; i < 12; ++i) PutChannel(out + 48 + 8 * i, MeasureCal[i]);
    std::memcpy(out + 144, Reserved144, 4);
    for (int i = 0; i < 10; ++i) le::Put<float>(out + 148 + 4 * i, GainCal[i]);
    std::memcpy(out + 188, Reserved188, 4);
    for (int i = 0; i < 10; ++i) le::Put<float>(out + 192 + 4 * i, CurrentCal[i]);
    std::memcpy(out + 232, Reserved232, 4);
    PutLoop(out + 236, LoopCal[0]);
    PutLoop(out + 336, LoopCal[1]);
    le::Put<uint32_t>(out + kTxChecksumOffset, Checksum);
}

void TTxEeprom::Decode(const uint8_t* in) {
    InitDebut = le::U16(in + 0);
    InitFin = le::U16(in + 2);
    Serial = le::U16(in + 4);
    CalFlag = le::U16(in + 6);
    for (int i = 0; i < 8; ++i) Tab_Mon[i] = le::U32(in + 8 + 4 * i);
    Size = le::U32(in + 40);
    std::memcpy(Reserved44, in + 44, 4);
    for (int i = 0; i < 12; ++i) GetChannel(in + 48 + 8 * i, MeasureCal[i]);
    std::memcpy(Reserved144, in + 144, 4);
    for (int i = 0; i < 10; ++i) GainCal[i] = le::F32(in + 148 + 4 * i);
    std::memcpy(Reserved188, in + 188, 4);
    for (int i = 0; i < 10; ++i) CurrentCal[i] = le::F32(in + 192 + 4 * i);
    std::memcpy(Reserved232, in + 232, 4);
    GetLoop(in + 236, LoopCal[0]);
    GetLoop(in + 336, LoopCal[1]);
    Checksum = le::U32(in + kTxChecksumOffset);
}

std::vector<uint8_t> TTxEeprom::Bytes() const {
    std::vector<uint8_t> b(kTxEepromSize);
    Encode(b.data());
    return b;
}

void TTxIdent::Encode(uint8_t* out) const {
    le::Put<uint32_t>(out, SerialNumber);
    le::Put<uint32_t>(out + 4, HardVersion);
    le::Put<uint32_t>(out + 8, SoftVersion);
    le::Put<int32_t>(out + 12, LoopNumber);
    std::memcpy(out + 16, Reserved, 4);
}
void TTxIdent::Decode(const uint8_t* in) {
    SerialNumber = le::U32(in);
    HardVersion = le::U32(in + 4);
    SoftVersion = le::U32(in + 8);
    LoopNumber = le::I32(in + 12);
    std::memcpy(Reserved, in + 16, 4);
}

void TTxSupply::Encode(uint8_t* out) const {
    const float v[5] = {Plus12V, Plus18V, Plus24V, Plus5V, Minus5V};
    for (int i = 0; i < 5; ++i) le::Put<float>(out + 4 * i, v[i]);
}
void TTxSupply::Decode(const uint8_t* in) {
    Plus12V = le::F32(in);
    Plus18V = le::F32(in + 4);
    Plus24V = le::F32(in + 8);
    Plus5V = le::F32(in + 12);
    Minus5V = le::F32(in + 16);
}

uint32_t EepromChecksum(const uint8_t* bytes, int n) {
    uint32_t sum = 0;
    for (int i = 0; i + 1 < n; i += 2) sum += le::U16(bytes + i);
    return ~sum;
}

TDravikTx::TDravikTx() {
    PrevIdent.SerialNumber = 0xFFFFFFFFu;
    PrevIdent.HardVersion = 0xFFFFFFFFu;
    PrevIdent.SoftVersion = 0xFFFFFFFFu;
}

bool TDravikTx::ChecksumOk() const {
    const auto b = Eeprom.Bytes();
    return EepromChecksum(b.data(), kTxChecksumOffset) == Eeprom.Checksum;
}

void TDravikTx::SaveToStream() {
    uint8_t buf[kDtxFileSize];
    Eeprom.Encode(buf);
    Ident.Encode(buf + kTxEepromSize);
    SupplyStatus.Encode(buf + kTxEepromSize + kTxIdentSize);
    FileStream.Clear();
    FileStream.Write(buf, kDtxFileSize);
    FileStream.SetSize(FileStream.Position());
}

void TDravikTx::LoadFromStream() {
    // A short stream fills the blocks as far as it goes; the rest keeps what the record held.
    FileStream.SetPosition(0);
    uint8_t e[kTxEepromSize], id[kTxIdentSize], s[kTxSupplySize];
    Eeprom.Encode(e);
    Ident.Encode(id);
    SupplyStatus.Encode(s);
    FileStream.Read(e, kTxEepromSize);
    FileStream.Read(id, kTxIdentSize);
    FileStream.Read(s, kTxSupplySize);
    Eeprom.Decode(e);
    Ident.Decode(id);
    SupplyStatus.Decode(s);
    FileStream.SetSize(FileStream.Position());
}

void TDravikTx::SaveToFile(const std::string& name, Host& host) {
    if (name.empty()) return;
    BusyCursor busy(host);
    SaveToStream();
    FileStream.SetPosition(0);
    FileStream.SaveToFile(name);
}

void TDravikTx::LoadFromFile(const std::string& name, Host& host) {
    if (name.empty()) return;
    BusyCursor busy(host);
    const std::vector<uint8_t> bytes = ReadCalibrationFile(name, kDtxFile);
    FileStream.Clear();
    FileStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    LoadFromStream();
}

::TPortVirt* OpenTxPort(TxView& view) {
    ::TPortVirt* port = view.Port();
    return port != nullptr && port->GetState() > 0 ? port : nullptr;
}

int TDravikTx::SendExpectEcho(::TPortVirt& port, uint8_t cmd) {
    port.WriteByte(cmd);
    return port.ReadByteWithin(kTxEchoTimeoutMs) == cmd ? TxOk : TxLinkFailure;
}

int ReadByteOrStop(TxView& view, ::TPortVirt& port, int timeoutMs) {
    Clock& clock = port.host.GetClock();
    const int64_t start = clock.TickMs();
    for (;;) {
        if (port.GetState() <= 0) throw Exception("Port err. Getcom");
        view.ProcessMessages();
        if (view.StopRequested()) return kTxStopped;
        if (port.GetState() <= 0) throw Exception("Port err. Getcom");
        const int b = port.PollByte();
        if (b >= 0) return b;
        if (clock.TickMs() - start >= timeoutMs) return -1;
    }
}

int ReadBlockOrStop(TxView& view, ::TPortVirt& port, uint8_t* buf, int n, int timeoutMs) {
    Clock& clock = port.host.GetClock();
    const int64_t start = clock.TickMs();
    for (int i = 0; i < n; ++i) {
        const int64_t left = timeoutMs - (clock.TickMs() - start);
        const int b = ReadByteOrStop(view, port, static_cast<int>(left > 0 ? left : 0));
        if (b == kTxStopped) return TxRefused;
        if (b < 0) return TxLinkFailure;
        buf[i] = static_cast<uint8_t>(b);
    }
    return TxOk;
}

bool SleepOrStop(TxView& view, int ms) {
    constexpr int kStepMs = 50;
    for (int left = ms; left > 0; left -= kStepMs) {
        view.ProcessMessages();
        if (view.StopRequested()) return false;
        view.GetClock().SleepMs(left < kStepMs ? left : kStepMs);
    }
    view.ProcessMessages();
    return !view.StopRequested();
}

int TDravikTx::WakeUp(TxView& view) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr) return TxLinkFailure;
    port->ClearTx();
    port->ClearRx();
    // A transmitter that never answers must not hold the program: bounded, shown, and STOP ends it.
    view.SetProgressRange(0, kTxWakeUpAttempts);
    int result = TxLinkFailure;
    for (int attempt = 1; attempt <= kTxWakeUpAttempts && result == TxLinkFailure; ++attempt) {
        const int64_t msLeft = int64_t{kTxWakeUpAttempts - attempt + 1} * kTxEchoTimeoutMs;
        view.SetStatusText("Waiting For Dravik TX to answer (switch it ON)... " +
                           AttemptsText(attempt, kTxWakeUpAttempts, msLeft));
        view.SetProgressPosition(attempt - 1);
        port->WriteByte(CmdEnterCalibMode);
        const int b = ReadByteOrStop(view, *port, kTxEchoTimeoutMs);
        if (b == CmdEnterCalibMode) result = TxOk;
        if (b == kTxStopped) result = TxRefused;
    }
    view.SetStatusText("");
    view.SetProgressPosition(0);
    return result;
}

int TDravikTx::EnterCalibMode(TxView& view) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr) return TxLinkFailure;
    port->ClearTx();
    port->ClearRx();
    if (SendExpectEcho(*port, CmdEnterCalibMode) != TxOk) return TxLinkFailure;
    return SendExpectEcho(*port, CmdEnterCalibMode);
}

int TDravikTx::ExitCalibMode(TxView& view) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr) return TxLinkFailure;
    return SendExpectEcho(*port, CmdExitCalibMode);
}

int TDravikTx::GetNum(TxView& view) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr || SendExpectEcho(*port, CmdGetNum) != TxOk) return TxLinkFailure;
    PrevIdent = Ident;
    uint8_t b[kTxIdentSize];
    port->GetBlock(b, kTxIdentSize);
    Ident.Decode(b);
    return TxOk;
}

int TDravikTx::GetBat(TxView& view) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr || SendExpectEcho(*port, CmdGetBat) != TxOk) return TxLinkFailure;
    uint8_t b[kTxSupplySize];
    port->GetBlock(b, kTxSupplySize);
    SupplyStatus.Decode(b);
    ShowSupplyStatus(view);
    return TxOk;
}

int TDravikTx::Import_EEP(TxView& view) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr) return TxLinkFailure;
    uint8_t image[kTxEepromSize], word[4], trailer[4];
    // One read of the image: returns the checksum of what came against the one the transmitter sent.
    auto readImage = [&](uint32_t& computed, uint32_t& sent) {
        if (SendExpectEcho(*port, CmdImportEep) != TxOk) return false;
        port->GetBlock(image, kTxEepromSize);
        port->GetBlock(word, 4);
        port->GetBlock(trailer, 4);
        computed = EepromChecksum(image, kTxEepromSize);
        sent = le::U32(word);
        return true;
    };
    // Only an image the transfer vouches for reaches the record: one that failed its checks must
    // not be shown, or saved, as the transmitter's.
    auto accept = [&](int result) {
        Eeprom.Decode(image);
        std::memcpy(EepromTrailer, trailer, 4);
        return result;
    };
    // Two reads that agree neither with each other nor with their checksums are tried again, a
    // bounded number of times: a line that keeps corrupting the image ends as a link failure.
    for (int pass = 0; pass < kTxImportPasses; ++pass) {
        uint32_t a = 0, sentA = 0, g = 0, sentG = 0;
        if (!readImage(a, sentA)) return TxLinkFailure;
        if (a == sentA) return accept(TxOk);
        if (!readImage(g, sentG)) return TxLinkFailure;
        if (g == sentG) return accept(TxOk);
        if (g == a) return accept(TxBadImage);
    }
    return TxLinkFailure;
}

int TDravikTx::Export_EEP(TxView& view) {
    const auto image = Eeprom.Bytes();
    const uint32_t s = EepromChecksum(image.data(), kTxEepromSize);
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr) return TxLinkFailure;
    try {
        const std::string failure = "Communication Error - Export_EEP()";
        if (SendExpectEcho(*port, CmdExportEep) != TxOk) throw Exception(failure);
        PutBuffer(*port, image.data(), kTxEepromSize);
        uint8_t word[4];
        port->GetBlock(word, 4);
        if (le::U32(word) != s) {
            port->WriteByte(ReplyCancel);
            view.MessageBox("Upload Failed", "", MsgButtons::Ok, MsgIcon::Error);
            return TxLinkFailure;
        }
        port->WriteByte(ReplyOk);
        const int r = port->ReadByteWithin(kTxEchoTimeoutMs);
        if (r == ReplyOk) {
            view.MessageBox("Upload successfull\nEeprom write successfull", "Upload Sucessful", MsgButtons::Ok,
                            MsgIcon::None);
            return TxOk;
        }
        if (r == -1) throw Exception(failure);
        view.MessageBox("Upload successfull but Eeprom write failed", "", MsgButtons::Ok, MsgIcon::Error);
        return TxLinkFailure;
    } catch (const Exception& e) {
        view.MessageBox(e.what(), "", MsgButtons::Ok, MsgIcon::Error);
        return TxLinkFailure;
    }
}

int TDravikTx::GetIdent(TxView& view, uint16_t serial) {
    ::TPortVirt* port = OpenTxPort(view);
    if (port == nullptr || SendExpectEcho(*port, CmdWriteSerial) != TxOk) return TxLinkFailure;
    uint8_t b[2];
    le::Put<uint16_t>(b, serial);
    PutBuffer(*port, b, 2);
    view.SetStatusText("Waiting For EEprom write...");
    const int r = port->ReadByteWithin(kTxEchoTimeoutMs);
    view.SetStatusText("");
    if (r == -1) return TxLinkFailure;
    if (r == ReplyOk) {
        view.MessageBox("Eeprom write successfull", "Sucess", MsgButtons::Ok, MsgIcon::None);
        WrittenMask[ItemSerial] |= 1;
        return TxOk;
    }
    view.MessageBox("Eeprom write failed", "", MsgButtons::Ok, MsgIcon::Error);
    return TxRefused;
}

}  // namespace calib
