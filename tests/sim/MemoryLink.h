#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "link/SerialControl.h"
#include "sim/ScriptedHost.h"

class SimReceiver;

// A wire between the program and a simulated instrument with a virtual clock: a byte written is
// answered at once; a read that finds nothing moves the clock by its time-out, so every time-out
// path runs instantly.
class MemoryLink {
public:
    using Responder = std::function<void(uint8_t, std::vector<uint8_t>&)>;
    MemoryLink(VirtualClock& clock, Responder responder) : clock(clock), responder(std::move(responder)) {}
    MemoryLink(VirtualClock& clock, SimReceiver& sim);

    void Write(uint8_t b);
    // Up to n bytes; when fewer are there, the clock moves to the arrival of the next byte due
    // within the time-out, or by the whole time-out.
    int Read(uint8_t* buf, int n, int timeoutMs);
    int Pending() {
        Deliver();
        return static_cast<int>(rx.size() + static_cast<size_t>(std::min<int64_t>(ChatterBytes, 1 << 20)));
    }
    // Bytes that arrive at a later time of the virtual clock, one every gapMs from `at` on.
    void ArriveAt(int64_t at, const std::vector<uint8_t>& bytes, int gapMs = 0);

    VirtualClock& clock;
    Responder responder;
    std::deque<uint8_t> rx;
    std::deque<std::pair<int64_t, uint8_t>> scheduled;  // in time order
    int Rate = 0;
    std::vector<uint8_t> Written;
    std::vector<int64_t> WrittenAt;  // the clock at each written byte
    // Which answers of the responder trickle in, one byte every TrickleMs (0: all at once).
    std::function<bool(uint8_t written)> Trickles;
    int TrickleMs = 0;
    // A chattering instrument: once rx is empty, this many more `Chatter` bytes arrive, one a
    // millisecond.
    uint8_t Chatter = 'z';
    int64_t ChatterBytes = 0;

private:
    void Deliver();
};

// The serial-port control over a MemoryLink.
class MemorySerialControl : public SerialControl {
public:
    explicit MemorySerialControl(MemoryLink& link) : link_(link) {}
    int Open() override;
    void Close() override {
        ++Closes;
        open_ = false;
    }
    int ReadByte() override;
    int ReadByteTimed(int timeoutMs) override;
    int ReadByteBufferTimed(uint8_t* buffer, int count, int timeoutMs) override;
    int WriteByte(int b) override;
    int WriteByteBuffer(const uint8_t* buffer, int count) override;
    void ClearLineStatus() override {
        ++LineStatusClears;
        LineErrors = 0;
    }
    void ClearTxBuffer() override {}
    int GetProperty(int index) override;
    void SetProperty(int index, int value) override;

    bool OpenFails = false;
    // What a failed Open reports.
    OpenFailureInfo Failure{OpenFailure::NoDevice, "/dev/ttyMEM", false, "No such file or directory"};
    OpenFailureInfo LastOpenFailure() const override { return OpenFails ? Failure : OpenFailureInfo{}; }
    int Opens = 0, Closes = 0, LineStatusClears = 0;
    // Set: the indicator LineErrorKind (framing, break, overrun or parity) reports a line error
    // until cleared.
    int LineErrors = 0;
    int LineErrorKind = FramingError;
    // A device that went away: timed reads fail at once, with no time passing.
    bool Unplugged = false;
    // Writes never taken, or a byte that never leaves the transmit queue.
    bool RefuseWrites = false;
    bool TxStuck = false;
    int TimedReads = 0;
    // Write tries and transmit-queue queries: how hard a wait polls.
    int WriteTries = 0, TxQueries = 0;
    int props[kPropertyCount] = {};
    // Every SetProperty as (index, value), in order.
    std::vector<std::pair<int, int>> Sets;

private:
    MemoryLink& link_;
    bool open_ = false;
};
