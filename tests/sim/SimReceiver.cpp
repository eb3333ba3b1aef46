#include "sim/SimReceiver.h"

#include <cstring>
#include <random>

namespace {
void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutF32(uint8_t* p, float f) { std::memcpy(p, &f, 4); }
}  // namespace

std::vector<SimRecord> SimReceiver::MakeRecords(int n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    static const uint16_t freqs[10] = {110, 220, 440, 880, 1760, 3520, 7040, 14080, 28160, 56320};
    std::vector<SimRecord> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SimRecord& r = out[static_cast<size_t>(i)];
        r.Number = i;
        // Names up to the full 12 bytes without NUL now and then.
        const std::string name = (i % 7 == 3) ? "LINE12CHARSX" : "L" + std::to_string(100 + i / 50);
        std::memcpy(r.Name, name.data(), std::min<size_t>(name.size(), 12));
        r.Time = 1'100'000'000 + i * 37;
        for (auto& b : r.Data) b = static_cast<uint8_t>(byte(rng));
        // Record byte k is reading byte k + 36: flags at 28, frequency at 78, Rho at 328.
        r.Data[28] = static_cast<uint8_t>((i % 5 == 0) ? 0x04 : 0x00);
        r.Data[78] = static_cast<uint8_t>(freqs[i % 10] & 0xFF);
        r.Data[79] = static_cast<uint8_t>(freqs[i % 10] >> 8);
        PutF32(&r.Data[328], 100.0f + static_cast<float>(i));
    }
    return out;
}

void SimReceiver::SetErased(SimRecord& r) {
    std::memset(r.Name, 0xFF, 11);
    r.Name[11] = 0;
}

std::vector<uint8_t> SimReceiver::Frame(const SimRecord& r, int checksumDelta) {
    std::vector<uint8_t> f;
    f.reserve(384);
    PutLe32(f, static_cast<uint32_t>(r.Number));
    f.insert(f.end(), r.Name, r.Name + 12);
    PutLe32(f, static_cast<uint32_t>(r.Time));
    f.insert(f.end(), r.Data.begin(), r.Data.end());
    uint32_t sum = 0;
    for (uint8_t b : r.Data) sum += b;
    PutLe32(f, sum + static_cast<uint32_t>(checksumDelta));
    return f;
}

void SimReceiver::Send(std::vector<uint8_t>& out, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (DisconnectAfter >= 0 && BytesSent >= DisconnectAfter) return;
        out.push_back(p[i]);
        ++BytesSent;
    }
}

void SimReceiver::Select() {
    const std::string filter(Request.begin() + 8, Request.end());
    std::string name = filter;
    if (const size_t nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
    selection_.clear();
    for (size_t i = 0; i < Records.size(); ++i) {
        const SimRecord& r = Records[i];
        if (r.Number < first_ || (!IgnoreLast && r.Number > last_)) continue;
        if (!name.empty() && std::string(r.Name, strnlen(r.Name, 12)) != name) continue;
        selection_.push_back(i);
    }
    cursor_ = 0;
}

void SimReceiver::SendFrame(std::vector<uint8_t>& out) {
    if (cursor_ >= selection_.size()) {
        const uint8_t end[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        Send(out, end, 4);
        phase_ = Phase::AfterEnd;
        return;
    }
    const SimRecord& r = Records[selection_[cursor_]];
    int delta = 0;
    if (auto it = CorruptChecksum.find(r.Number); it != CorruptChecksum.end() && it->second > 0) {
        --it->second;
        delta = 1;
    }
    auto frame = Frame(r, delta);
    if (auto it = ShortFrame.find(r.Number); it != ShortFrame.end() && it->second > 0) {
        --it->second;
        frame.resize(100);
    }
    ++FramesSent;
    Send(out, frame.data(), frame.size());
}

void SimReceiver::Feed(uint8_t b, std::vector<uint8_t>& out) {
    Received.push_back(b);
    // Back at its menu after a download, the receiver wakes up again for the next one.
    if ((phase_ == Phase::AfterEnd || phase_ == Phase::Done) && b == '@') {
        phase_ = Phase::Wake;
        Request.clear();
    }
    if (phase_ == Phase::Wake && b == '@') WakeUpRates.push_back(CurrentRate ? CurrentRate() : 0);
    if (Silent) return;
    switch (phase_) {
    case Phase::Wake: {
        if (b != '@') return;
        if (AnswerRate != 0 && WakeUpRates.back() != AnswerRate) {
            const uint8_t garbled = 0xF0;
            Send(out, &garbled, 1);
            return;
        }
        std::vector<uint8_t> reply = {'@'};
        for (const std::string& line : {SpeedLine, SystemLine}) {
            reply.insert(reply.end(), line.begin(), line.end());
            reply.push_back('\r');
            reply.push_back('\n');
        }
        PutLe32(reply, static_cast<uint32_t>(Version));
        PutLe32(reply, static_cast<uint32_t>(Code));
        PutLe32(reply, static_cast<uint32_t>(RecordSize));
        Send(out, reply.data(), reply.size());
        phase_ = Phase::Request;
        return;
    }
    case Phase::Request:
        Request.push_back(b);
        if (Request.size() > 8 && (b == 0 || Request.size() == 19)) {
            first_ = static_cast<int32_t>(GetLe32(Request.data()));
            last_ = static_cast<int32_t>(GetLe32(Request.data() + 4));
            Select();
            phase_ = Phase::Frames;
        }
        return;
    case Phase::Frames:
        Handshakes.push_back(b);
        if (b == 0x55)
            ++cursor_;
        else if (b != 0x0F)
            return;
        SendFrame(out);
        return;
    case Phase::AfterEnd: {
        if (b != 85) return;
        EraseReceived = true;
        const int n = EraseReplies >= 0 ? EraseReplies : last_ - first_;
        const std::vector<uint8_t> replies(static_cast<size_t>(std::max(n, 0)), 0x2A);
        Send(out, replies.data(), replies.size());
        phase_ = Phase::Done;
        return;
    }
        // clang-format off
        case Phase::Done: return;
        // clang-format on
    }
}
