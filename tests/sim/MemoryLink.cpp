#include "sim/MemoryLink.h"

#include "sim/SimReceiver.h"

MemoryLink::MemoryLink(VirtualClock& c, SimReceiver& sim)
    : clock(c), responder([&sim](uint8_t b, std::vector<uint8_t>& out) { sim.Feed(b, out); }) {
    sim.CurrentRate = [this] { return Rate; };
}

void MemoryLink::Write(uint8_t b) {
    Written.push_back(b);
    WrittenAt.push_back(clock.TickMs());
    std::vector<uint8_t> out;
    if (responder) responder(b, out);
    if (TrickleMs > 0 && Trickles && Trickles(b)) {
        const int64_t after = scheduled.empty() ? clock.TickMs() : std::max(clock.TickMs(), scheduled.back().first);
        ArriveAt(after + TrickleMs, out, TrickleMs);
        return;
    }
    rx.insert(rx.end(), out.begin(), out.end());
}

void MemoryLink::ArriveAt(int64_t at, const std::vector<uint8_t>& bytes, int gapMs) {
    for (uint8_t b : bytes) {
        scheduled.emplace_back(at, b);
        at += gapMs;
    }
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
}

void MemoryLink::Deliver() {
    while (!scheduled.empty() && scheduled.front().first <= clock.TickMs()) {
        rx.push_back(scheduled.front().second);
        scheduled.pop_front();
    }
}

int MemoryLink::Read(uint8_t* buf, int n, int timeoutMs) {
    const int64_t deadline = clock.TickMs() + std::max(timeoutMs, 0);
    int got = 0;
    for (;;) {
        Deliver();
        while (got < n && !rx.empty()) {
            buf[got++] = rx.front();
            rx.pop_front();
        }
        for (; got < n && ChatterBytes > 0; --ChatterBytes) {
            buf[got++] = Chatter;
            clock.Advance(1);
        }
        if (got == n) return got;
        if (!scheduled.empty() && scheduled.front().first <= deadline) {
            clock.Advance(std::max<int64_t>(0, scheduled.front().first - clock.TickMs()));
            continue;
        }
        clock.Advance(std::max<int64_t>(0, deadline - clock.TickMs()));
        return got;
    }
}

int MemorySerialControl::Open() {
    ++Opens;
    if (OpenFails) return -1;
    open_ = true;
    link_.Rate = props[BaudRate];
    return 7;
}

int MemorySerialControl::ReadByte() {
    if (!open_ || link_.Pending() == 0) return -1;
    uint8_t b;
    link_.Read(&b, 1, 0);
    return b;
}

int MemorySerialControl::ReadByteTimed(int timeoutMs) {
    if (!open_) return -1;
    ++TimedReads;
    if (Unplugged) return -1;
    uint8_t b;
    return link_.Read(&b, 1, timeoutMs) == 1 ? b : -1;
}

int MemorySerialControl::ReadByteBufferTimed(uint8_t* buffer, int count, int timeoutMs) {
    if (!open_) return 0;
    ++TimedReads;
    if (Unplugged) return 0;
    return link_.Read(buffer, count, timeoutMs);
}

int MemorySerialControl::WriteByte(int b) {
    ++WriteTries;
    if (!open_ || RefuseWrites) return -1;
    link_.Write(static_cast<uint8_t>(b));
    return 0;
}

int MemorySerialControl::WriteByteBuffer(const uint8_t* buffer, int count) {
    for (int i = 0; i < count; ++i)
        if (WriteByte(buffer[i]) < 0) return i;
    return count;
}

int MemorySerialControl::GetProperty(int index) {
    switch (index) {
    case RxCount: return open_ ? link_.Pending() : 0;
    case TxCount: ++TxQueries; return TxStuck ? 1 : 0;
    case BreakError:
    case FramingError:
    case OverrunError:
    case ParityError: return index == LineErrorKind ? LineErrors : 0;
    default: return index >= 0 && index < kPropertyCount ? props[index] : 0;
    }
}

void MemorySerialControl::SetProperty(int index, int value) {
    Sets.emplace_back(index, value);
    if (index < 0 || index >= kPropertyCount) return;
    props[index] = value;
    if (index == BaudRate && open_) link_.Rate = value;
}
