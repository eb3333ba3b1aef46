#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "base/Host.h"

namespace calib {

// Colours of report lines: 32-bit values with red in the low byte.
constexpr uint32_t kColourBlack = 0;
constexpr uint32_t kColourRed = 0x0000FF;
constexpr uint32_t kColourBlue = 0xFF0000;

// One line of a report as the rich-text box shows it: bold and colour apply to that line only.
// Text is UTF-8.
struct ReportLine {
    std::string Text;
    bool Bold = false;
    uint32_t Colour = kColourBlack;
    // The paragraph's tab stops in points; none when empty.
    std::vector<int> TabStops;
    bool operator==(const ReportLine&) const = default;
};

// The paragraph tab stops both calibration reports set after their identification lines, in points.
inline const std::vector<int> kReportTabStops = {20, 26, 30};

// The report box as the records write into it: attributes set before an append apply to that
// append only. An appended text holding "\r\n" becomes several lines with the same attributes.
class ReportBox {
public:
    void Clear();
    void AddBold() { bold_ = true; }
    void SetColour(uint32_t colour) { colour_ = colour; }
    // Paragraph tab stops in points, for the lines appended from here on.
    void SetTabStops(std::vector<int> points) { TabStops = std::move(points); }
    void Add(const std::string& text);

    std::vector<ReportLine> Lines;
    std::vector<int> TabStops;

private:
    bool bold_ = false;
    uint32_t colour_ = kColourBlack;
};

// The base record of the calibration program: file tag, type code, serial number and the file
// image. The receiver calibration record derives from it; a receiver file of type 1 is loaded
// into a bare one, which has nothing to read or show.
class TCorvex {
public:
    static constexpr uint32_t kFileTag = 0x80000001;

    explicit TCorvex(Host& host = NullHost::Instance());
    virtual ~TCorvex();
    TCorvex(const TCorvex&) = delete;
    TCorvex& operator=(const TCorvex&) = delete;

    virtual void SaveToStream() {}
    virtual void LoadFromStream() {}
    virtual void Display(ReportBox&) {}

    // SaveToStream, then the whole file image to fileName (created or replaced), under the
    // hourglass. An empty name does nothing. File errors pass to the caller as Exception.
    void SaveToFile(const std::string& fileName);

    uint32_t FileTag = kFileTag;
    uint8_t SystemType = 0;
    uint32_t SerialNumber = 0;
    ByteStream FileStream;
    Host& host;
};

}  // namespace calib
