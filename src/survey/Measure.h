#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "survey records are stored as they lie in memory: a little-endian host is required");

// One magnetic (or the current) channel of a reading: 44 bytes.
struct TChannel {
    float Frequency;  // measured frequency, Hz
    float Amp;        // amplitude, mV; for Current the moment, mA.m2
    float Mod;        // modulus, mGamma
    float Phase;      // mrad
    float Q;          // quality (noise), mGamma; for Current the current noise
    uint8_t Reserved20[4];
    int16_t Gain;
    int16_t Ovld;  // non-zero: the channel was overloaded
    float Ip;      // in-phase, mGamma
    float Op;      // out-of-phase, mGamma
    float Qip;
    float Qop;
};

// One reading at one frequency: the 400-byte record of the survey file, stored raw.
struct TMeasure {
    int32_t Status;  // 0 kept, 1 ignored
    char Name[24];   // line name, 8-bit, NUL-terminated when written by us
    uint8_t Reserved28[4];
    double Date;             // days since 1899-12-30
    uint8_t Reserved40[20];  // header block, from the instrument
    float Separation;        // Tx-Rx separation, m
    uint8_t ReadingFlags;    // bit 2: vertical loop
    uint8_t Reserved65[3];
    float XRx;
    float YRx;
    float ZRx;
    float Latitude;   // ddmm.mmmm, signed
    float Longitude;  // dddmm.mmmm, signed
    float TxPlusBat;
    float TxMinusBat;
    float TxPower;
    float RxPlusBat;
    float RxMinusBat;
    float Temperature;
    uint8_t NoiseElimination;  // bit 0
    uint8_t TxLevel;
    uint16_t Frequency;  // nominal frequency, Hz
    float Stack;
    int32_t NbHarmonic;
    float PowerLineFreq;
    TChannel Hz;
    TChannel Hx;
    TChannel Hy;
    TChannel Current;  // Current.Frequency is the reading's measured frequency
    float XRTilt;      // radians
    float YRTilt;
    float XTTilt;
    float YTTilt;
    uint8_t Reserved320[12];  // sounding block starts here
    float MidpointSign;       // only the sign is used
    uint8_t Reserved336[24];
    int32_t SoundingSize;
    float Rho;           // apparent resistivity, ohm.m
    float PrimaryField;  // mGamma
    float HzIp;
    float HxIp;
    float HyIp;
    float HzOp;
    float HxOp;
    float HyOp;
    uint8_t Reserved396[4];

    TMeasure() { std::memset(this, 0, sizeof *this); }

    bool LoopV() const { return (ReadingFlags & 0x04) != 0; }
    // The six percentages in their fixed order: HzIp HxIp HyIp HzOp HxOp HyOp.
    float& Percent(int k) { return (&HzIp)[k]; }
    float Percent(int k) const { return (&HzIp)[k]; }
    float& InPhase(int component) { return Percent(component); }
    float& OutOfPhase(int component) { return Percent(3 + component); }

    // Copies what a reading carries from one to another: Status, Name, Date and the four
    // blocks (header 40-111, measurement 112-319, sounding 320-363, result 364-395).
    void AssignFrom(const TMeasure& other);
};

constexpr size_t kMeasureSize = 400;
constexpr size_t kChannelSize = 44;

static_assert(sizeof(TChannel) == 44);
static_assert(offsetof(TChannel, Frequency) == 0 && offsetof(TChannel, Amp) == 4 && offsetof(TChannel, Mod) == 8);
static_assert(offsetof(TChannel, Phase) == 12 && offsetof(TChannel, Q) == 16 && offsetof(TChannel, Reserved20) == 20);
static_assert(offsetof(TChannel, Gain) == 24 && offsetof(TChannel, Ovld) == 26 && offsetof(TChannel, Ip) == 28);
static_assert(offsetof(TChannel, Op) == 32 && offsetof(TChannel, Qip) == 36 && offsetof(TChannel, Qop) == 40);

static_assert(sizeof(TMeasure) == 400);
static_assert(offsetof(TMeasure, Status) == 0 && offsetof(TMeasure, Name) == 4 && offsetof(TMeasure, Reserved28) == 28);
static_assert(offsetof(TMeasure, Date) == 32 && offsetof(TMeasure, Reserved40) == 40);
static_assert(offsetof(TMeasure, Separation) == 60 && offsetof(TMeasure, ReadingFlags) == 64);
static_assert(offsetof(TMeasure, Reserved65) == 65 && offsetof(TMeasure, XRx) == 68 && offsetof(TMeasure, YRx) == 72);
static_assert(offsetof(TMeasure, ZRx) == 76 && offsetof(TMeasure, Latitude) == 80 &&
              offsetof(TMeasure, Longitude) == 84);
static_assert(offsetof(TMeasure, TxPlusBat) == 88 && offsetof(TMeasure, TxMinusBat) == 92 &&
              offsetof(TMeasure, TxPower) == 96);
static_assert(offsetof(TMeasure, RxPlusBat) == 100 && offsetof(TMeasure, RxMinusBat) == 104);
static_assert(offsetof(TMeasure, Temperature) == 108 && offsetof(TMeasure, NoiseElimination) == 112);
static_assert(offsetof(TMeasure, TxLevel) == 113 && offsetof(TMeasure, Frequency) == 114 &&
              offsetof(TMeasure, Stack) == 116);
static_assert(offsetof(TMeasure, NbHarmonic) == 120 && offsetof(TMeasure, PowerLineFreq) == 124);
static_assert(offsetof(TMeasure, Hz) == 128 && offsetof(TMeasure, Hx) == 172 && offsetof(TMeasure, Hy) == 216);
static_assert(offsetof(TMeasure, Current) == 260 && offsetof(TMeasure, XRTilt) == 304 &&
              offsetof(TMeasure, YRTilt) == 308);
static_assert(offsetof(TMeasure, XTTilt) == 312 && offsetof(TMeasure, YTTilt) == 316 &&
              offsetof(TMeasure, Reserved320) == 320);
static_assert(offsetof(TMeasure, MidpointSign) == 332 && offsetof(TMeasure, Reserved336) == 336);
static_assert(offsetof(TMeasure, SoundingSize) == 360 && offsetof(TMeasure, Rho) == 364);
static_assert(offsetof(TMeasure, PrimaryField) == 368 && offsetof(TMeasure, HzIp) == 372 &&
              offsetof(TMeasure, HxIp) == 376);
static_assert(offsetof(TMeasure, HyIp) == 380 && offsetof(TMeasure, HzOp) == 384 && offsetof(TMeasure, HxOp) == 388);
static_assert(offsetof(TMeasure, HyOp) == 392 && offsetof(TMeasure, Reserved396) == 396);

// Block offsets, as the download and copies use them.
constexpr size_t kHeaderBlock = 40, kHeaderBlockEnd = 112;
constexpr size_t kMeasurementBlock = 112, kMeasurementBlockEnd = 320;
constexpr size_t kSoundingBlock = 320, kSoundingBlockEnd = 364;
constexpr size_t kResultBlock = 364, kResultBlockEnd = 396;

// Degrees from a signed ddmm.mmmm number, each step rounded to single precision so that positions
// match those in files already written: -4530.5 gives -45.508335.
float DegreesFromDdmm(float value);
