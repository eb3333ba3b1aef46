#pragma once
#include <memory>

#include "link/Ftdi.h"
#include "link/Portvirt.h"

// The number of FTDI devices present, 0 when the listing fails. The backend is MakeFtdi()'s.
int GetUsbDeviceCount();
int GetUsbDeviceCount(Ftdi& ftdi);

// The USB link: the first FTDI adapter present.
class TPortUSB : public TPortVirt {
public:
    // ftdi: the backend; MakeFtdi() when null.
    explicit TPortUSB(Host& host, std::unique_ptr<Ftdi> ftdi = nullptr);
    ~TPortUSB() override;

    void Close() override;
    int Open(int port, int baud, int writeDelayMs, const std::string& modemInit, bool waitDsr,
             const std::string& dialString) override;
    void ClearRx() override;
    void ClearTx() override;
    int WriteByte(int b) override;
    int ReadBufferTimed(uint8_t* buf, int n, int timeoutMs) override;
    int ReadByteTimed(int timeoutMs) override;
    int ReadByte() override;
    void SetState(int state) override { State = state; }
    void SetPortNumber(int) override {}
    void SetBaudRate(int baud) override;
    void SetParity(int parity) override;
    void SetDataBits(int bits) override;
    void SetStopBits(int bits) override;
    void SetXonXoff(int flag) override;
    void SetDtrDsr(int flag) override;
    void SetRtsCts(int flag) override;
    void SetDtr(int flag) override;
    void SetRts(int flag) override;
    int GetRxCount() override;
    int GetTxCount() override;
    int GetState() override { return State; }
    int GetPortNumber() override { return 0; }
    int GetBaudRate() override { return 0; }
    int GetDataBits() override { return DataBits == 7 ? 7 : 8; }
    int GetStopBits() override { return StopBits == 2 ? 2 : 1; }
    int GetXonXoff() override { return XonXoff; }
    int GetParity() override { return Parity >= 1 && Parity <= 4 ? Parity : 0; }
    int GetDtrDsr() override { return DtrDsr; }
    int GetRtsCts() override { return RtsCts; }
    int GetDtr() override { return Dtr; }
    int GetRts() override { return Rts; }
    int GetDsr() override;
    int GetMaxBaudRate() override { return 273000; }
    std::string GetTypeName() override { return "USB"; }

    // True while the device is open (the library handle).
    bool Handle = false;
    int DataBits = 8;
    int StopBits = 0;
    int Parity = 0;
    int XonXoff = 0, DtrDsr = 0, RtsCts = 0;
    int NoFlowControl = 1;
    int State = 0;
    int Dtr = 0, Rts = 0;

protected:
    // How every Open starts: the device closed when it was open, the port not open yet.
    void ResetDevice(int writeDelayMs);
    // Opens the first device and settles it: lines down, a second's pause, rate and time-outs, the
    // port's state, lines up, the latency timer when latencyMs > 0, and a pause. The port number,
    // 0 when the device did not open.
    int OpenAndSettle(int port, int baud, int latencyMs);
    void SyncDrain() override;
    int SyncReadReply() override;
    int SyncFastRate() override { return 115200; }
    bool WaitForClosed() override;

private:
    void SendDataCharacteristics();
    void SendFlowControl(int& field, int flag, int mode, uint8_t xon, uint8_t xoff);
    std::unique_ptr<Ftdi> ftdi_;
};
