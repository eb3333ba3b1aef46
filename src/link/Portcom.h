#pragma once
#include <memory>

#include "link/Portvirt.h"
#include "link/SerialControl.h"

// A COM port, a Bluetooth serial port among them, through the serial-port control.
class TPortCOM : public TPortVirt {
public:
    // control: null stands for a control that could not be created; the port then fails without harm.
    TPortCOM(Host& host, std::unique_ptr<SerialControl> control);
    ~TPortCOM() override;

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
    void SetPortNumber(int port) override { Set(SerialControl::PortNumber, port); }
    void SetBaudRate(int baud) override { Set(SerialControl::BaudRate, baud); }
    void SetParity(int parity) override { Set(SerialControl::Parity, parity); }
    void SetDataBits(int bits) override { Set(SerialControl::DataBits, bits); }
    void SetStopBits(int bits) override { Set(SerialControl::StopBits, bits); }
    void SetXonXoff(int flag) override { Set(SerialControl::XonXoff, flag); }
    void SetDtrDsr(int flag) override { Set(SerialControl::DtrDsr, flag); }
    void SetRtsCts(int flag) override { Set(SerialControl::RtsCts, flag); }
    void SetDtr(int flag) override { Set(SerialControl::Dtr, flag); }
    void SetRts(int flag) override { Set(SerialControl::Rts, flag); }
    int GetRxCount() override;
    int GetTxCount() override;
    int GetState() override { return State; }
    int GetPortNumber() override { return Get(SerialControl::PortNumber); }
    int GetBaudRate() override { return Get(SerialControl::BaudRate); }
    int GetDataBits() override { return Get(SerialControl::DataBits); }
    int GetStopBits() override { return Get(SerialControl::StopBits); }
    int GetXonXoff() override { return Get(SerialControl::XonXoff); }
    int GetParity() override { return Get(SerialControl::Parity); }
    int GetDtrDsr() override { return Get(SerialControl::DtrDsr); }
    int GetRtsCts() override { return Get(SerialControl::RtsCts); }
    int GetDtr() override { return Get(SerialControl::Dtr); }
    int GetRts() override { return Get(SerialControl::Rts); }
    int GetDsr() override { return Get(SerialControl::DsrState); }
    int GetMaxBaudRate() override { return 115200; }
    std::string GetTypeName() override { return "RS232"; }

    int State = 0;
    std::unique_ptr<SerialControl> PortControl;

protected:
    // False, with the reason noted, when there is no control to open the port with.
    bool NoteMissingControl();
    // The control's Open; false, with the control's reason noted, when the port did not open.
    bool OpenControl();
    // The control closed and back to its plain line settings, on the given port number.
    void ResetControl(int port);
    // Lines down, input dropped, a second's pause, lines up: how an opened port starts.
    void SettleLines();
    void SyncDrain() override;
    int SyncReadReply() override;
    int SyncFastRate() override { return 38400; }
    bool WaitForClosed() override { return false; }

private:
    void Set(int index, int value) {
        if (PortControl) PortControl->SetProperty(index, value);
    }
    int Get(int index) { return PortControl ? PortControl->GetProperty(index) : 0; }
};
