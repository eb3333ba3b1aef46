#include "link/Dravik.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>

#include "base/Frequencies.h"
#include "base/Exception.h"
#include "base/LittleEndian.h"
#include "base/Text.h"
#include "survey/InstrumentTime.h"

const std::array<uint16_t, 10> TDravik::FrequencyTable = kFrequenciesHz;

namespace {
constexpr int kHeaderByteMs = 20000;
constexpr int kFrameByteMs = 1000;
constexpr int kRecordByteMs = 10000;
constexpr int kRetryPauseMs = 500;
// Name, time, record and checksum: the frame after its record number.
constexpr int kFrameRestBytes = kRecordNameSize + 4 + kInstrumentRecordSize + 4;
// Consecutive frames that came short or with a bad checksum before the download gives up.
constexpr int kMaxFrameRepeats = 20;
constexpr uint8_t kAskRecord = 0x0F;
constexpr uint8_t kAckRecord = 0x55;
constexpr uint8_t kEraseByte = 85;
constexpr size_t kRecordToReading = 36;
constexpr int kCommentFromSystemName = 40;
constexpr char kBadVersion[] = "Bad Version, Upload and Install new version.";
constexpr char kUnknownSystem[] = "Unknown system, try a lower speed rate";

// The host's progress bar and status line, for a download without a dialog of its own.
class HostView : public DownloadView {
public:
    explicit HostView(Host& host) : host_(host) {}
    void SetProgressRange(int min, int max) override { host_.SetProgressRange(min, max); }
    void SetProgressPosition(int pos) override {
        pos_ = pos;
        host_.SetProgressPosition(pos);
    }
    int ProgressPosition() const override { return pos_; }
    void SetStatus(const std::string& text) override { host_.SetStatusText(text); }

private:
    Host& host_;
    int pos_ = 0;
};

// Runs on every way out of the record loop: the type from the code word and a fresh file image.
class LoopExit {
public:
    explicit LoopExit(std::function<void()> f) : f_(std::move(f)) {}
    ~LoopExit() {
        try {
            f_();
        } catch (...) {}
    }

private:
    std::function<void()> f_;
};
}  // namespace

uint32_t RecordChecksum(const uint8_t* record) {
    uint32_t sum = 0;
    for (int i = 0; i < kInstrumentRecordSize; ++i) sum += record[i];
    return sum;
}

bool IsErasedName(const char* name12) {
    for (int i = 0; i < 11; ++i)
        if (static_cast<uint8_t>(name12[i]) != 0xFF) return false;
    return name12[11] == 0;
}

void DecodeInstrumentRecord(const uint8_t* record, const char* name12, int32_t time, bool zeroRhoForVerticalLoop,
                            TMeasure& out) {
    out = TMeasure();
    auto* bytes = reinterpret_cast<uint8_t*>(&out);
    std::memcpy(bytes + 4 + kRecordToReading, record + 4, kInstrumentRecordSize - 4);
    // The name is copied up to its NUL, never past its 12 bytes; the rest of the field stays 0.
    for (int i = 0; i < kRecordNameSize && name12[i] != 0; ++i) out.Name[i] = name12[i];
    InstrumentTimeToDateTime(time, out.Date);
    if (zeroRhoForVerticalLoop && out.LoopV()) out.Rho = 0.0f;
}

std::string DownloadRequestBytes(int first, int last, const std::string& nameFilter) {
    std::string bytes(8, '\0');
    le::Put<int32_t>(bytes.data(), first);
    le::Put<int32_t>(bytes.data() + 4, last);
    std::string filter = nameFilter == "*" ? std::string() : nameFilter.substr(0, 11);
    if (const size_t nul = filter.find('\0'); nul != std::string::npos) filter.resize(nul);
    bytes += filter;
    if (filter.size() < 11) bytes.push_back('\0');
    return bytes;
}

TDravik::TDravik(Host& h) : TCorvex(h), RecordBuffer(std::make_unique<std::array<uint8_t, kInstrumentRecordSize>>()) {
    FileStream.SetPosition(0);
}

TDravik::~TDravik() = default;

int TDravik::FrequencyOfIndex(int index) {
    if (index < 0 || index >= static_cast<int>(FrequencyTable.size())) return 0;
    return FrequencyTable[static_cast<size_t>(index)];
}

int TDravik::FrequencyIndexOf(int reading) {
    if (reading < 0 || reading >= kMaxMeasures || !Measures[static_cast<size_t>(reading)]) return -1;
    const uint16_t f = Measures[static_cast<size_t>(reading)]->Frequency;
    for (size_t k = 0; k < FrequencyTable.size(); ++k)
        if (FrequencyTable[k] == f) return static_cast<int>(k);
    return -1;
}

void TDravik::ShowMessage(const std::string& text) { host.MessageBox(text, "Zelmo", MsgButtons::Ok, MsgIcon::None); }

