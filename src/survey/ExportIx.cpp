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
    const auto selected = [&](const TMeasure& m) { return m.Separation == separation && (m.LoopV() ? 1 : 0) == loop; };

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
        if (i >= passLimit) break;
        host.ProcessMessages();
        if (count == soundingSize) break;
        // Past the data, or a reading outside the frequency table that no pass can consume: the
        // next pass would be this one again.
        if (count == 0) {
            if (!at(i)) break;
            ++i;
        }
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
    const auto position = [&](int t) { return PositionOf(pattern, FrequencyIndexOf(t)); };
    // A row starts at reading t when one of the next `best` readings is kept, in the pattern and
    // at t's position.
    const auto startsRow = [&](int t) {
        const TMeasure& m = *at(t);
        for (int u = t; u < t + best && at(u); ++u)
            if (rows.Kept(u) && position(u) != 0 && at(u)->XRx == m.XRx && at(u)->YRx == m.YRx) return true;
        return false;
    };
    // A kept reading outside the pattern that would start a row of its own: that row would consume
    // nothing and be written again without end.
    const auto stuck = [&](int t) { return selected(*at(t)) && rows.Kept(t) && position(t) == 0 && startsRow(t); };
    while (const TMeasure* m = at(s)) {
        if (!selected(*m) || !startsRow(s)) {
            ++s;
            continue;
        }
        const float x0 = m->XRx, y0 = m->YRx;
        AppendFixed(out, static_cast<double>(x0) + static_cast<double>(separation) * 0.5, 2);
        out += ',';
        AppendFixed(out, y0, 2);
        for (int p = 1; p <= best && s < kMaxMeasures;) {
            const TMeasure* r = at(s);
            if (!r) {
                out += kMissingPair;
            } else if (!rows.Kept(s)) {
                out += kMissingPair;
                ++s;
            } else if (position(s) != p) {
                if (position(s) == 0 && r->XRx == x0 && r->YRx == y0 && stuck(s)) {
                    ++s;  // passed over: its station's row goes on after it
                    continue;
                }
                // The station lacks this frequency: the reading waits for its own place.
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
    }
    ExportStream.WriteText(out);
}
