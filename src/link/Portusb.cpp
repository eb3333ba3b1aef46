#include "link/Portusb.h"

#include "base/Exception.h"

namespace {
constexpr int kLatencyMs = 2;

// No backend installed: no device, every call fails.
class NoFtdi : public Ftdi {
public:
    int ListDevices(int& count) override {
        count = 0;
        return kOk;
    }
    int Open(int) override { return kError; }
    int Close() override { return kError; }
    int Read(uint8_t*, int, int& read) override {
        read = 0;
        return kError;
    }
    int Write(const uint8_t*, int, int& written) override {
        written = 0;
        return kError;
    }
    int SetBaudRate(int) override { return kError; }
    int SetDataCharacteristics(int, int, int) override { return kError; }
    int SetFlowControl(int, uint8_t, uint8_t) override { return kError; }
    int SetDtr() override { return kError; }
    int ClrDtr() override { return kError; }
    int SetRts() override { return kError; }
    int ClrRts() override { return kError; }
    int GetModemStatus(int& status) override {
        status = 0;
        return kError;
    }
    int Purge(int) override { return kError; }
    int SetTimeouts(int, int) override { return kError; }
    int GetQueueStatus(int& rx) override {
        rx = 0;
        return kError;
    }
    int GetStatus(int& rx, int& tx, int& ev) override {
        rx = tx = ev = 0;
        return kError;
    }
    int SetLatencyTimer(int) override { return kError; }
    OpenFailureInfo LastOpenFailure() const override {
        return {OpenFailure::NoAdapter, {}, true, "this program was built without USB support"};
    }
};

FtdiFactory& Factory() {
    static FtdiFactory factory;
    return factory;
}
}  // namespace

