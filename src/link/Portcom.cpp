#include "link/Portcom.h"

#include <string>

TPortCOM::TPortCOM(Host& h, std::unique_ptr<SerialControl> control) : TPortVirt(h), PortControl(std::move(control)) {}

TPortCOM::~TPortCOM() = default;

int TPortCOM::Open(int port, int baud, int writeDelayMs, const std::string&, bool, const std::string&) {
    WriteDelay = writeDelayMs;
    LastOpenFailure = {};
    if (!NoteMissingControl()) return 0;
    ResetControl(port);
    SetState(0);
    SetBaudRate(baud);

    if (host.MessageBox("Connect Serial link < COM " + std::to_string(port) +
                            " > between computer and instrument click <OK Button>",
                        "Communication", MsgButtons::OkCancel, MsgIcon::Information) != IdOk) {
        State = -1;
        LastOpenFailure.Reason = OpenFailure::Refused;
        return 0;
    }
    if (!OpenControl()) {
        ClearTx();
        ClearRx();
        return State;
    }
    State = -1;
    SettleLines();
    State = port;
    ClearTx();
    ClearRx();
    return State;
}

bool TPortCOM::NoteMissingControl() {
    if (PortControl) return true;
    LastOpenFailure.Reason = OpenFailure::NoDriver;
    return false;
}

bool TPortCOM::OpenControl() {
    const int handle = PortControl->Open();
    if (handle != -1 && handle != 0) return true;
    LastOpenFailure = PortControl->LastOpenFailure();
    // A control that cannot tell still failed.
    if (LastOpenFailure.Reason == OpenFailure::None) LastOpenFailure.Reason = OpenFailure::Other;
    return false;
}

void TPortCOM::ResetControl(int port) {
    PortControl->Close();
    SetPortNumber(port);
    SetRtsCts(0);
    SetDtrDsr(0);
    SetRts(0);
    SetDtr(0);
    SetXonXoff(0);
    for (int index :
         {SerialControl::IssueBreakDetectEvent, SerialControl::IssueCtsChangeEvent, SerialControl::IssueDsrChangeEvent,
          SerialControl::IssueCdChangeEvent, SerialControl::IssueLineStatusErrorEvent, SerialControl::IssueRingEvent,
          SerialControl::IssueRxDataEvent, SerialControl::IssueRxTriggerEvent})
        PortControl->SetProperty(index, 0);
}

void TPortCOM::SettleLines() {
    SetDtr(0);
    SetRts(0);
    ClearTx();
    ClearRx();
    WaitSeconds(1);
    host.ProcessMessages();
    uint8_t dropped;
    ReadBufferTimed(&dropped, 1, 500);
    SetRts(1);
    SetDtr(1);
}

void TPortCOM::Close() {
    if (State <= 0) return;
    SetDtr(0);
    SetRts(0);
    WaitSeconds(1);
    State = 0;
}

void TPortCOM::ClearRx() {
    const int64_t start = clock().TickMs();
    while (GetRxCount() > 0 && State > 0) {
        ReadByte();
        host.ProcessMessages();
        if (clock().TickMs() - start >= kDrainLimitMs) break;
    }
}

void TPortCOM::ClearTx() {
    if (PortControl) PortControl->ClearTxBuffer();
}

int TPortCOM::WriteByte(int b) {
    if (State <= 0 || !PortControl) return -1;
    return PortControl->WriteByte(b);
}

int TPortCOM::ReadBufferTimed(uint8_t* buf, int n, int timeoutMs) {
    if (State <= 0 || !PortControl) return -1;
    return PortControl->ReadByteBufferTimed(buf, n, timeoutMs);
}

int TPortCOM::ReadByteTimed(int timeoutMs) {
    if (State <= 0 || !PortControl) return -1;
    return PortControl->ReadByteTimed(timeoutMs);
}

int TPortCOM::ReadByte() {
    if (State <= 0 || !PortControl) return -1;
    return PortControl->ReadByte();
}

int TPortCOM::GetRxCount() {
    if (State <= 0 || !PortControl) return -1;
    return PortControl->GetProperty(SerialControl::RxCount);
}

int TPortCOM::GetTxCount() {
    if (State <= 0 || !PortControl) return -1;
    return PortControl->GetProperty(SerialControl::TxCount);
}

void TPortCOM::SyncDrain() {
    uint8_t b;
    const int64_t start = clock().TickMs();
    while (GetRxCount() != 0 && State >= 1 && clock().TickMs() - start < kDrainLimitMs) ReadBufferTimed(&b, 1, 5000);
}

int TPortCOM::SyncReadReply() {
    if (!PortControl) return 0;
    for (int index : {SerialControl::OverrunError, SerialControl::ParityError, SerialControl::FramingError,
                      SerialControl::BreakError}) {
        if (PortControl->GetProperty(index) != 0) {
            PortControl->ClearLineStatus();
            return 0;
        }
    }
    const int b = ReadByteWithin(kSyncReadMs);
    return b >= 0 ? b : 0;
}
