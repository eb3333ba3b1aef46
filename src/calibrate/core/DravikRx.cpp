#include "calibrate/core/DravikRx.h"

#include <algorithm>
#include <cstring>

#include "base/Exception.h"
#include "base/LittleEndian.h"
#include "base/NumberFormat.h"
#include "calibrate/core/RxReport.h"

namespace calib {

namespace {
constexpr char kCaption[] = "Dravik Calibration monitor";
constexpr char kBadVersion[] = "Bad Version, Upload and Install new version.";
constexpr char kErrorOnData[] = "Error on Data: ";
constexpr const char* kHeaderNames[7] = {"Version", "Code", "SerialNumber", "BatPlus", "BatMinus", "Plus5A", "Minus5A"};
// File offsets of the items after the five header bytes.
constexpr int kOffSerial = 5, kOffSupplies = 9, kOffBlocks = 25;

void PutFloats(uint8_t*& p, const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4) le::Put<float>(p, v[i]);
}
void GetFloats(const uint8_t*& p, float* v, size_t n) {
    for (size_t i = 0; i < n; ++i, p += 4) v[i] = le::Get<float>(p);
}
void PutSensor(uint8_t*& p, const TSensorCalibration& s) {
    PutFloats(p, s.AmplitudeCoef.data(), 10);
    PutFloats(p, s.Phase.data(), 10);
    PutFloats(p, &s.Spare, 1);
}
void GetSensor(const uint8_t*& p, TSensorCalibration& s) {
    GetFloats(p, s.AmplitudeCoef.data(), 10);
    GetFloats(p, s.Phase.data(), 10);
    GetFloats(p, &s.Spare, 1);
}
}  // namespace

TDravikRx::TDravikRx(Host& h) : TCorvex(h) { FileStream.SetPosition(0); }

int TDravikRx::BlockBytes(int block) {
    static constexpr int kBytes[kBlockCount] = {kCalibrationViBytes, kCalibrationBytes, kGainCalibrationBytes,
                                                kCableCalibrationTableBytes, kInclinoCalibrationBytes};
    return kBytes[block];
}

const char* TDravikRx::BlockName(int block) {
    static constexpr const char* kNames[kBlockCount] = {"CalibrationVI", "Calibration", "GainCalibration",
                                                        "CableCalibration", "InclinoCalibration"};
    return kNames[block];
}

void TDravikRx::PutBlock(int block, uint8_t* p) const {
    switch (block) {
    case kBlockVI: PutSensor(p, CalibrationVI); break;
    case kBlockCalibration:
        for (const auto& s : Calibration) PutSensor(p, s);
        break;
    case kBlockGain:
        for (const auto& g : GainCalibration) PutFloats(p, g.data(), g.size());
        break;
    case kBlockCable:
        for (const auto& c : CableCalibration) {
            PutFloats(p, c.Phase.data(), 10);
            PutFloats(p, &c.Length, 1);
            PutFloats(p, &c.Spare, 1);
        }
        break;
    case kBlockInclino: PutFloats(p, InclinoCalibration.data(), InclinoCalibration.size()); break;
    default: break;
    }
}

// A short block fills the fields as far as its bytes go, the field at the end only in part:
// the bytes are laid over the record's own.
void TDravikRx::TakeBlock(int block, const uint8_t* in, int length) {
    uint8_t bytes[kCableCalibrationTableBytes];
    PutBlock(block, bytes);
    std::memcpy(bytes, in, static_cast<size_t>(std::min(std::max(length, 0), BlockBytes(block))));
    const uint8_t* p = bytes;
    switch (block) {
    case kBlockVI: GetSensor(p, CalibrationVI); break;
    case kBlockCalibration:
        for (auto& s : Calibration) GetSensor(p, s);
        break;
    case kBlockGain:
        for (auto& g : GainCalibration) GetFloats(p, g.data(), g.size());
        break;
    case kBlockCable:
        for (auto& c : CableCalibration) {
            GetFloats(p, c.Phase.data(), 10);
            GetFloats(p, &c.Length, 1);
            GetFloats(p, &c.Spare, 1);
        }
        break;
    case kBlockInclino: GetFloats(p, InclinoCalibration.data(), InclinoCalibration.size()); break;
    default: break;
    }
}

std::array<uint8_t, kDrxFileBytes> TDravikRx::Image() const {
    std::array<uint8_t, kDrxFileBytes> image{};
    le::Put<uint32_t>(&image[0], FileTag);
    image[4] = SystemType;
    le::Put<uint32_t>(&image[kOffSerial], SerialNumber);
    uint8_t* p = &image[kOffSupplies];
    for (float v : {BatPlus, BatMinus, Plus5A, Minus5A}) PutFloats(p, &v, 1);
    int at = kOffBlocks;
    for (int b = 0; b < kBlockCount; ++b) {
        PutBlock(b, &image[static_cast<size_t>(at)]);
        at += BlockBytes(b);
    }
    return image;
}