void TDravik::SetTypeFromCode(int code, bool fromFile) {
    switch (code & 7) {
    case 0:
        if (!fromFile) SystemType = kSystemDravik10;
        break;
    case 1: SystemType = kSystemDravik4; break;
    case 2: SystemType = kSystemDravik10; break;
    default: break;
    }
}

void TDravik::StoreRecord(int slot, bool zeroRhoForVerticalLoop) {
    auto m = std::make_unique<TMeasure>();
    DecodeInstrumentRecord(RecordBuffer->data(), RecordName, RecordTime, zeroRhoForVerticalLoop, *m);
    Measures[static_cast<size_t>(slot)] = std::move(m);
}

DownloadOutcome TDravik::DownloadRecords(int first, int last, const std::string& nameFilter, DownloadView* view) {
    if (!LinkPort) {
        ShowMessage("Error on Data: 0");
        return DownloadOutcome::Failed;
    }
    return DownloadRecords(*LinkPort, first, last, nameFilter, view);
}

DownloadOutcome TDravik::DownloadRecords(TPortVirt& port, int first, int last, const std::string& nameFilter,
                                         DownloadView* view) {
    HostView hostView(host);
    DownloadView& v = view ? *view : hostView;
    std::string systemName = std::string(kUnknownSystem) + " ";
    std::string speed(40, ' ');
    v.SetStatus("Synchronization...");
    FileStream.SetPosition(0);

    // Closing the port (Cancel) is the only way it closes under a download.
    auto cancelled = [&] {
        if (port.GetState() > 0) return false;
        v.SetStatus(kDownloadCancelled);
        ShowMessage(kDownloadCancelled);
        return true;
    };
    try {
        const std::string noSpeed = speed;
        // The wake-up shows its attempts and the time they may still take.
        bool woke = false;
        {
            SyncAttemptsShown shown(port, [&](int attempt, int attempts, int64_t msLeft) {
                v.SetStatus(SyncAttemptText(attempt, attempts, msLeft));
                v.SetProgressRange(0, attempts);
                v.SetProgressPosition(attempt - 1);
            });
            woke = port.Synchronize(systemName, speed);
        }
        v.SetProgressPosition(0);
        if (cancelled()) return DownloadOutcome::Cancelled;
        if (!woke) {
            v.SetStatus("Synchronization failed");
            // Without its echo the wake-up said "Unknown Baudrate"; with the echo but no identification
            // nothing was said yet.
            if (speed != noSpeed) ShowMessage(std::string("Synchronization failed: ") + kUnknownSystem);
            return DownloadOutcome::NoAnswer;
        }
        v.SetStatus(Cp1252ToUtf8("Connected to " + systemName + " at " + speed + " Bds"));
        std::memset(Comment, 0, sizeof Comment);
        std::memcpy(Comment, systemName.data(), std::min<size_t>(systemName.size(), kCommentFromSystemName));

        uint8_t word[4];
        int32_t header[3];
        const char* timeouts[3] = {"Time out Version ???", "Time out Code ???", "Time out Size ???"};
        for (int i = 0; i < 3; ++i) {
            if (port.ReadBlock(word, 4, kHeaderByteMs) < 4) {
                if (cancelled()) return DownloadOutcome::Cancelled;
                ShowMessage(timeouts[i]);
                return DownloadOutcome::HeaderTimeout;
            }
            header[i] = le::I32(word);
        }
        if (header[0] != 1 || header[2] != kInstrumentRecordSize) {
            ShowMessage(kBadVersion);
            return DownloadOutcome::BadVersion;
        }
        const int code = header[1];

        for (char c : DownloadRequestBytes(first, last, nameFilter)) port.PutCom(static_cast<uint8_t>(c));
        v.SetProgressRange(0, last - first + 1);
        v.SetProgressPosition(0);
        host.ProcessMessages();

        LoopExit onExit([&] {
            SetTypeFromCode(code, false);
            SaveToStream(TCorvex::kSaveAll, false, 0, 0);
        });
        uint8_t reply = kAskRecord;
        int stored = 0;
        int repeats = 0;
        auto repeat = [&] {
            if (++repeats > kMaxFrameRepeats) throw Exception("Time out Data");
        };
        auto shortFrame = [&] {
            repeat();
            // A Cancel closed the port: the download ends now, not after a pause.
            if (port.GetState() <= 0) throw Exception("Port err. Getcom");
            host.GetClock().SleepMs(kRetryPauseMs);
            port.ClearRx();
        };
        for (;;) {
            port.PutCom(reply);
            reply = kAskRecord;
            if (port.ReadBlock(word, 4, kFrameByteMs) < 4) {
                shortFrame();
                continue;
            }
            const int32_t number = le::I32(word);
            if (number == -1) return DownloadOutcome::Complete;
            if (number > last) return DownloadOutcome::PastLast;
            if (stored >= kMaxMeasures) return DownloadOutcome::StoreFull;
            // The instrument's number may be anything up to last: no signed overflow.
            const int pos = static_cast<int>(static_cast<int64_t>(number) - first);

            uint8_t* record = RecordBuffer->data();
            uint8_t sum[4];
            // The rest of the frame has one deadline: a trickling instrument cannot stretch it.
            const int64_t frameDeadline = port.BlockDeadline(kFrameRestBytes, kRecordByteMs + kFrameByteMs);
            if (port.ReadBlockBy(reinterpret_cast<uint8_t*>(RecordName), kRecordNameSize, kFrameByteMs, frameDeadline) <
                    kRecordNameSize ||
                port.ReadBlockBy(word, 4, kFrameByteMs, frameDeadline) < 4 ||
                port.ReadBlockBy(record, kInstrumentRecordSize, kRecordByteMs, frameDeadline) < kInstrumentRecordSize ||
                port.ReadBlockBy(sum, 4, kFrameByteMs, frameDeadline) < 4) {
                shortFrame();
                continue;
            }
            RecordTime = le::I32(word);
            const bool erased = IsErasedName(RecordName);
            if (RecordChecksum(record) == le::U32(sum)) {
                repeats = 0;
                v.SetProgressPosition(pos);
                reply = kAckRecord;
                if (erased) continue;
                StoreRecord(stored++, true);
            } else if (erased) {
                repeats = 0;
                reply = kAckRecord;
                v.SetProgressPosition(pos);
            } else {
                repeat();
            }
        }
    } catch (const Exception&) {
        // The port closed under the download: the user's Cancel, told as such. The readings
        // received stay in the store, as after any failure.
        if (cancelled()) return DownloadOutcome::Cancelled;
        ShowMessage("Error on Data: " + std::to_string(v.ProgressPosition()));
        return DownloadOutcome::Failed;
    }
}

