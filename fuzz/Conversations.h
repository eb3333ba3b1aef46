#pragma once
// The link conversations the fuzz targets drive: each opens a port over an in-memory wire whose
// far end is `responder` (the fuzz input's script, or a simulated instrument when seeds are
// written), runs one command of the program to its end and checks what must hold afterwards.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Exception.h"
#include "calibrate/core/DravikRx.h"
#include "calibrate/core/Portcom.h"
#include "calibrate/core/Portusb.h"
#include "calibrate/core/Portvirt.h"
#include "calibrate/core/TxCommands.h"
#include "link/Dravik.h"
#include "link/Portcom.h"
#include "link/Portusb.h"
#include "sim/FakeFtdi.h"
#include "sim/MemoryLink.h"

namespace fuzz {

// Stops the fuzzer on a broken promise of the program, with or without libFuzzer.
inline void Require(bool ok) {
    if (!ok) __builtin_trap();
}

// A store of 64000 slots costs far more to make and free than a whole conversation, so each target
// keeps its stores and empties them after every input. Slots fill from the front: emptying up to
// the first free one empties them all.
inline void Empty(TCorvex& store) {
    for (auto& m : store.Measures) {
        if (!m) break;
        m.reset();
    }
    store.FileStream.Clear();
    store.ExportStream.Clear();
    std::memset(store.Comment, 0, sizeof store.Comment);
    store.SystemType = kSystemNone;
    store.FileTag = kFileTag;
}

// The survey store of a file target, empty and with its host ready for the next input.
inline TCorvex& RecycledStore() {
    static FuzzHost host;
    static TCorvex store(host);
    host.Reset();
    Empty(store);
    return store;
}

// -- download

// The first byte of a download input: the range asked for and the name filter.
struct DownloadRequest {
    int First = 0, Last = 0;
    std::string Filter;
    static DownloadRequest Of(uint8_t config) {
        DownloadRequest r;
        r.First = (config & 0x80) ? 3 : 0;
        r.Last = r.First + config % 64;
        r.Filter = (config & 0x40) ? "LINE" : "";
        return r;
    }
};

// The store a download leaves must come back whole from its own file image.
inline void RequireImageHoldsStore(TDravik& store) {
    static TCorvex reread;
    Require(store.Count() <= kMaxMeasures);
    reread.FileStream.Clear();
    reread.FileStream.Write(store.FileStream.Data(), store.FileStream.Size());
    reread.LoadFromStream();
    Require(reread.Count() == store.Count());
    Empty(reread);
}

// A download on the open `port`, the erase after it when asked and the download completed; the
// readings stored.
inline int RunDownload(TPortVirt& port, uint8_t config, bool eraseAfter) {
    const DownloadRequest request = DownloadRequest::Of(config);
    static TDravik store(port.host);
    Require(&store.host == &port.host && store.Count() == 0);
    const DownloadOutcome outcome = store.DownloadRecords(port, request.First, request.Last, request.Filter);
    RequireImageHoldsStore(store);
    if (eraseAfter && outcome == DownloadOutcome::Complete) {
        try {
            EraseRecords(port, request.First, request.Last);
        } catch (const Exception&) {}
    }
    const int stored = store.Count();
    Empty(store);
    return stored;
}

// A link conversation's host and wire: the operator cancels (closes `port`) on a silent instrument.
struct LinkBench {
    explicit LinkBench(MemoryLink::Responder far) : link(Host().clock, std::move(far)) {}
    static FuzzHost& Host() {
        static FuzzHost host;
        return host;
    }
    void CancelClosing(TPortVirt& port) {
        Host().OnPump = [op = std::make_shared<Operator>(link, [&port] { port.Close(); })] { op->Pump(); };
    }
    ~LinkBench() { Host().Reset(); }
    MemoryLink link;
};

// A download over the serial port: the readings stored.
inline int DownloadConversation(uint8_t config, MemoryLink::Responder far) {
    LinkBench bench(std::move(far));
    TPortCOM port(LinkBench::Host(), std::make_unique<MemorySerialControl>(bench.link));
    Require(port.Open(1, 115200, 0, "", false, "") == 1);
    bench.CancelClosing(port);
    return RunDownload(port, config, false);
}

// -- erase

// The erase after a download: the two first bytes give the range; the instrument's replies are
// the script. Only the erase byte may go out, whatever comes back.
inline void EraseConversation(uint8_t first, uint8_t span, MemoryLink::Responder far) {
    LinkBench bench(std::move(far));
    MemoryLink& link = bench.link;
    TPortCOM port(LinkBench::Host(), std::make_unique<MemorySerialControl>(link));
    Require(port.Open(1, 115200, 0, "", false, "") == 1);
    bench.CancelClosing(port);
    link.Written.clear();
    try {
        EraseRecords(port, first, first + span % 128);
    } catch (const Exception&) {}
    Require(link.Written == std::vector<uint8_t>{85});
}

// -- the USB adapter

// An adapter whose answers to reads and status queries may go wrong, as the fuzz input says: one
// fault byte per such call, the fake's own answer once the faults are used up.
class FaultyFtdi : public FakeFtdi {
public:
    FaultyFtdi(MemoryLink& link, std::vector<uint8_t> faults) : FakeFtdi(link), faults_(std::move(faults)) {}

