#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/SimPty.h"

// The transmitter side of the calibration link, driven byte by byte: every byte the program sends
// is fed in and the transmitter's answer comes out. Command bytes are echoed; the identification,
// supply and EEPROM blocks are answered from the fields below; longer dialogues (the calibration
// procedures, the emission tests) are scripted as steps.
class SimTransmitter {
public:
    SimTransmitter();

    // One step of a dialogue: consume `expect` bytes of the program, then answer `reply` (or what
    // `handler` makes of the bytes received).
    struct Step {
        int expect = 0;
        std::vector<uint8_t> reply;
        std::function<void(const std::vector<uint8_t>& got, std::vector<uint8_t>& out)> handler;
    };

    void Feed(uint8_t b, std::vector<uint8_t>& out);

    // A dialogue that starts after the echo of the next `command`: steps that wait for nothing are
    // answered at once; while steps remain, the program's bytes go to them.
    using Dialogue = std::deque<Step>;
    std::map<uint8_t, Dialogue> Dialogues;
    static Step Expect(int n, std::vector<uint8_t> reply = {}) { return {n, std::move(reply), nullptr}; }
    static Step Say(std::vector<uint8_t> reply) { return {0, std::move(reply), nullptr}; }
    std::deque<Step> Script;

    // -- what the transmitter holds
    std::array<uint8_t, 440> Eeprom{};
    uint32_t SerialNumber = 1234, HardVersion = 3, SoftVersion = 17;
    int32_t LoopNumber = 0;
    float Supply[5] = {12.5f, 18.2f, 24.1f, 6.4f, -6.4f};
    std::array<uint8_t, 4> Trailer{{0xDE, 0xAD, 0xBE, 0xEF}};
    // The answer to an EEPROM write (serial number, image upload): 1 written, 0 not.
    uint8_t WriteResult = 1;

    // Sets the stored checksum so the image is sound.
    void SealEeprom();
    std::vector<uint8_t> IdentBlock() const;
    std::vector<uint8_t> SupplyBlock() const;

    // -- fault knobs
    bool Silent = false;
    // command -> the byte echoed instead
    std::map<uint8_t, uint8_t> WrongEcho;
    // The first n bytes 85 of a wake-up go unanswered (a unit still starting).
    int SleepyWakeUps = 0;
    // The next n image reads go out with a wrong link checksum.
    int BadChecksumReads = 0;
    // The next n image reads go out with a byte of the image changed (a different byte each time).
    int NoisyImageReads = 0;
    // The checksum answered to an upload is off by one.
    bool BadUploadChecksum = false;
    // Bytes sent once, before the next answer.
    std::vector<uint8_t> Stray;
    // Stop answering for good after this many bytes sent (-1: never).
    int64_t DisconnectAfter = -1;

    // -- transcript
    std::vector<uint8_t> Received;
    std::vector<uint8_t> Commands;  // command bytes taken in command mode
    std::vector<uint8_t> Uploaded;  // the last image sent by the program
    int ImageReads = 0;
    int64_t BytesSent = 0;

private:
    void Command(uint8_t b, std::vector<uint8_t>& out);
    void Emit(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out);
    std::vector<uint8_t> got_;
    int noise_ = 0;
};

// Runs a SimTransmitter in a thread on a pty master.
using SimTxPty = SimPtyOf<SimTransmitter>;
