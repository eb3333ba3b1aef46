#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "calibrate/core/Corvex.h"
#include "calibrate/core/Portvirt.h"

namespace calib {

// One sensor's table: amplitude coefficient and phase (radians) at each of the ten frequencies
// 110·2^k Hz, and a spare value.
struct TSensorCalibration {
    std::array<float, 10> AmplitudeCoef{};
    std::array<float, 10> Phase{};
    float Spare = 0;
};

// One cable's table: phase (radians) at each frequency, its length in metres, a spare value.
struct TCableCalibration {
    std::array<float, 10> Phase{};
    float Length = 0;
    float Spare = 0;
};

// Byte sizes on the link and in the file (packed, little-endian).
constexpr int kSensorCalibrationBytes = 84;
constexpr int kCableCalibrationBytes = 48;
constexpr int kCalibrationViBytes = 84;
constexpr int kCalibrationBytes = 4 * kSensorCalibrationBytes;
constexpr int kGainCalibrationBytes = 3 * 17 * 4;
constexpr int kCableCalibrationTableBytes = 10 * kCableCalibrationBytes;
constexpr int kInclinoCalibrationBytes = 12 * 4;
constexpr int kDrxFileBytes = 1177;
static_assert(kCalibrationBytes == 336 && kGainCalibrationBytes == 204 && kCableCalibrationTableBytes == 480);
static_assert(9 + 16 + kCalibrationViBytes + kCalibrationBytes + kGainCalibrationBytes + kCableCalibrationTableBytes +
                  kInclinoCalibrationBytes ==
              kDrxFileBytes);

// Where a receiver calibration transfer shows its progress: the dialog's label and progress bar.
class RxTransferView {
public:
    virtual ~RxTransferView() = default;
    virtual void SetLabel(const std::string& text) = 0;
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgress(int position) = 0;
    // True once the operator has cancelled (the port is then closed under the transfer).
    virtual bool CancelRequested() const { return false; }
};

// How a transfer ended. Only Done means every byte came (download) or was echoed (upload).
enum class RxTransferResult { Done, Failed, Cancelled };

// Limits of the upload's block handshake, so a receiver that stops answering (or
// chatters without ever sending the ready word) ends the upload with that block's message.
constexpr int kBlockReadyTimeoutMs = 60000;
constexpr int kBlockEchoTimeoutMs = 60000;
// Per byte of the header and the downloaded blocks.
constexpr int kRxByteTimeoutMs = 20000;

// The receiver's calibration: four supplies and five tables, with the transfers to and from the
// receiver over LinkPort and the .drx file image (1,177 bytes).
class TDravikRx : public TCorvex {
public:
    explicit TDravikRx(Host& host = NullHost::Instance());

    void SaveToStream() override;
    void LoadFromStream() override;
    void Display(ReportBox& memo) override;

    // Both need LinkPort open; every failure ends in a message box of their own, a Cancel in
    // "Download cancelled" or "Upload cancelled" alone.
    RxTransferResult DownloadCalibration(RxTransferView& view);
    RxTransferResult UploadCalibration(RxTransferView& view);
    // One block of the upload with its handshake; true when the receiver echoed the checksum.
    bool SendBlock(const uint8_t* block, int length);

    // The byte-sum of a block, as unsigned bytes, modulo 2^32.
    static uint32_t BlockChecksum(const uint8_t* block, int length);
    // SystemType from the receiver's Code word (0 and 2: 2, 1: 3, others: unchanged).
    static uint8_t SystemTypeFromCode(uint32_t code, uint8_t current);

    float BatPlus = 0;
    float BatMinus = 0;
    float Plus5A = 0;
    float Minus5A = 0;
    std::array<TSensorCalibration, 4> Calibration{};  // HZ, HX, HY, a fourth slot shown nowhere
    TSensorCalibration CalibrationVI{};
    std::array<std::array<float, 17>, 3> GainCalibration{};  // HZ, HX, HY
    std::array<TCableCalibration, 10> CableCalibration{};
    std::array<float, 12> InclinoCalibration{};  // slope 1, offset 1, slope 2, offset 2, 8 spare

    // The five blocks as bytes, in link order, and back.
    enum Block { kBlockVI, kBlockCalibration, kBlockGain, kBlockCable, kBlockInclino, kBlockCount };
    static int BlockBytes(int block);
    static const char* BlockName(int block);
    void PutBlock(int block, uint8_t* out) const;
    void TakeBlock(int block, const uint8_t* in, int length);

private:
    RxTransferResult RunTransfer(RxTransferView& view, bool download);
    bool Download(TPortVirt& port, RxTransferView& view);
    bool Upload(TPortVirt& port, RxTransferView& view);
    // The wake-up, its label (attempt and time left while it runs) and the progress range.
    void WakeUp(TPortVirt& port, RxTransferView& view);
    bool ReadHeader(TPortVirt& port, RxTransferView& view, const std::function<void(int, const uint8_t*)>& take);
    void TakeHeaderWord(int index, const uint8_t* word);
    void Fail(const std::string& text);
    std::array<uint8_t, kDrxFileBytes> Image() const;
    void FromImage(const uint8_t* image);
    // One u32 word within timeoutMs, letting window messages run; false on time-out. Throws on a
    // closed port.
    bool ReadWordWithin(TPortVirt& port, uint32_t& word, int timeoutMs);
};

}  // namespace calib