void TDravikRx::FromImage(const uint8_t* image) {
    FileTag = le::U32(image);
    SystemType = image[4];
    SerialNumber = le::U32(image + kOffSerial);
    const uint8_t* p = image + kOffSupplies;
    for (float* v : {&BatPlus, &BatMinus, &Plus5A, &Minus5A}) GetFloats(p, v, 1);
    int at = kOffBlocks;
    for (int b = 0; b < kBlockCount; ++b) {
        TakeBlock(b, image + at, BlockBytes(b));
        at += BlockBytes(b);
    }
}

void TDravikRx::SaveToStream() {
    const auto image = Image();
    FileStream.SetPosition(0);
    FileStream.Clear();
    FileStream.Write(image.data(), kDrxFileBytes);
}

// Nothing is tested: a short stream fills the items in order as far as its bytes go, and the
// items after it keep their values. Bytes after the last item are ignored.
void TDravikRx::LoadFromStream() {
    auto image = Image();
    FileStream.SetPosition(0);
    FileStream.Read(image.data(), kDrxFileBytes);
    FromImage(image.data());
}

void TDravikRx::Display(ReportBox& memo) { WriteRxReport(*this, memo); }

uint32_t TDravikRx::BlockChecksum(const uint8_t* block, int length) {
    uint32_t sum = 0;
    for (int i = 0; i < length; ++i) sum += block[i];
    return sum;
}

uint8_t TDravikRx::SystemTypeFromCode(uint32_t code, uint8_t current) {
    switch (code & 7) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 2;
    default: return current;
    }
}

void TDravikRx::Fail(const std::string& text) { host.MessageBox(text, kCaption, MsgButtons::Ok, MsgIcon::None); }

RxTransferResult TDravikRx::DownloadCalibration(RxTransferView& view) { return RunTransfer(view, true); }
RxTransferResult TDravikRx::UploadCalibration(RxTransferView& view) { return RunTransfer(view, false); }

namespace {
// The operator's Cancel closed the port: whatever the transfer was waiting for, it ends in the one
// message that says so.
struct TransferCancelled {};

void ThrowIfCancelled(const RxTransferView& view) {
    if (view.CancelRequested()) throw TransferCancelled{};
}
}  // namespace

// Any failure inside a transfer, a port failure among them, ends in the one message; the
// exception's own text is not shown.
RxTransferResult TDravikRx::RunTransfer(RxTransferView& view, bool download) {
    try {
        if (!LinkPort) throw Exception("Port err.");
        // A Cancel empties LinkPort but keeps the object alive (closed) until this returns.
        TPortVirt& port = *LinkPort;
        const bool done = download ? Download(port, view) : Upload(port, view);
        return done ? RxTransferResult::Done : RxTransferResult::Failed;
    } catch (const TransferCancelled&) {
    } catch (const std::exception&) {
        if (!view.CancelRequested()) {
            Fail(kErrorOnData);
            return RxTransferResult::Failed;
        }
    }
    Fail(download ? "Download cancelled" : "Upload cancelled");
    return RxTransferResult::Cancelled;
}

void TDravikRx::WakeUp(TPortVirt& port, RxTransferView& view) {
    std::string name = "Unknown system, try a lower speed rate ";
    std::string speed(40, ' ');
    view.SetLabel("Synchronization...");
    // The wake-up may take over a minute and a half: each attempt says how far it is and how long
    // it may still last.
    bool woken = false;
    {
        SyncAttemptsShown shown(port, [&view](int attempt, int attempts, int64_t msLeft) {
            view.SetLabel(SyncAttemptText(attempt, attempts, msLeft));
            view.SetProgressMax(attempts);
            view.SetProgress(attempt - 1);
        });
        woken = port.Synchronize(name, speed);
    }
    ThrowIfCancelled(view);
    // A receiver that did not wake up shows as the time-out of the first header word.
    view.SetLabel(woken ? StrPrintf("Connected to %s at %s Bds", name.c_str(), speed.c_str())
                        : "Synchronization failed, waiting for the receiver's header...");
    view.SetProgressMax(5);
    view.SetProgress(0);
}

// The words after the wake-up, each taken as it comes, so that a later time-out leaves the earlier
// ones in place. False, after its message, when a word comes short.
bool TDravikRx::ReadHeader(TPortVirt& port, RxTransferView& view,
                           const std::function<void(int, const uint8_t*)>& take) {
    for (int i = 0; i < 7; ++i) {
        uint8_t w[4];
        if (port.ReadBlock(w, 4, kRxByteTimeoutMs) != 4) {
            ThrowIfCancelled(view);
            Fail(StrPrintf("Time out %s ???", kHeaderNames[i]));
            return false;
        }
        take(i, w);
    }
    return true;
}