    int Read(uint8_t* buffer, int count, int& read) override {
        const uint8_t f = NextFault();
        switch (f % 4) {
        case 1:  // the adapter went away for this call
            read = 0;
            return kError;
        case 2: {  // an error reported with the bytes delivered anyway
            FakeFtdi::Read(buffer, count, read);
            return kError;
        }
        case 3:  // a short read, as after a time-out
            return FakeFtdi::Read(buffer, count / 2, read);
        default: return FakeFtdi::Read(buffer, count, read);
        }
    }
    int GetQueueStatus(int& rxCount) override {
        const uint8_t f = NextFault();
        const int rc = FakeFtdi::GetQueueStatus(rxCount);
        if (f % 3 == 1) {
            rxCount = f >> 2;
            return kError;
        }
        if (f % 3 == 2) rxCount = f >> 2;  // bytes announced that never come
        return rc;
    }
    int GetStatus(int& rxCount, int& txCount, int& events) override {
        const uint8_t f = NextFault();
        const int rc = FakeFtdi::GetStatus(rxCount, txCount, events);
        if (f % 3 == 1) return kError;
        if (f % 3 == 2) txCount = f >> 2;  // bytes that stay in the transmit queue
        return rc;
    }

private:
    uint8_t NextFault() { return next_ < faults_.size() ? faults_[next_++] : 0; }
    std::vector<uint8_t> faults_;
    size_t next_ = 0;
};

// A download over the USB port through a faulty adapter, then the erase when it completed.
inline int UsbConversation(const std::vector<uint8_t>& faults, uint8_t config, MemoryLink::Responder far) {
    LinkBench bench(std::move(far));
    TPortUSB port(LinkBench::Host(), std::make_unique<FaultyFtdi>(bench.link, faults));
    Require(port.Open(kUsbPortNumber, 115200, 0, "", false, "") == kUsbPortNumber);
    bench.CancelClosing(port);
    return RunDownload(port, config, true);
}

// -- receiver calibration link

class SilentTransferView : public calib::RxTransferView {
public:
    void SetLabel(const std::string&) override {}
    void SetProgressMax(int) override {}
    void SetProgress(int) override {}
};

// Bit 0 of config: USB rather than serial; bits 1-2: download (0), upload (1), or a download
// whose tables then go back up (2, 3).
inline void RxLinkConversation(uint8_t config, MemoryLink::Responder far) {
    LinkBench bench(std::move(far));
    FuzzHost& host = LinkBench::Host();
    MemoryLink& link = bench.link;
    const bool usb = (config & 1) != 0;
    SetFtdiFactory([&link] { return std::make_unique<FakeFtdi>(link); });
    calib::SetSerialControlFactory([&link] { return std::make_unique<MemorySerialControl>(link); });
    calib::TDravikRx rx(host);
    SilentTransferView view;
    if (calib::OpenLinkPort(host, usb, usb ? kUsbPortNumber : 1)) {
        // The dialog's Cancel releases the port.
        host.OnPump = [op = std::make_shared<Operator>(link, [] { calib::ReleaseLinkPort(); })] { op->Pump(); };
        const int mode = (config >> 1) & 3;
        if (mode != 1) rx.DownloadCalibration(view);
        if (mode != 0) rx.UploadCalibration(view);
    }
    calib::DropLinkPorts();
    calib::SetSerialControlFactory(nullptr);
    SetFtdiFactory(nullptr);
    rx.SaveToStream();
    Require(rx.FileStream.Size() == calib::kDrxFileBytes);
}

// -- transmitter protocol

// The main window as the transmitter commands see it: prompts answered by FuzzHost, a text
// prompt answered with `InputAnswer`, STOP pressed after a number of message pumps.
class FuzzTxView : public calib::TxView {
public:
    int MessageBox(const std::string& t, const std::string& c, MsgButtons b, MsgIcon i) override {
        return host.MessageBox(t, c, b, i);
    }
    bool InputQuery(const std::string&, const std::string&, std::string& value) override {
        value = InputAnswer;
        return !InputAnswer.empty();
    }
    void ProcessMessages() override {
        ++pumps_;
        if (OnPump) OnPump();
    }
    void SetBusyCursor(bool) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return host.clock; }
    ::TPortVirt* Port() override { return port; }
    bool StopRequested() override { return pumps_ >= StopAfterPumps; }
    void AppendLog(const std::string&, bool, uint32_t) override {}
    void ShowTxReport(const std::vector<calib::ReportLine>&) override {}
    void SetLabel(const std::string&, const std::string&) override {}
    void SetLabelColour(const std::string&, uint32_t) override {}
    void SetLabelEnabled(const std::string&, bool) override {}
    void SetTabHighlighted(const std::string&, bool) override {}
    void SetControlEnabled(const std::string&, bool) override {}
    int MultiEmFrequencyStep() override { return FrequencyStep; }