void SetFtdiFactory(FtdiFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<Ftdi> MakeFtdi() {
    if (Factory()) {
        if (auto ftdi = Factory()()) return ftdi;
    }
    return std::make_unique<NoFtdi>();
}

int GetUsbDeviceCount(Ftdi& ftdi) {
    int count = 0;
    if (ftdi.ListDevices(count) != Ftdi::kOk) return 0;
    return count;
}

int GetUsbDeviceCount() {
    auto ftdi = MakeFtdi();
    return GetUsbDeviceCount(*ftdi);
}

TPortUSB::TPortUSB(Host& h, std::unique_ptr<Ftdi> ftdi) : TPortVirt(h), ftdi_(ftdi ? std::move(ftdi) : MakeFtdi()) {}

TPortUSB::~TPortUSB() = default;

int TPortUSB::Open(int port, int baud, int writeDelayMs, const std::string&, bool, const std::string&) {
    ResetDevice(writeDelayMs);
    bool lookedInVain = false;
    do {
        if (host.MessageBox("Connect USB link between computer and instrument click <OK Button>", "Communication",
                            MsgButtons::OkCancel, MsgIcon::Information) != IdOk) {
            // A Cancel after the adapter was looked for in vain ends for want of an adapter.
            LastOpenFailure.Reason = lookedInVain ? OpenFailure::NoAdapter : OpenFailure::Refused;
            LastOpenFailure.UsbAdapter = true;
            return 0;
        }
        lookedInVain = true;
    } while (GetUsbDeviceCount(*ftdi_) <= 0);
    return OpenAndSettle(port, baud, kLatencyMs);
}

void TPortUSB::ResetDevice(int writeDelayMs) {
    WriteDelay = writeDelayMs;
    LastOpenFailure = {};
    if (Handle) {
        ftdi_->Close();
        Handle = false;
    }
    State = -1;
}

int TPortUSB::OpenAndSettle(int port, int baud, int latencyMs) {
    Handle = ftdi_->Open(0) == Ftdi::kOk;
    // The modem lines are only touched on a device that opened.
    if (Handle) {
        ftdi_->ClrDtr();
        ftdi_->ClrRts();
    }
    WaitSeconds(1);
    if (!Handle) {
        LastOpenFailure = ftdi_->LastOpenFailure();
        LastOpenFailure.UsbAdapter = true;
        if (LastOpenFailure.Reason == OpenFailure::None) LastOpenFailure.Reason = OpenFailure::Other;
        return 0;
    }

    ftdi_->SetBaudRate(baud);
    ftdi_->SetTimeouts(500, 500);
    SetState(port);
    ftdi_->SetDtr();
    ftdi_->SetRts();
    if (latencyMs > 0) ftdi_->SetLatencyTimer(latencyMs);
    clock().SleepMs(400);
    return port;
}

void TPortUSB::Close() {
    if (GetState() < 1) return;
    SetDtr(0);
    SetRts(0);
    WaitSeconds(1);
    ftdi_->Close();
    Handle = false;
    State = 0;
}

void TPortUSB::ClearRx() {
    if (State > 0) ftdi_->Purge(Ftdi::kPurgeRx);
    host.ProcessMessages();
}

void TPortUSB::ClearTx() {
    if (State > 0) ftdi_->Purge(Ftdi::kPurgeTx);
}

int TPortUSB::WriteByte(int b) {
    if (State < 1) return -1;
    const uint8_t byte = static_cast<uint8_t>(b);
    int written = 0;
    if (ftdi_->Write(&byte, 1, written) != Ftdi::kOk || written != 1) return -1;
    return 0;
}

int TPortUSB::ReadBufferTimed(uint8_t* buf, int n, int timeoutMs) {
    if (State < 1) return -1;
    ftdi_->SetTimeouts(timeoutMs, 500);
    int read = 0;
    ftdi_->Read(buf, n, read);
    return read;
}

int TPortUSB::ReadByteTimed(int timeoutMs) {
    if (State <= 0) return -1;
    ftdi_->SetTimeouts(timeoutMs, 500);
    return ReadByte();
}

int TPortUSB::ReadByte() {
    if (State <= 0) return -1;
    uint8_t b = 0;
    int read = 0;
    if (ftdi_->Read(&b, 1, read) != Ftdi::kOk || read != 1) return -1;
    return b;
}

void TPortUSB::SetBaudRate(int baud) {
    if (State >= 1) ftdi_->SetBaudRate(baud);
}

void TPortUSB::SendDataCharacteristics() { ftdi_->SetDataCharacteristics(DataBits, StopBits, Parity); }

void TPortUSB::SetParity(int parity) {
    if (State < 1) return;
    Parity = parity >= 1 && parity <= 4 ? parity : 0;
    SendDataCharacteristics();
}

void TPortUSB::SetDataBits(int bits) {
    if (State < 1) return;
    DataBits = bits == 7 ? 7 : 8;
    SendDataCharacteristics();
}

void TPortUSB::SetStopBits(int bits) {
    if (State < 1) return;
    StopBits = bits == 2 ? 2 : 0;
    SendDataCharacteristics();
}

void TPortUSB::SendFlowControl(int& field, int flag, int mode, uint8_t xon, uint8_t xoff) {
    if (State <= 0) return;
    XonXoff = DtrDsr = RtsCts = 0;
    if (flag) {
        field = 1;
        NoFlowControl = 0;
        ftdi_->SetFlowControl(mode, xon, xoff);
    } else {
        field = 0;
        NoFlowControl = 1;
        ftdi_->SetFlowControl(Ftdi::kFlowNone, 0, 0);
    }
}

void TPortUSB::SetXonXoff(int flag) { SendFlowControl(XonXoff, flag, Ftdi::kFlowXonXoff, 17, 19); }
void TPortUSB::SetDtrDsr(int flag) { SendFlowControl(DtrDsr, flag, Ftdi::kFlowDtrDsr, 0, 0); }
void TPortUSB::SetRtsCts(int flag) { SendFlowControl(RtsCts, flag, Ftdi::kFlowRtsCts, 0, 0); }

void TPortUSB::SetDtr(int flag) {
    if (State < 1) return;
    Dtr = flag;
    if (flag)
        ftdi_->SetDtr();
    else
        ftdi_->ClrDtr();
}

void TPortUSB::SetRts(int flag) {
    if (State < 1) return;
    Rts = flag;
    if (flag)
        ftdi_->SetRts();
    else
        ftdi_->ClrRts();
}

int TPortUSB::GetRxCount() {
    if (State <= 0) return -1;
    int rx = 0;
    ftdi_->GetQueueStatus(rx);
    return rx;
}

int TPortUSB::GetTxCount() {
    if (State < 1) return -1;
    int rx = 0, tx = 0, events = 0;
    ftdi_->GetStatus(rx, tx, events);
    return tx;
}

int TPortUSB::GetDsr() {
    if (State < 1) return 0;
    int status = 0;
    ftdi_->GetModemStatus(status);
    return (status & Ftdi::kModemDsr) ? 1 : 0;
}

void TPortUSB::SyncDrain() {
    int rx = 0;
    const int64_t start = clock().TickMs();
    while (State > 0 && clock().TickMs() - start < kDrainLimitMs && ftdi_->GetQueueStatus(rx) == Ftdi::kOk && rx > 0) {
        uint8_t b;
        ReadBufferTimed(&b, 1, 5000);
    }
}

int TPortUSB::SyncReadReply() {
    const int b = ReadByteWithin(kSyncReadMs);
    return b >= 0 ? b : 0;
}

bool TPortUSB::WaitForClosed() { throw Exception("Wait error"); }
