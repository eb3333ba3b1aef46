#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "calibrate/core/TxView.h"

class TPortVirt;

namespace calib {

constexpr int kTxEepromSize = 440;
constexpr int kTxIdentSize = 20;
constexpr int kTxSupplySize = 20;
constexpr int kDtxFileSize = kTxEepromSize + kTxIdentSize + kTxSupplySize;  // 480
constexpr int kTxChecksumOffset = 436;

// Command bytes; each is echoed.
enum TxCommand : uint8_t {
    CmdWriteSerial = 0,
    CmdCalibChannel = 1,
    CmdCalibGains = 2,
    CmdCalibCurrent = 3,
    CmdCalibCapas = 4,
    CmdCalibInclino = 5,
    CmdEmission = 6,
    CmdGetNum = 7,
    CmdImportEep = 8,
    CmdExportEep = 9,
    CmdNextFrequency = 10,  // not echoed
    CmdGetBat = 11,
    CmdExitCalibMode = 14,
    CmdStopEmission = 70,  // answered by one byte
    CmdEnterCalibMode = 85,
};
// Dialogue bytes.
enum TxReply : uint8_t {
    ReplyCancel = 0,
    ReplyOk = 1,
    TickDone = 35,
    TickProgress = 46,
    TickBatteryLow = 69,
};
constexpr uint8_t EmModeAuto = 1;
constexpr uint8_t EmModeMulti = 2;
constexpr uint8_t kChannelVin = 11;
constexpr uint8_t kChannelBridge = 10;

// Result codes of the link operations, procedures and emission tests.
constexpr int TxOk = 0;
constexpr int TxLinkFailure = -1;
constexpr int TxRefused = -2;
constexpr int TxBatteryLow = -3;
constexpr int TxBadImage = 2;  // Import_EEP: the same image twice, against the transmitter's checksum

constexpr int kTxEchoTimeoutMs = 2000;
constexpr int kTxOperatorTimeoutMs = 100000;
// Limits of the waits, so a silent transmitter ends in a message, never a hang.
constexpr int kTxWakeUpAttempts = 60;      // one byte 85 every 2 s: two minutes
constexpr int kTxEmissionWaitMs = 300000;  // a reading, as long as GetCom would wait for a byte
constexpr int kTxImportPasses = 8;         // pairs of image reads that agree with nothing

// Calibration items: the words of Tab_Mon and WrittenMask.
// clang-format off
enum TxItem { ItemSerial = 0, ItemMeasure = 1, ItemGains = 2, ItemCurrent = 3, ItemLoop0Capas = 4,
              ItemLoop0Inclino = 5, ItemLoop1Capas = 6, ItemLoop1Inclino = 7 };
// clang-format on
constexpr std::array<uint32_t, 8> TabMonComplete = {1, 3, 0x3FF, 0x3FF, 0x3FF, 3, 0x3FF, 3};

// Frequency index k = 1..10 stands for 110 * 2^(k-1) Hz.
int TxFrequencyHz(int k);
const std::string& TxFrequencyTitle(int k);        // right-aligned in five: "  110" .. "56320"; 0: "  All"
const std::string& TxFrequencyName(int k);         // "110" .. "56320"
const std::string& TxChangeFreqCaption(int step);  // step 0..9

struct TTxChannelCal {
    float Slope = 0, Offset = 0;
};
struct TLoopCal {
    uint32_t Tune[10] = {};
    float Vpnom[10] = {};
    float XSlope = 0, XOffset = 0, YSlope = 0, YOffset = 0;
    uint8_t Reserved[4] = {};
};

// The EEPROM image, decoded field by field from its 440 little-endian bytes.
struct TTxEeprom {
    uint16_t InitDebut = 0, InitFin = 0, Serial = 0, CalFlag = 0;
    uint32_t Tab_Mon[8] = {};
    uint32_t Size = 0;
    uint8_t Reserved44[4] = {};
    TTxChannelCal MeasureCal[12];
    uint8_t Reserved144[4] = {};
    float GainCal[10] = {};
    uint8_t Reserved188[4] = {};
    float CurrentCal[10] = {};
    uint8_t Reserved232[4] = {};
    TLoopCal LoopCal[2];
    uint32_t Checksum = 0;

    void Encode(uint8_t* out) const;  // 440 bytes
    void Decode(const uint8_t* in);
    std::vector<uint8_t> Bytes() const;
};

struct TTxIdent {
    uint32_t SerialNumber = 0, HardVersion = 0, SoftVersion = 0;
    int32_t LoopNumber = 0;
    uint8_t Reserved[4] = {};
    void Encode(uint8_t* out) const;  // 20 bytes
    void Decode(const uint8_t* in);
};

struct TTxSupply {
    float Plus12V = 0, Plus18V = 0, Plus24V = 0, Plus5V = 0, Minus5V = 0;
    void Encode(uint8_t* out) const;  // 20 bytes
    void Decode(const uint8_t* in);
};

// Complement of the wrapping sum of the little-endian 16-bit words of n bytes (n even).
uint32_t EepromChecksum(const uint8_t* bytes, int n);

// The transmitter's calibration record: EEPROM image, identification and supply blocks, the .dtx
// file, the command protocol, the calibration procedures and emission tests, the report and pages.
class TDravikTx {
public:
    TDravikTx();

