// Arbitrary bytes as a GPS track file, read as GPX and as PCX5, by the topography import and the
// point picker.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Exception.h"
#include "survey/GpsTrackFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto lines = gps::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (gps::TrackKind kind : {gps::TrackKind::Gpx, gps::TrackKind::Pcx5}) {
        const int count = gps::CountTrackPoints(kind, lines);
        try {
            const auto points = gps::ReadTrackPoints(kind, lines, static_cast<size_t>(count));
            if (points.size() > static_cast<size_t>(count)) __builtin_trap();
        } catch (const Exception&) {
        }
        try {
            for (const std::string& line : gps::PickerLines(kind, lines)) {
                std::string lat, lon;
                gps::PickPosition(kind, line, lat, lon);
            }
        } catch (const Exception&) {
        }
    }
    return 0;
}
