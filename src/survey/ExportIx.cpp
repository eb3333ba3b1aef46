#include <array>
#include <cstdint>
#include <string>

#include "base/Text.h"
#include "survey/Corvex.h"
#include "survey/ExportText.h"

using namespace exporttext;

namespace {

constexpr int kIndexes = 10;
using Pattern = std::array<int, kIndexes>;

const char kMissingPair[] = ",*****,*****";

// The pattern position of a frequency index, 0 when absent (also for indexes outside 0..9).
int PositionOf(const Pattern& pattern, int index) {
    return index >= 0 && index < kIndexes ? pattern[static_cast<size_t>(index)] : 0;
}

}  // namespace

// Slots are looked up afresh at every step and the text is built apart from ExportStream, so
// that nothing depends on what the window does while messages are processed.
void TCorvex::ExportIxRes(const RowList& rows, float separation, int loop, int component) {
    ExportStream.Clear();
    const auto at = [&](int i) -> const TMeasure* {
        if (i < 0 || i >= kMaxMeasures || i >= rows.Count()) return nullptr;
        return Measures[static_cast<size_t>(i)].get();
    };
    const auto selected = [&](const TMeasure& m) {
        return m.Separation == separation && (m.LoopV() ? 1 : 0) == loop;
    };

    int s = 0;
    while (at(s) && !selected(*at(s))) ++s;
    if (!at(s)) return;

    // The frequency pattern: the fullest of the consecutive soundings from s, up to the first one
    // with exactly SoundingSize readings.
    const int64_t soundingSize = at(s)->SoundingSize;
    const int64_t passLimit = int64_t{kMaxMeasures} - soundingSize - 1;
    Pattern pattern{};
    int best = 0;
    int i = s;
    for (;;) {
        Pattern pass{};
        int count = 0;
        for (int k = 0; k < kIndexes; ++k) {
            if (!at(i)) {
                i = kMaxMeasures;
                break;
            }
            if (FrequencyIndexOf(i) == k) {
                pass[static_cast<size_t>(k)] = ++count;
                ++i;
            }
        }
        if (count >= best) {
            best = count;
            pattern = pass;
        }
        // A reading outside the frequency table starts no sounding: pass over it.
        if (count == 0 && i < kMaxMeasures) ++i;
        if (i >= passLimit || !at(i)) break;
        host.ProcessMessages();
        if (count == soundingSize) break;
    }

    const TMeasure& head = *at(s);
    std::string out = "/COIL SEPARATION: ";
    AppendFixed(out, separation, 2);
    out += " METERS\r\n/FREQUENCIES:";
    for (int k = 0; k < kIndexes; ++k)
        if (pattern[static_cast<size_t>(k)]) {
            out += ' ';
            out += std::to_string(FrequencyOfIndex(k));
        }
    out += "\r\nLINE ";
    out += BoundedText(head.Name, sizeof head.Name);
    out += "\r\n X   Y";
    for (int k = 0; k < kIndexes; ++k) {
        if (!pattern[static_cast<size_t>(k)]) continue;
        const std::string f = std::to_string(FrequencyOfIndex(k));
        out += "   ";
        out += f;
        out += "Hz_I   ";
        out += f;
        out += "Hz_Q";
    }
    out += "\r\n";

    const int c = component >= 0 && component < 3 ? component : 0;
    while (const TMeasure* m = at(s)) {
        if (!selected(*m)) {
            ++s;
            continue;
        }
        const float x0 = m->XRx, y0 = m->YRx;
        bool station = false;
        for (int t = s; t < s + best && at(t) && !station; ++t) {
            const TMeasure& r = *at(t);
            station = rows.Kept(t) && PositionOf(pattern, FrequencyIndexOf(t)) != 0 && r.XRx == x0 && r.YRx == y0;
        }
        if (!station) {
            ++s;
            continue;
        }
        const int rowStart = s;
        AppendFixed(out, static_cast<double>(x0) + static_cast<double>(separation) * 0.5, 2);
        out += ',';
        AppendFixed(out, y0, 2);
        for (int p = 1; p <= best && s < kMaxMeasures;) {
            const TMeasure* r = at(s);
            if (!r) {
                out += kMissingPair;
                ++p;
                continue;
            }
            if (!rows.Kept(s)) {
                out += kMissingPair;
                ++s;
                ++p;
                continue;
            }
            const int position = PositionOf(pattern, FrequencyIndexOf(s));
            if (position == 0) {
                // Its frequency is not in the table: it takes no place in the row.
                ++s;
                continue;
            }
            if (position != p) {
                out += kMissingPair;
                host.ProcessMessages();
            } else if (r->XRx == x0 && r->YRx == y0) {
                out += ',';
                AppendFixed(out, r->Percent(c), 2);
                out += ',';
                AppendFixed(out, r->Percent(3 + c), 2);
                ++s;
            } else {
                out += kMissingPair;
                ++s;
            }
            ++p;
        }
        host.ProcessMessages();
        out += "\r\n";
        if (s == rowStart) ++s;
    }
    ExportStream.WriteText(out);
}
