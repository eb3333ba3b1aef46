#pragma once
// What the fuzz targets share: a host on a virtual clock that answers every prompt, a reader of
// the fuzz input, and an instrument whose answers the input scripts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Host.h"
#include "sim/MemoryLink.h"

namespace fuzz {

// Takes bytes off the front of the fuzz input; past its end every take gives zeros.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() {
        const uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | Byte() << 8);
    }
    float Float() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Up to n bytes, fewer at the end of the input.
    std::vector<uint8_t> Bytes(size_t n) {
        n = std::min(n, Left());
        std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }
    const uint8_t* Here() const { return data_ + at_; }
    size_t Left() const { return size_ - at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A host without a user: every question gets its "go on" answer, every text prompt is cancelled,
// and time is virtual, so no wait of the program ever sleeps.
class FuzzHost : public NullHost {
public:
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override {
        ++Messages;
        LastMessage = text;
        return NullHost::MessageBox(text, caption, buttons, icon);
    }
    void ProcessMessages() override {
        if (OnPump) OnPump();
    }
    Clock& GetClock() override { return clock; }
    // Ready for the next input.
    void Reset() {
        clock = VirtualClock();
        Messages = 0;
        LastMessage.clear();
        OnPump = nullptr;
    }

    VirtualClock clock;
    int Messages = 0;
    std::string LastMessage;
    // Runs where the window would let its messages run: where the operator presses Cancel.
    std::function<void()> OnPump;
};

// The instrument's side of a conversation, scripted by the fuzz input: the program's every byte
// is answered by the next reply of the script, which is a two-byte little-endian length and that
// many bytes (fewer at the end of the input). Once the script is used up the instrument is silent.
// Answering byte by byte, never ahead, is what lets a conversation past the drains of the wake-up.
class WireScript {
public:
    WireScript(const uint8_t* data, size_t size) : input_(data, size) {}
    void Answer(uint8_t, std::vector<uint8_t>& out) {
        if (input_.Left() == 0) return;
        const std::vector<uint8_t> reply = input_.Bytes(input_.U16());
        out.insert(out.end(), reply.begin(), reply.end());
    }
    MemoryLink::Responder Far() {
        return [this](uint8_t b, std::vector<uint8_t>& out) { Answer(b, out); };
    }

private:
    InputReader input_;
};

// The operator who gives up on a silent instrument: when the program has waited through
// kPatience message pumps with nothing to read and without sending a byte (the only thing an
// instrument answers), Cancel is pressed. Without it, an input that stops answering would end in
// the program's longest wait, polled to its end in steps of a few milliseconds.
class Operator {
public:
    static constexpr int kPatience = 2000;
    Operator(const MemoryLink& link, std::function<void()> cancel) : link_(link), cancel_(std::move(cancel)) {}
    void Pump() {
        if (!link_.rx.empty() || link_.Written.size() != written_) {
            written_ = link_.Written.size();
            idle_ = 0;
        } else if (++idle_ == kPatience) {
            cancel_();
        }
    }

private:
    const MemoryLink& link_;
    std::function<void()> cancel_;
    size_t written_ = 0;
    int idle_ = 0;
};

// Writes the script a responder produced, in WireScript's layout: the seed writer's half.
class WireRecorder {
public:
    explicit WireRecorder(MemoryLink::Responder inner) : inner_(std::move(inner)) {}
    MemoryLink::Responder Far() {
        return [this](uint8_t b, std::vector<uint8_t>& out) {
            const size_t before = out.size();
            inner_(b, out);
            const size_t n = out.size() - before;
            Script.push_back(static_cast<uint8_t>(n));
            Script.push_back(static_cast<uint8_t>(n >> 8));
            Script.insert(Script.end(), out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
        };
    }
    std::vector<uint8_t> Script;

private:
    MemoryLink::Responder inner_;
};

}  // namespace fuzz
