#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One reading as the receiver keeps it.
struct SimRecord {
    int32_t Number = 0;
    char Name[12] = {};
    int32_t Time = 0;
    std::array<uint8_t, 360> Data{};
};

// The receiver side of the download protocol, driven byte by byte: every byte the program sends is
// fed in and the receiver's answer comes out. The same object serves an in-memory link with a
// virtual clock and a thread on a pty master.
class SimReceiver {
public:
    // n readings numbered 0..n-1, with realistic names, times, frequencies and some vertical loops.
    static std::vector<SimRecord> MakeRecords(int n, uint32_t seed = 1);
    static void SetErased(SimRecord& r);
    // The 384-byte frame of a record on the link (number, name, time, record, checksum).
    static std::vector<uint8_t> Frame(const SimRecord& r, int checksumDelta = 0);

    // Consumes one byte of the program; appends the answer to out.
    void Feed(uint8_t b, std::vector<uint8_t>& out);

    // -- what the receiver holds and says
    std::vector<SimRecord> Records;
    std::string SpeedLine = "115200";
    std::string SystemLine = "DRAVIK 10 Receiver v3.2";
    int32_t Version = 1, Code = 0, RecordSize = 360;

    // -- fault knobs
    bool Silent = false;
    // Answer the wake-up only when the line runs at this rate (0: any); otherwise a garbled byte.
    int AnswerRate = 0;
    std::function<int()> CurrentRate;
    // record number -> how many times its frame goes out with a wrong checksum, or cut short.
    std::map<int, int> CorruptChecksum;
    std::map<int, int> ShortFrame;
    // Stop sending for good after this many bytes (-1: never).
    int64_t DisconnectAfter = -1;
    // Bytes answered to the erase (-1: last - first).
    int EraseReplies = -1;
    // Send the records after the last one asked for as well (the program must stop at them).
    bool IgnoreLast = false;

    // -- transcript
    std::vector<uint8_t> Received;    // every byte the program sent, in order
    std::vector<int> WakeUpRates;     // the line rate at each wake-up byte
    std::vector<uint8_t> Request;     // the request bytes
    std::vector<uint8_t> Handshakes;  // the handshake bytes of the record loop
    int FramesSent = 0;
    bool EraseReceived = false;
    int64_t BytesSent = 0;

private:
    enum class Phase { Wake, Request, Frames, AfterEnd, Done };
    void Send(std::vector<uint8_t>& out, const uint8_t* p, size_t n);
    void SendFrame(std::vector<uint8_t>& out);
    void Select();

    Phase phase_ = Phase::Wake;
    std::vector<size_t> selection_;
    size_t cursor_ = 0;
    int32_t first_ = 0, last_ = 0;
};
