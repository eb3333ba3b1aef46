#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Host.h"
#include "calibrate/core/Corvex.h"

class TPortVirt;

namespace calib {

// Colours as the windows take them: 0x00BBGGRR, red in the low byte (black, red and blue come with
// the base record).
constexpr uint32_t kColourMaroon = 128;
constexpr uint32_t kColourGreen = 0x8000;
constexpr uint32_t kColourOrange = 33023;

// What the transmitter record and its procedures need from the main window. The main window
// implements it; tests use a scripted one. Texts are UTF-8. Labels, tabs and buttons are named by
// their control names (for example "LabelGain440", "TabSheetGains", "BtnStopMultiEm").
class TxView : public Host {
public:
    // The program's one port object, null when there is none. Read at each operation, never kept.
    virtual ::TPortVirt* Port() = 0;
    // Set by the STOP buttons; the procedures and emission tests read it between steps.
    virtual bool StopRequested() = 0;

    // The events log: appends one line; bold and colour apply to that line.
    virtual void AppendLog(const std::string& text, bool bold, uint32_t colour) = 0;

    // The "Raw text report" box: cleared and filled with these lines.
    virtual void ShowTxReport(const std::vector<ReportLine>& lines) = 0;

    // Page labels.
    virtual void SetLabel(const std::string& name, const std::string& text) = 0;
    virtual void SetLabelColour(const std::string& name, uint32_t colour) = 0;
    virtual void SetLabelEnabled(const std::string& name, bool enabled) = 0;
    // Tab pages of an incomplete calibration item are highlighted.
    virtual void SetTabHighlighted(const std::string& tabName, bool highlighted) = 0;
    // Buttons the emission tests enable while readings arrive.
    virtual void SetControlEnabled(const std::string& name, bool enabled) = 0;
    // The multi emission's frequency step 0 to 9 (the change-frequency button's Tag).
    virtual int MultiEmFrequencyStep() = 0;
};

}  // namespace calib