// The model and the supplies go into the record in both transfers.
void TDravikRx::TakeHeaderWord(int index, const uint8_t* w) {
    switch (index) {
    case 1: SystemType = SystemTypeFromCode(le::U32(w), SystemType); break;
    case 3: BatPlus = le::F32(w); break;
    case 4: BatMinus = le::F32(w); break;
    case 5: Plus5A = le::F32(w); break;
    case 6: Minus5A = le::F32(w); break;
    default: break;
    }
}

bool TDravikRx::Download(TPortVirt& port, RxTransferView& view) {
    WakeUp(port, view);
    const bool complete = ReadHeader(port, view, [this](int i, const uint8_t* w) {
        if (i == 0)
            FileTag = le::U32(w);  // a bad version too
        else if (i == 2)
            SerialNumber = le::U32(w);
        else
            TakeHeaderWord(i, w);
    });
    if (!complete) return false;
    if (FileTag != 1) {
        Fail(kBadVersion);
        return false;
    }
    uint8_t block[kCableCalibrationTableBytes];
    for (int b = 0; b < kBlockCount; ++b) {
        view.SetProgress(b + 1);
        const int got = port.ReadBlock(block, BlockBytes(b), kRxByteTimeoutMs);
        TakeBlock(b, block, got);
        if (got != BlockBytes(b)) {
            ThrowIfCancelled(view);
            Fail(StrPrintf("Time out %s ???", BlockName(b)));
            return false;
        }
    }
    return true;
}

bool TDravikRx::Upload(TPortVirt& port, RxTransferView& view) {
    WakeUp(port, view);
    uint32_t version = 0, serial = 0;
    const bool complete = ReadHeader(port, view, [&](int i, const uint8_t* w) {
        if (i == 0)
            version = le::U32(w);
        else if (i == 2)
            serial = le::U32(w);
        else
            TakeHeaderWord(i, w);
    });
    if (!complete) return false;
    if (version != 1) {
        Fail(kBadVersion);
        return false;
    }
    uint8_t go[4] = {};
    if (serial != SerialNumber) {
        Fail("Serial number mismatch");
        PutBuffer(port, go, 4);
        throw Exception("Serial number mismatch");
    }
    le::Put<uint32_t>(go, version);
    PutBuffer(port, go, 4);
    uint8_t block[kCableCalibrationTableBytes];
    for (int b = 0; b < kBlockCount; ++b) {
        PutBlock(b, block);
        if (!SendBlock(block, BlockBytes(b))) {
            ThrowIfCancelled(view);
            Fail(StrPrintf("Error %s ???", BlockName(b)));
            return false;
        }
        view.SetProgress(b + 1);
    }
    return true;
}

bool TDravikRx::ReadWordWithin(TPortVirt& port, uint32_t& word, int timeoutMs) {
    Clock& clock = port.host.GetClock();
    const int64_t start = clock.TickMs();
    uint8_t w[4];
    for (int i = 0; i < 4;) {
        port.host.ProcessMessages();
        if (port.GetState() <= 0) throw Exception("Port err. Getcom");
        const int64_t before = clock.TickMs();
        const int b = port.ReadByteTimed(kPollMs);
        if (b >= 0) {
            w[i++] = static_cast<uint8_t>(b);
            continue;
        }
        // A device that fails at once must not make this a busy spin.
        const int64_t spent = clock.TickMs() - before;
        if (spent >= 0 && spent < kPollMs) clock.SleepMs(static_cast<int>(kPollMs - spent));
        if (clock.TickMs() - start >= timeoutMs) return false;
    }
    word = le::U32(w);
    return true;
}

bool TDravikRx::SendBlock(const uint8_t* block, int length) {
    if (!LinkPort) throw Exception("Port err. Getcom");
    TPortVirt& port = *LinkPort;
    Clock& clock = port.host.GetClock();
    const int64_t start = clock.TickMs();
    uint32_t ready = 0;
    do {
        const int64_t left = kBlockReadyTimeoutMs - (clock.TickMs() - start);
        if (left <= 0 || !ReadWordWithin(port, ready, static_cast<int>(left))) return false;
    } while (ready != FileTag);

    const uint32_t sum = BlockChecksum(block, length);
    uint8_t s[4];
    le::Put<uint32_t>(s, sum);
    PutBuffer(port, s, 4);
    PutBuffer(port, block, length);
    uint32_t echo = 0;
    if (!ReadWordWithin(port, echo, kBlockEchoTimeoutMs)) return false;
    return echo == sum;
}

}  // namespace calib
