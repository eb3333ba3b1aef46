// Arbitrary bytes as a GPS track file, read as GPX and as PCX5, as the topography import and the
// point picker read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Exception.h"
#include "survey/GpsTrackFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (gps::TrackKind kind : {gps::TrackKind::Gpx, gps::TrackKind::Pcx5}) {
        try {
            const gps::TrackFile f = gps::ParseTrackFile(kind, text);
            if (f.Points.size() > static_cast<size_t>(f.PointCount)) __builtin_trap();
        } catch (const Exception&) {
        }
    }
    return 0;
}
