#pragma once
#include <string>
#include <vector>

#include "link/Ftdi.h"
#include "sim/MemoryLink.h"

// An FTDI backend over a MemoryLink: device count, open failure, a log of every call with its
// time, and a count of device calls made while no device was open.
class FakeFtdi : public Ftdi {
public:
    explicit FakeFtdi(MemoryLink& link) : link_(link) {}
    int ListDevices(int& count) override;
    int Open(int index) override;
    int Close() override;
    int Read(uint8_t* buffer, int count, int& read) override;
    int Write(const uint8_t* buffer, int count, int& written) override;
    int SetBaudRate(int baud) override;
    int SetDataCharacteristics(int wordLength, int stopBits, int parity) override;
    int SetFlowControl(int mode, uint8_t xon, uint8_t xoff) override;
    int SetDtr() override { return Call("SetDtr"); }
    int ClrDtr() override { return Call("ClrDtr"); }
    int SetRts() override { return Call("SetRts"); }
    int ClrRts() override { return Call("ClrRts"); }
    int GetModemStatus(int& status) override;
    int Purge(int mask) override;
    int SetTimeouts(int readMs, int writeMs) override;
    int GetQueueStatus(int& rxCount) override;
    int GetStatus(int& rxCount, int& txCount, int& events) override;
    int SetLatencyTimer(int ms) override;

    int Devices = 1;
    bool OpenFails = false;
    // What an Open that fails with a device present reports (no device: no adapter found).
    OpenFailure OpenFailsWith = OpenFailure::InUse;
    OpenFailureInfo LastOpenFailure() const override;
    int ModemStatus = 0x20;
    std::vector<std::string> Calls;
    std::vector<int64_t> CallAt;  // the virtual clock at each call
    int CallsWhileClosed = 0;
    bool IsOpen = false;
    int ReadTimeoutMs = 500;
    // The adapter went away: reads fail at once, with no time passing.
    bool Unplugged = false;
    int Reads = 0;

private:
    int Call(const std::string& name);
    void Log(const std::string& name);
    MemoryLink& link_;
};
