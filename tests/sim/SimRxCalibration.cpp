#include "sim/SimRxCalibration.h"

#include <cstring>
#include <random>

namespace {
uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

SimRxCalibration::SimRxCalibration() {
    for (int i = 0; i < 5; ++i) Blocks[static_cast<size_t>(i)].assign(static_cast<size_t>(kBlockSizes[i]), 0);
}

void SimRxCalibration::FillTables(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    for (auto& block : Blocks) {
        for (size_t at = 0; at + 4 <= block.size(); at += 4) {
            const float v = 1.0f + jitter(rng);
            std::memcpy(&block[at], &v, 4);
        }
    }
}

void SimRxCalibration::Send(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (DisconnectAfter >= 0 && BytesSent >= DisconnectAfter) return;
        out.push_back(b[i]);
        ++BytesSent;
    }
}

void SimRxCalibration::SendWord(std::vector<uint8_t>& out, uint32_t w) {
    const uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
    Send(out, b, 4);
}

void SimRxCalibration::SendReady(std::vector<uint8_t>& out) {
    if (block_ >= 5) {
        phase_ = Phase::Done;
        return;
    }
    if (block_ == SilentBeforeBlock) {
        phase_ = Phase::Done;
        return;
    }
    if (auto it = StrayWordsBeforeReady.find(block_); it != StrayWordsBeforeReady.end())
        for (int i = 0; i < it->second; ++i) SendWord(out, ReadyWord + 0x100 + static_cast<uint32_t>(i));
    SendWord(out, ReadyWord);
    pending_.clear();
    phase_ = Phase::Checksum;
}

void SimRxCalibration::Feed(uint8_t b, std::vector<uint8_t>& out) {
    Received.push_back(b);
    if (phase_ != Phase::Wake) AfterHeader.push_back(b);
    if (phase_ == Phase::Wake && b == '@') WakeUpRates.push_back(CurrentRate ? CurrentRate() : 0);
    if (Silent) return;
    switch (phase_) {
    case Phase::Wake: {
        if (b != '@') return;
        std::vector<uint8_t> reply = {'@'};
        for (const std::string& line : {SpeedLine, SystemLine}) {
            reply.insert(reply.end(), line.begin(), line.end());
            reply.push_back('\r');
            reply.push_back('\n');
        }
        Send(out, reply.data(), reply.size());
        for (uint32_t w : {Version, Code, SerialNumber}) SendWord(out, w);
        for (float f : {BatPlus, BatMinus, Plus5A, Minus5A}) {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            SendWord(out, w);
        }
        if (Mode == Menu::Download) {
            for (const auto& block : Blocks) Send(out, block.data(), block.size());
            phase_ = Phase::Done;
        } else {
            pending_.clear();
            phase_ = Phase::Go;
        }
        return;
    }
    case Phase::Go:
        pending_.push_back(b);
        if (pending_.size() < 4) return;
        GoWord = GetLe32(pending_.data());
        block_ = 0;
        if (GoWord != Version) {
            phase_ = Phase::Done;
            return;
        }
        SendReady(out);
        return;
    case Phase::Checksum:
        pending_.push_back(b);
        if (pending_.size() < 4) return;
        Checksums.push_back(GetLe32(pending_.data()));
        pending_.clear();
        // clang-format off
            phase_ = Phase::Block;
        // clang-format on
        return;
    case Phase::Block: {
        pending_.push_back(b);
        const auto size = static_cast<size_t>(kBlockSizes[block_]);
        if (pending_.size() < size) return;
        Uploaded.push_back(pending_);
        uint32_t sum = 0;
        for (uint8_t x : pending_) sum += x;
        if (sum == Checksums.back()) Blocks[static_cast<size_t>(block_)] = pending_;
        if (block_ == SilentEchoBlock) {
            phase_ = Phase::Done;
            return;
        }
        if (auto it = EchoDelta.find(block_); it != EchoDelta.end()) sum += it->second;
        SendWord(out, sum);
        ++block_;
        SendReady(out);
        return;
    }
    // clang-format off
        case Phase::Done: return;
        // clang-format on
    }
}