    FuzzHost host;
    ::TPortVirt* port = nullptr;
    std::string InputAnswer;
    int StopAfterPumps = 200;
    int FrequencyStep = 0;
    std::function<void()> OnPump;

private:
    int pumps_ = 0;
};

// The operator's texts a procedure may be given.
inline const char* TxInputAnswer(uint8_t pick) {
    static const char* const answers[] = {"", "12.5", "0", "100", "-3", "1e39", "abc", "18.0"};
    return answers[pick % 8];
}

// One transmitter command of the main window, chosen by the low three bits of `command` (bit 3: over
// USB rather than serial), with `param` for its options.
// Command 1 runs a download first, so that the image it uploads is the one that came in.
inline void TxConversation(uint8_t command, uint8_t param, MemoryLink::Responder far) {
    FuzzTxView view;
    MemoryLink link(view.host.clock, std::move(far));
    const bool usb = (command & 8) != 0;
    std::unique_ptr<::TPortVirt> port;
    if (usb)
        port = std::make_unique<calib::TPortUSB>(view, std::make_unique<FakeFtdi>(link));
    else
        port = std::make_unique<calib::TPortCOM>(view, std::make_unique<MemorySerialControl>(link));
    view.port = port.get();
    // The STOP button and closing the port are how the operator ends a wait on a silent transmitter.
    Operator op(link, [&port] { port->Close(); });
    view.OnPump = [&op] { op.Pump(); };
    view.InputAnswer = TxInputAnswer(param >> 5);
    view.FrequencyStep = param % 10;
    calib::TDravikTx tx;
    const int number = usb ? kUsbPortNumber : 7;
    auto open = [&] {
        return port->GetState() > 0 || port->Open(number, calib::kCalibBaud, 0, "", false, "") == number;
    };
    if (!open()) return;
    using calib::TxCalibration;
    switch (command % 8) {
    case 0: calib::RunTxDownload(tx, view); break;
    case 1:
        calib::RunTxDownload(tx, view);
        if (open()) calib::RunTxUpload(tx, view);
        break;
    case 2: calib::RunTxSerialChange(tx, view, static_cast<uint16_t>(param * 257)); break;
    case 3: calib::RunTxCalibration(tx, view, static_cast<TxCalibration>(param % 8), (param >> 3) % 11, "100"); break;
    case 4: calib::RunTxCalibration(tx, view, TxCalibration::Current, (param >> 3) % 11, TxInputAnswer(param)); break;
    case 5: calib::RunTxEmission(tx, view, true, 1 + param % 100); break;
    case 6: calib::RunTxEmission(tx, view, false, 1 + param % 100, param % 7); break;
    default:
        calib::RunTxDownload(tx, view);
        if (open()) calib::RunTxSerialChange(tx, view, static_cast<uint16_t>(param));
        break;
    }
    Require(!calib::TxCommandRunning());
    tx.SaveToStream();
    Require(tx.FileStream.Size() == calib::kDtxFileSize);
}

}  // namespace fuzz