std::string EraseRefusal(DownloadOutcome outcome) {
    switch (outcome) {
    case DownloadOutcome::Complete: return {};
    case DownloadOutcome::PastLast: return "The instrument sent no end of data mark: its memory was not erased.";
    case DownloadOutcome::StoreFull:
        return "64000 readings were downloaded and the rest was not: the instrument's memory was not erased.";
    default: return "The download did not end normally: the instrument's memory was not erased.";
    }
}

void EraseRecords(TPortVirt& port, int first, int last, DownloadView* view) {
    HostView hostView(port.host);
    DownloadView& v = view ? *view : hostView;
    v.SetStatus("Delete Data...");
    port.PutCom(kEraseByte);
    v.SetProgressPosition(0);
    v.SetProgressRange(0, last - first);
    for (int i = 0; i < last - first; ++i) {
        v.SetProgressPosition(v.ProgressPosition() + 1);
        port.GetCom();
    }
}

bool TDravik::ReadInstrumentFile(ByteSource& source) {
    FileStream.SetPosition(0);
    bool leftOut = false;
    try {
        uint8_t word[4];
        if (source.Read(word, 4) < 4) {
            ShowMessage("Version ???");
            return false;
        }
        const uint32_t packed = le::U32(word);
        const uint32_t version = packed >> 26;
        if (version == 0) {
            ShowMessage("this file is not a Dravik datafile.");
            return false;
        }
        if (source.Read(word, 4) < 4) {
            ShowMessage("Size ???");
            return false;
        }
        if (version != 1 || le::I32(word) != kInstrumentRecordSize) {
            ShowMessage(kBadVersion);
            return false;
        }
        const int code = static_cast<int>(packed & 7);
        LoopExit onExit([&] {
            SetTypeFromCode(code, true);
            SaveToStream(TCorvex::kSaveAll, false, 0, 0);
        });
        int stored = 0;
        for (;;) {
            if (source.Read(word, 4) < 4 || le::I32(word) == -1) break;
            uint8_t time[4], sum[4];
            uint8_t* record = RecordBuffer->data();
            if (source.Read(time, 4) < 4 || source.Read(RecordName, kRecordNameSize) < kRecordNameSize ||
                source.Read(record, kInstrumentRecordSize) < kInstrumentRecordSize || source.Read(sum, 4) < 4)
                continue;
            RecordTime = le::I32(time);
            if (RecordChecksum(record) != le::U32(sum)) continue;
            if (IsErasedName(RecordName)) continue;
            // The store is full only when a usable reading finds no room: that one is left out.
            if (stored >= kMaxMeasures) {
                leftOut = true;
                break;
            }
            StoreRecord(stored++, false);
        }
    } catch (const std::exception&) {
        ShowMessage(" Data ERROR ");
    }
    return leftOut;
}
