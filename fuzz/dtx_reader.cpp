// Arbitrary bytes as a transmitter calibration file (.dtx): loaded, reported, shown on the pages
// and saved again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calibrate/core/DravikTx.h"

namespace {

class SilentView : public calib::TxView {
public:
    int MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override { return IdCancel; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    void ProcessMessages() override {}
    void SetBusyCursor(bool) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetStatusText(const std::string&) override {}
    Clock& GetClock() override { return SystemClock::Instance(); }
    ::TPortVirt* Port() override { return nullptr; }
    bool StopRequested() override { return true; }
    void AppendLog(const std::string&, bool, uint32_t) override {}
    void ShowTxReport(const std::vector<calib::ReportLine>& lines) override { count += lines.size(); }
    void SetLabel(const std::string&, const std::string& text) override { count += text.size(); }
    void SetLabelColour(const std::string&, uint32_t) override {}
    void SetLabelEnabled(const std::string&, bool) override {}
    void SetTabHighlighted(const std::string&, bool) override {}
    void SetControlEnabled(const std::string&, bool) override {}
    int MultiEmFrequencyStep() override { return 0; }
    size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    calib::TDravikTx tx;
    tx.FileStream.Write(data, static_cast<int64_t>(size));
    tx.LoadFromStream();
    SilentView view;
    tx.Display(view);
    tx.SaveToStream();
    // The saved file starts with the loaded bytes, and is always the whole layout.
    const size_t kept = size < 480 ? size : 480;
    if (tx.FileStream.Size() != 480 || std::memcmp(tx.FileStream.Data(), data, kept) != 0) __builtin_trap();
    return 0;
}
