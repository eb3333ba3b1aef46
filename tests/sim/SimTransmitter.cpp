#include "sim/SimTransmitter.h"

#include <cstring>

namespace {

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Written here from the rule, independently of the program's own.
uint32_t Sum16(const uint8_t* p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i + 1 < n; i += 2) s += static_cast<uint32_t>(p[i] | (p[i + 1] << 8));
    return ~s;
}

}  // namespace

SimTransmitter::SimTransmitter() { SealEeprom(); }

void SimTransmitter::SealEeprom() {
    const uint32_t c = Sum16(Eeprom.data(), 436);
    for (int i = 0; i < 4; ++i) Eeprom[436 + static_cast<size_t>(i)] = static_cast<uint8_t>(c >> (8 * i));
}

std::vector<uint8_t> SimTransmitter::IdentBlock() const {
    std::vector<uint8_t> v;
    PutU32(v, SerialNumber);
    PutU32(v, HardVersion);
    PutU32(v, SoftVersion);
    PutU32(v, static_cast<uint32_t>(LoopNumber));
    PutU32(v, 0);
    return v;
}

std::vector<uint8_t> SimTransmitter::SupplyBlock() const {
    std::vector<uint8_t> v;
    for (float f : Supply) {
        uint32_t x;
        std::memcpy(&x, &f, 4);
        PutU32(v, x);
    }
    return v;
}

void SimTransmitter::Emit(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    if (!Stray.empty()) {
        out.insert(out.end(), Stray.begin(), Stray.end());
        BytesSent += static_cast<int64_t>(Stray.size());
        Stray.clear();
    }
    for (uint8_t b : bytes) {
        if (DisconnectAfter >= 0 && BytesSent >= DisconnectAfter) return;
        out.push_back(b);
        ++BytesSent;
    }
}

void SimTransmitter::Feed(uint8_t b, std::vector<uint8_t>& out) {
    Received.push_back(b);
    if (Silent) return;
    if (!Script.empty() && Script.front().expect > 0) {
        got_.push_back(b);
        if (static_cast<int>(got_.size()) < Script.front().expect) return;
        // This step is complete; answer it and every following step that waits for nothing.
        bool first = true;
        while (!Script.empty() && (first || Script.front().expect == 0)) {
            Step s = std::move(Script.front());
            Script.pop_front();
            std::vector<uint8_t> reply = s.reply;
            if (s.handler) s.handler(got_, reply);
            got_.clear();
            Emit(reply, out);
            first = false;
        }
        return;
    }
    Command(b, out);
}

void SimTransmitter::Command(uint8_t b, std::vector<uint8_t>& out) {
    Commands.push_back(b);
    if (b == 85 && SleepyWakeUps > 0) {
        --SleepyWakeUps;
        return;
    }
    // The change of frequency during multi emission is the one command that is not echoed.
    if (b == 10) return;
    const auto wrong = WrongEcho.find(b);
    const uint8_t echo = wrong != WrongEcho.end() ? wrong->second : b;
    std::vector<uint8_t> reply{echo};
    switch (b) {
    case 7: {
        const auto id = IdentBlock();
        reply.insert(reply.end(), id.begin(), id.end());
        break;
    }
    case 11: {
        const auto s = SupplyBlock();
        reply.insert(reply.end(), s.begin(), s.end());
        break;
    }
    case 8: {
        ++ImageReads;
        std::array<uint8_t, 440> image = Eeprom;
        if (NoisyImageReads > 0) {
            --NoisyImageReads;
            image[static_cast<size_t>(noise_++ % 436)] ^= 0x5A;
        }
        reply.insert(reply.end(), image.begin(), image.end());
        uint32_t c = Sum16(Eeprom.data(), 440);
        if (BadChecksumReads > 0) {
            --BadChecksumReads;
            c += 1;
        }
        PutU32(reply, c);
        reply.insert(reply.end(), Trailer.begin(), Trailer.end());
        break;
    }
    case 9:
        // The image, the checksum of what arrived, then the go-ahead and the write result.
        Script.push_front({1, {}, [this](const std::vector<uint8_t>& got, std::vector<uint8_t>& o) {
                               if (got[0] != 1) return;
                               if (WriteResult == 1) std::copy(Uploaded.begin(), Uploaded.end(), Eeprom.begin());
                               o.push_back(WriteResult);
                           }});
        Script.push_front({440, {}, [this](const std::vector<uint8_t>& got, std::vector<uint8_t>& o) {
                               Uploaded = got;
                               PutU32(o, Sum16(got.data(), 440) + (BadUploadChecksum ? 1 : 0));
                           }});
        break;
    case 0:
        Script.push_front({2, {}, [this](const std::vector<uint8_t>& got, std::vector<uint8_t>& o) {
                               if (WriteResult == 1) {
                                   SerialNumber = static_cast<uint32_t>(got[0] | (got[1] << 8));
                                   Eeprom[4] = got[0];
                                   Eeprom[5] = got[1];
                                   Eeprom[8] |= 1;
                                   SealEeprom();
                               }
                               o.push_back(WriteResult);
                           }});
        break;
    default: break;
    }
    Emit(reply, out);
    if (const auto d = Dialogues.find(b); d != Dialogues.end()) {
        Script.insert(Script.begin(), d->second.begin(), d->second.end());
        Dialogues.erase(d);
    }
    while (!Script.empty() && Script.front().expect == 0) {
        Step s = std::move(Script.front());
        Script.pop_front();
        std::vector<uint8_t> r = s.reply;
        if (s.handler) s.handler({}, r);
        Emit(r, out);
    }
}
