#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimPty.h"

// The receiver's calibration side, driven byte by byte: the wake-up with its two identification
// lines, the 28-byte header, then either the five tables (the "Download calib." menu) or the
// upload handshake (the "Upload calib." menu): the go word, and for each block a ready word, the
// checksum and block from the program, and the echo of the sum the receiver computed.
class SimRxCalibration {
public:
    enum class Menu { Download, Upload };
    static constexpr int kBlockSizes[5] = {84, 336, 204, 480, 48};

    SimRxCalibration();

    void Feed(uint8_t b, std::vector<uint8_t>& out);
    // Fills the five tables with a pattern of floats near their nominal values, seeded.
    void FillTables(uint32_t seed);

    // -- what the receiver holds and says
    Menu Mode = Menu::Download;
    std::string SpeedLine = "19200";
    std::string SystemLine = "DRAVIK 10 Receiver v3.2";
    uint32_t Version = 1, Code = 0, SerialNumber = 1234;
    float BatPlus = 6.5f, BatMinus = 6.4f, Plus5A = 5.01f, Minus5A = -4.99f;
    std::array<std::vector<uint8_t>, 5> Blocks;
    // The ready word before each block (the receiver's version).
    uint32_t ReadyWord = 1;

    // -- fault knobs
    bool Silent = false;
    // Stop sending for good after this many bytes (-1: never).
    int64_t DisconnectAfter = -1;
    // block index -> words of another value sent before its ready word
    std::map<int, int> StrayWordsBeforeReady;
    // block index -> added to the echoed sum
    std::map<int, uint32_t> EchoDelta;
    // block index -> no ready word at all (the receiver hangs before this block)
    int SilentBeforeBlock = -1;
    // block index -> no echo after this block
    int SilentEchoBlock = -1;

    // -- transcript
    std::vector<uint8_t> Received;               // every byte the program sent
    std::vector<int> WakeUpRates;                // the line rate at each wake-up byte
    std::vector<uint8_t> AfterHeader;            // what the program sent after the header went out
    uint32_t GoWord = 0xFFFFFFFF;                // the go word, when it came
    std::vector<uint32_t> Checksums;             // the checksum word of each block received
    std::vector<std::vector<uint8_t>> Uploaded;  // each block received, whatever its checksum
    int64_t BytesSent = 0;
    std::function<int()> CurrentRate;

private:
    enum class Phase { Wake, Go, Checksum, Block, Done };
    void Send(std::vector<uint8_t>& out, const void* p, size_t n);
    void SendWord(std::vector<uint8_t>& out, uint32_t w);
    void SendReady(std::vector<uint8_t>& out);

    Phase phase_ = Phase::Wake;
    int block_ = 0;
    std::vector<uint8_t> pending_;
};

// Runs a SimRxCalibration in a thread on a pty master, for the real serial layer.
using SimRxCalibrationPty = SimPtyOf<SimRxCalibration>;