    TTxEeprom Eeprom;
    TTxIdent Ident;
    TTxIdent PrevIdent;
    TTxSupply SupplyStatus;
    ByteStream FileStream;
    uint8_t SystemType = 0;
    uint8_t EepromTrailer[4] = {};
    uint32_t WrittenMask[8] = {};

    // .dtx file: Eeprom, Ident, SupplyStatus packed (480 bytes).
    void SaveToStream();
    void LoadFromStream();
    void SaveToFile(const std::string& name, Host& host);
    // A file of another size, or no regular file, is refused (Exception naming the file and the
    // fault) and leaves the record as it was: an image filled out with zeros must never reach an
    // upload.
    void LoadFromFile(const std::string& name, Host& host);
    // Whether the stored checksum matches bytes 0..435 of the image.
    bool ChecksumOk() const;

    // Link operations (results 0, -1, -2, 2 as documented by the constants above).
    // Byte 85 until echoed: bounded, shown (status text, progress by attempt), STOP cancels it (-2).
    int WakeUp(TxView& view);
    int EnterCalibMode(TxView& view);
    int ExitCalibMode(TxView& view);
    int GetNum(TxView& view);
    int GetBat(TxView& view);
    int Import_EEP(TxView& view);
    int Export_EEP(TxView& view);
    int GetIdent(TxView& view, uint16_t serial);

    // Calibration procedures (port open, transmitter in calibration mode).
    int Calib_V(TxView& view);
    int Calib_Bridge(TxView& view);
    int Calib_Gains(TxView& view, int k);
    int Calib_All_Gains(TxView& view);
    int Calib_Current(TxView& view, int k, float shunt);
    int Calib_All_Current(TxView& view, float shunt);
    int Calib_Capas(TxView& view, int loop, int k);
    int Calib_All_Capas(TxView& view, int loop);
    int Calib_Inclino(TxView& view, int loop);

    // Emission tests: run until the STOP flag.
    int EmMulti(TxView& view, int level);
    int EmAuto(TxView& view, int level, int deadTimeS);

    // The report as lines, and Display: the report into its box, then the status pages.
    std::vector<ReportLine> Report() const;
    void Display(TxView& view) const;
    // Status pages.
    uint32_t CalibrationItemColour(int item, uint32_t mask) const;
    void ShowLoopPage(TxView& view, int loop) const;
    void ShowGainsPage(TxView& view) const;
    void ShowCurrentPage(TxView& view) const;
    void ShowChannelsPage(TxView& view) const;
    void ShowSupplyStatus(TxView& view) const;
    void RefreshPages(TxView& view) const;

private:
    void SetProgress(TxView& view, int pos);
    void AdvanceProgress(TxView& view) { SetProgress(view, progress_ + 1); }
    int progress_ = 0;

    int SendExpectEcho(::TPortVirt& port, uint8_t cmd);
    int WaitProgressTicks(TxView& view, ::TPortVirt& port, int count);
    bool AskCalibrationBoxFrequency(TxView& view, ::TPortVirt& port, int k);
    int CalibGainStep(TxView& view, ::TPortVirt& port, int k, float* results);
    int CalibCurrentStep(TxView& view, ::TPortVirt& port, int k, float* results);
    struct StepTexts {
        const char* status;   // followed by the frequency and " Hz"
        const char* waiting;  // shown before the result is read; null for none
        const char* label;    // followed by the frequency
        const char* pattern;  // number pattern of the label
    };
    int MeasureStep(TxView& view, ::TPortVirt& port, int k, const StepTexts& texts, float& result);
    int CalibCapaStep(TxView& view, ::TPortVirt& port, int loop, int k, uint32_t* tunes, float* vpnoms);
    int CalibChannel(TxView& view, uint8_t channel);
};

// Colour of a supply voltage against its two thresholds (maroon below the first, orange below the
// second, green from it).
uint32_t SupplyColour(float v, double maroonBelow, double orangeBelow);

// The report and pages before a transmitter has sent anything: every value and verdict "-" in
// black, no tab highlighted, the report empty. There is nothing yet to judge.
void ClearTxPages(TxView& view);

// Returns the open port of the view, or null when there is none or it is closed.
::TPortVirt* OpenTxPort(TxView& view);

// Waits that let window messages run between short reads, so that STOP ends them at once. A port
// closed under them raises "Port err. Getcom", as GetCom does.
constexpr int kTxStopped = -2;
// One byte within timeoutMs: the byte, -1 after the time-out, kTxStopped on STOP.
int ReadByteOrStop(TxView& view, ::TPortVirt& port, int timeoutMs);
// n bytes within timeoutMs: TxOk, TxLinkFailure after the time-out, TxRefused on STOP.
int ReadBlockOrStop(TxView& view, ::TPortVirt& port, uint8_t* buf, int n, int timeoutMs);
// Sleeps ms in short steps; false as soon as STOP is seen.
bool SleepOrStop(TxView& view, int ms);

}  // namespace calib
