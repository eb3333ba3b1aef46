#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "link/OpenFailure.h"

// The FTDI adapter as TPortUSB drives it: one call per library function, each returning 0 on
// success. A concrete backend lives in platform/ (over libftdi1); tests plug in a fake one.
class Ftdi {
public:
    enum : int { kOk = 0, kError = 1 };
    enum : int { kPurgeRx = 1, kPurgeTx = 2 };
    enum : int { kFlowNone = 0, kFlowRtsCts = 0x100, kFlowDtrDsr = 0x200, kFlowXonXoff = 0x400 };
    enum : int { kModemDsr = 0x20 };

    virtual ~Ftdi() = default;
    // The number of devices present.
    virtual int ListDevices(int& count) = 0;
    // Opens device `index` (the port always uses the first, 0).
    virtual int Open(int index) = 0;
    virtual int Close() = 0;
    // Reads up to count bytes, waiting at most the read time-out last set.
    virtual int Read(uint8_t* buffer, int count, int& read) = 0;
    virtual int Write(const uint8_t* buffer, int count, int& written) = 0;
    virtual int SetBaudRate(int baud) = 0;
    // wordLength 7 or 8; stopBits 0 one, 2 two; parity 0 none, 1 odd, 2 even, 3 mark, 4 space.
    virtual int SetDataCharacteristics(int wordLength, int stopBits, int parity) = 0;
    virtual int SetFlowControl(int mode, uint8_t xon, uint8_t xoff) = 0;
    virtual int SetDtr() = 0;
    virtual int ClrDtr() = 0;
    virtual int SetRts() = 0;
    virtual int ClrRts() = 0;
    virtual int GetModemStatus(int& status) = 0;
    virtual int Purge(int mask) = 0;
    virtual int SetTimeouts(int readMs, int writeMs) = 0;
    virtual int GetQueueStatus(int& rxCount) = 0;
    virtual int GetStatus(int& rxCount, int& txCount, int& events) = 0;
    virtual int SetLatencyTimer(int ms) = 0;
    // Why the last Open failed (no adapter found, in use, permission denied, ...).
    virtual OpenFailureInfo LastOpenFailure() const { return {OpenFailure::Other, {}, true, {}}; }
};

// Where new USB ports and GetUsbDeviceCount get their backend. Until the program installs one
// (platform/FtdiLib.h), there is no device.
using FtdiFactory = std::function<std::unique_ptr<Ftdi>()>;
void SetFtdiFactory(FtdiFactory factory);
std::unique_ptr<Ftdi> MakeFtdi();
