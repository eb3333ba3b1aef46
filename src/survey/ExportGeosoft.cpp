#include <array>
#include <string>

#include "base/Frequencies.h"
#include "base/NumberFormat.h"
#include "survey/Corvex.h"
#include "survey/ExportText.h"

using namespace exporttext;

namespace {

// The writer uses the frequency table itself, not the store's: a plain store exports the same way
// as an instrument's.
constexpr std::array<float, kFrequencyCount> kXyzFrequencies = [] {
    std::array<float, kFrequencyCount> f{};
    for (int i = 0; i < kFrequencyCount; ++i) f[static_cast<size_t>(i)] = kFrequenciesHz[static_cast<size_t>(i)];
    return f;
}();
constexpr float kFrequencyWindow = 15;
constexpr double kStationTolerance = 0.01;

const char kMarkerBlock[] =
    "     *****          *****          *****          *****          *****          *****     ";

struct HeaderColumn {
    std::string name;
    int width;
};

std::vector<HeaderColumn> HeaderColumns() {
    std::vector<HeaderColumn> cols = {{"STN", 9},   {"LATITUDE", 15}, {"LONGITUDE", 15}, {"X_Rx", 10},
                                      {"Y_Rx", 10}, {"Z", 10},        {"COIL_SEP", 11},  {"LOOP", 5}};
    for (float f : kXyzFrequencies) {
        const std::string hz = std::to_string(static_cast<int>(f)) + "HZ";
        for (const char* c : {"HX_IP_", "HX_QD_", "HY_IP_", "HY_QD_", "HZ_IP_", "HZ_QD_"}) cols.push_back({c + hz, 15});
    }
    return cols;
}

void AppendHeader(std::string& out) {
    const auto cols = HeaderColumns();
    out += '/';
    for (const auto& c : cols) AppendRightSpaced(out, c.name, c.width);
    out += "\r\n/";
    for (const auto& c : cols) {
        out += ' ';
        out.append(static_cast<size_t>(c.width - 1), '=');
    }
    out += "\r\n";
}

void AppendNumber(std::string& out, double value, int decimals, int width, char sep) {
    PatternBuffer buffer;
    AppendRightSpaced(out, PatternText(value, decimals, sep, buffer), width);
}

bool NearX(float x, float x0) { return x0 - kStationTolerance < x && x < x0 + kStationTolerance; }

}  // namespace

void TCorvex::ExportGeosoftXyz(const RowList& rows) {
    ExportStream.Clear();
    const char sep = UserDecimalSeparator();
    const int n = std::min(Count(), rows.Count());
    std::string out;
    out.reserve(static_cast<size_t>(n) * 200 + 2048);
    AppendHeader(out);

    int written = 0;
    int base = 0;
    while (base < n) {
        if (!rows.Kept(base)) {
            ++base;
            continue;
        }
        const TMeasure& first = *Measures[static_cast<size_t>(base)];
        ++written;
        AppendRightSpaced(out, std::to_string(written), 10);
        AppendNumber(out, first.Latitude, 4, 16, sep);
        AppendNumber(out, first.Longitude, 4, 16, sep);
        AppendNumber(out, first.XRx, 2, 10, sep);
        AppendNumber(out, first.YRx, 2, 10, sep);
        AppendNumber(out, first.ZRx, 2, 10, sep);
        AppendNumber(out, first.Separation, 2, 9, sep);
        AppendRightSpaced(out, first.LoopV() ? "V" : "H", 5);

        const float x0 = first.XRx;
        int j = 0, consumed = 0;
        for (float f : kXyzFrequencies) {
            const int idx = base + j;
            if (idx >= n) break;
            const TMeasure& r = *Measures[static_cast<size_t>(idx)];
            const bool near = NearX(r.XRx, x0);
            const bool kept = rows.Kept(idx);
            const float freq = r.Current.Frequency;
            const bool inWindow = f - kFrequencyWindow < freq && freq < f + kFrequencyWindow;
            if (near && kept && inWindow) {
                for (float v : {r.HxIp, r.HxOp, r.HyIp, r.HyOp, r.HzIp, r.HzOp}) AppendNumber(out, v, 2, 16, sep);
                ++consumed;
                ++j;
                continue;
            }
            out += kMarkerBlock;
            if (near && kept && freq >= f + kFrequencyWindow) continue;  // a higher frequency: try it next
            if (near && !kept && inWindow) ++consumed;
            ++j;
        }
        out += "\r\n";
        // A reading that matches no frequency would leave the row where it is: always move on.
        base += consumed > 0 ? consumed : 1;
    }
    ExportStream.WriteText(out);
}
