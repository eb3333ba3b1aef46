#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteSource.h"
#include "link/Portvirt.h"
#include "survey/Corvex.h"

constexpr int kInstrumentRecordSize = 360;
constexpr int kRecordNameSize = 12;

// How a download ended. Only Complete lets the instrument's readings be erased: after any other
// ending the receiver is not waiting for the erase byte and takes it for something else.
enum class DownloadOutcome {
    Complete,       // the end mark (-1) was read
    PastLast,       // a record numbered above the last one ended the loop; no end mark came
    HeaderTimeout,  // "Time out Version/Code/Size ???"
    BadVersion,     // "Bad Version, Upload and Install new version."
    Failed,         // "Error on Data: " (the instrument stopped answering, or the port failed)
    StoreFull,      // 64000 readings stored; the rest of the range was not requested
    NoAnswer,       // the wake-up failed: no echo ("Unknown Baudrate") or no identification
    Cancelled,      // the port was closed (Cancel); the readings received before it stay
};

// What a cancelled download says.
inline constexpr char kDownloadCancelled[] = "The download was cancelled.";

// Where a download shows its progress: the download dialog's bar and status line. Texts are UTF-8.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void SetProgressRange(int min, int max) = 0;
    virtual void SetProgressPosition(int pos) = 0;
    virtual int ProgressPosition() const = 0;
    virtual void SetStatus(const std::string& text) = 0;
};

// The survey store of a download or of an instrument data file.
class TDravik : public TCorvex {
public:
    explicit TDravik(Host& host = NullHost::Instance());
    ~TDravik() override;

    int FrequencyOfIndex(int index) override;
    int FrequencyIndexOf(int reading) override;

    // Reads records first..last from the instrument on `port` (LinkPort in the first form), which
    // must be open. nameFilter is 8-bit text (Windows-1252), at most 11 characters used; "" or "*"
    // for any name. Progress and status go to `view`, or to the host when it is null. Failures are
    // shown in message boxes; the readings received stay in the store.
    DownloadOutcome DownloadRecords(int first, int last, const std::string& nameFilter, DownloadView* view = nullptr);
    DownloadOutcome DownloadRecords(TPortVirt& port, int first, int last, const std::string& nameFilter,
                                    DownloadView* view = nullptr);

    // Fills the store from an instrument data file (.dvk) read from source's current position (a
    // FileByteSource of the file, as the main window's import opens it).
    // True when the file held more usable readings than the store keeps: the first 64000 were
    // stored and at least one more was left out. Skipped records (erased, bad checksum) and bytes
    // after the last record leave nothing out.
    bool ReadInstrumentFile(ByteSource& source);

    static const std::array<uint16_t, 10> FrequencyTable;

    char RecordName[kRecordNameSize] = {};
    int32_t RecordTime = 0;
    std::unique_ptr<std::array<uint8_t, kInstrumentRecordSize>> RecordBuffer;

private:
    // The reading of the current record into slot `slot`.
    void StoreRecord(int slot, bool zeroRhoForVerticalLoop);
    void SetTypeFromCode(int code, bool fromFile);
    void ShowMessage(const std::string& text);
};

// Why the readings of an ended download were not erased; empty when they may be (Complete).
std::string EraseRefusal(DownloadOutcome outcome);

// The erase that follows a complete download: byte 85, then one byte per step from first to last
// (last - first bytes), each within GetCom's time-out. Throws the port's exception on a closed
// port or a silent instrument.
void EraseRecords(TPortVirt& port, int first, int last, DownloadView* view = nullptr);

// The request bytes for a range and a name filter (8-bit).
std::string DownloadRequestBytes(int first, int last, const std::string& nameFilter);

// Pure decoding of one instrument record into a reading: record byte k -> reading byte k + 36 for
// k >= 4, the name bounded to 12 bytes, the date from the instrument time.
void DecodeInstrumentRecord(const uint8_t* record, const char* name12, int32_t time, bool zeroRhoForVerticalLoop,
                            TMeasure& out);
uint32_t RecordChecksum(const uint8_t* record);
bool IsErasedName(const char* name12);
