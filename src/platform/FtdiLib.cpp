#include "platform/FtdiLib.h"

#include "platform/Settings.h"

#include <chrono>
#include <thread>
#include <vector>

#if __has_include(<libftdi1/ftdi.h>)
#include <libftdi1/ftdi.h>
#define ZELMO_HAVE_LIBFTDI 1
#endif

namespace {
#ifdef ZELMO_HAVE_LIBFTDI
// libftdi reads return what one USB transfer brought; timed one-byte reads need a buffer of our own.
class FtdiLib : public Ftdi {
public:
    explicit FtdiLib(UsbIds ids) : ctx_(ftdi_new()), ids_(ids) {}
    ~FtdiLib() override {
        if (open_) ftdi_usb_close(ctx_);
        if (ctx_) ftdi_free(ctx_);
    }

    int ListDevices(int& count) override {
        count = 0;
        if (!ctx_) return kError;
        ftdi_device_list* list = nullptr;
        const int n = ftdi_usb_find_all(ctx_, &list, ids_.vendor, ids_.product);
        if (list) ftdi_list_free(&list);
        if (n < 0) return kError;
        count = n;
        return kOk;
    }
    int Open(int index) override {
        failure_ = {OpenFailure::Other, {}, true, {}};
        if (!ctx_ || open_) return kError;
        ftdi_device_list* list = nullptr;
        const int n = ftdi_usb_find_all(ctx_, &list, ids_.vendor, ids_.product);
        int rc = kError;
        if (n < 0) {
            failure_.Detail = ftdi_get_error_string(ctx_);
        } else if (n <= index) {
            failure_.Reason = OpenFailure::NoAdapter;
        } else {
            ftdi_device_list* d = list;
            for (int i = 0; i < index; ++i) d = d->next;
            const int opened = ftdi_usb_open_dev(ctx_, d->dev);
            if (opened == 0)
                rc = kOk;
            else
                NoteOpenError(opened);
        }
        if (list) ftdi_list_free(&list);
        open_ = rc == kOk;
        if (open_) failure_ = {};
        rx_.clear();
        return rc;
    }
    OpenFailureInfo LastOpenFailure() const override { return failure_; }
    int Close() override {
        if (!open_) return kError;
        open_ = false;
        rx_.clear();
        return ftdi_usb_close(ctx_) == 0 ? kOk : kError;
    }
    int Read(uint8_t* buffer, int count, int& read) override {
        read = 0;
        if (!open_) return kError;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readMs_);
        for (;;) {
            const int take = std::min<int>(count - read, static_cast<int>(rx_.size()));
            std::copy(rx_.begin(), rx_.begin() + take, buffer + read);
            rx_.erase(rx_.begin(), rx_.begin() + take);
            read += take;
            if (read == count) return kOk;
            const int got = Fill();
            if (got < 0) return kError;
            if (got == 0) {
                if (std::chrono::steady_clock::now() >= deadline) return kOk;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    int Write(const uint8_t* buffer, int count, int& written) override {
        written = 0;
        if (!open_) return kError;
        const int n = ftdi_write_data(ctx_, buffer, count);
        if (n < 0) return kError;
        written = n;
        return kOk;
    }
    int SetBaudRate(int baud) override { return Ok(open_ && ftdi_set_baudrate(ctx_, baud) == 0); }
    int SetDataCharacteristics(int wordLength, int stopBits, int parity) override {
        if (!open_) return kError;
        const auto bits = wordLength == 7 ? BITS_7 : BITS_8;
        const auto stop = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
        const auto par = static_cast<ftdi_parity_type>(parity >= 0 && parity <= 4 ? parity : 0);
        return Ok(ftdi_set_line_property(ctx_, bits, stop, par) == 0);
    }
    int SetFlowControl(int mode, uint8_t xon, uint8_t xoff) override {
        if (!open_) return kError;
        switch (mode) {
        case kFlowRtsCts: return Ok(ftdi_setflowctrl(ctx_, SIO_RTS_CTS_HS) == 0);
        case kFlowDtrDsr: return Ok(ftdi_setflowctrl(ctx_, SIO_DTR_DSR_HS) == 0);
        case kFlowXonXoff: return Ok(ftdi_setflowctrl_xonxoff(ctx_, xon, xoff) == 0);
        default: return Ok(ftdi_setflowctrl(ctx_, SIO_DISABLE_FLOW_CTRL) == 0);
        }
    }
    int SetDtr() override { return Ok(open_ && ftdi_setdtr(ctx_, 1) == 0); }
    int ClrDtr() override { return Ok(open_ && ftdi_setdtr(ctx_, 0) == 0); }
    int SetRts() override { return Ok(open_ && ftdi_setrts(ctx_, 1) == 0); }
    int ClrRts() override { return Ok(open_ && ftdi_setrts(ctx_, 0) == 0); }
    int GetModemStatus(int& status) override {
        status = 0;
        unsigned short s = 0;
        if (!open_ || ftdi_poll_modem_status(ctx_, &s) != 0) return kError;
        status = s & 0xFF;
        return kOk;
    }
    int Purge(int mask) override {
        if (!open_) return kError;
        int rc = 0;
        if (mask & kPurgeRx) {
            rx_.clear();
            rc |= ftdi_tciflush(ctx_);
        }
        if (mask & kPurgeTx) rc |= ftdi_tcoflush(ctx_);
        return Ok(rc == 0);
    }
    int SetTimeouts(int readMs, int writeMs) override {
        if (!open_) return kError;
        readMs_ = readMs > 0 ? readMs : 0;
        ctx_->usb_write_timeout = writeMs > 0 ? writeMs : 5000;
        return kOk;
    }
    int GetQueueStatus(int& rxCount) override {
        rxCount = 0;
        if (!open_ || Fill() < 0) return kError;
        rxCount = static_cast<int>(rx_.size());
        return kOk;
    }
    // libftdi writes synchronously: nothing waits in a transmit queue of ours.
    int GetStatus(int& rxCount, int& txCount, int& events) override {
        txCount = events = 0;
        return GetQueueStatus(rxCount);
    }
    int SetLatencyTimer(int ms) override {
        return Ok(open_ && ftdi_set_latency_timer(ctx_, static_cast<unsigned char>(ms)) == 0);
    }

private:
    static int Ok(bool ok) { return ok ? kOk : kError; }
    // The library's codes of ftdi_usb_open_dev: the device node refused (-4), another driver or
    // program holds the interface (-3, -5), the kernel driver could not be detached for want of
    // rights (-8).
    void NoteOpenError(int code) {
        failure_.Detail = ftdi_get_error_string(ctx_);
        switch (code) {
        case -4:
        case -8: failure_.Reason = OpenFailure::PermissionDenied; break;
        case -3:
        case -5: failure_.Reason = OpenFailure::InUse; break;
        default: failure_.Reason = OpenFailure::Other; break;
        }
    }
    int Fill() {
        uint8_t chunk[4096];
        const int n = ftdi_read_data(ctx_, chunk, sizeof chunk);
        if (n > 0) rx_.insert(rx_.end(), chunk, chunk + n);
        return n;
    }

    ftdi_context* ctx_;
    UsbIds ids_;
    bool open_ = false;
    OpenFailureInfo failure_;
    int readMs_ = 500;
    std::vector<uint8_t> rx_;
};
#endif
}  // namespace

UsbIds UsbIdsFromSettings(const std::string& group) {
    const Settings settings(QString::fromStdString(group));
    auto id = [&](const char* name) {
        QString text = settings.ReadString(name).value_or(QString()).trimmed();
        if (text.startsWith("0x", Qt::CaseInsensitive)) text = text.mid(2);
        bool ok = false;
        const int value = text.toInt(&ok, 16);
        return ok && value >= 1 && value <= 0xFFFF ? value : 0;
    };
    const UsbIds ids{id("UsbVendorId"), id("UsbProductId")};
    if (ids.vendor == 0 || ids.product == 0) return {};
    return ids;
}

std::unique_ptr<Ftdi> MakeFtdiLib(UsbIds ids) {
#ifdef ZELMO_HAVE_LIBFTDI
    return std::make_unique<FtdiLib>(ids);
#else
    (void)ids;
    return nullptr;
#endif
}

void InstallFtdiLib(UsbIds ids) {
    SetFtdiFactory([ids] { return MakeFtdiLib(ids); });
}
