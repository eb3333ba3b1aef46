#pragma once
#include <cstdint>

#include "link/OpenFailure.h"

// The serial-port control that TPortCOM drives: its methods and its integer properties, addressed by
// the control's property index. A concrete control lives in platform/ (over QSerialPort); tests
// plug in an in-memory one.
class SerialControl {
public:
    // Property indices of the control.
    enum Property : int {
        PortNumber = 1,
        BaudRate = 2,
        Parity = 3,
        DataBits = 4,
        StopBits = 5,
        XonXoff = 6,
        DtrDsr = 7,
        RtsCts = 8,
        Dtr = 9,
        Rts = 10,
        DsrState = 14,
        // The four line-error indicators (read only): errors seen since the last ClearLineStatus.
        BreakError = 15,
        FramingError = 16,
        OverrunError = 17,
        ParityError = 18,
        RxCount = 28,
        TxCount = 29,
        IssueBreakDetectEvent = 41,
        IssueCtsChangeEvent = 42,
        IssueDsrChangeEvent = 43,
        IssueLineStatusErrorEvent = 44,
        IssueRingEvent = 45,
        IssueCdChangeEvent = 46,
        IssueRxDataEvent = 47,
        IssueRxTriggerEvent = 48,
    };
    // Indices run from 0 to kPropertyCount - 1.
    static constexpr int kPropertyCount = 64;

    virtual ~SerialControl() = default;
    // Opens the port named by the PortNumber property with the line settings of the properties.
    // A handle; -1 or 0 when the port did not open.
    virtual int Open() = 0;
    virtual void Close() = 0;
    // One byte 0..255, -1 when none is pending.
    virtual int ReadByte() = 0;
    // One byte 0..255, -1 on time-out.
    virtual int ReadByteTimed(int timeoutMs) = 0;
    // Up to count bytes within the time-out; the count read.
    virtual int ReadByteBufferTimed(uint8_t* buffer, int count, int timeoutMs) = 0;
    // -1 when the byte was not taken.
    virtual int WriteByte(int b) = 0;
    virtual int WriteByteBuffer(const uint8_t* buffer, int count) = 0;
    virtual void ClearLineStatus() = 0;
    virtual void ClearTxBuffer() = 0;
    virtual int GetProperty(int index) = 0;
    virtual void SetProperty(int index, int value) = 0;
    // Why the last Open failed, with the device it tried.
    virtual OpenFailureInfo LastOpenFailure() const { return {OpenFailure::Other, {}, false, {}}; }
};
