#include <cmath>
#include <string>

#include "survey/Corvex.h"
#include "survey/ExportText.h"
#include "survey/GpsTrackFile.h"

using namespace exporttext;

namespace {

constexpr const char* kKmlNamespace = "http://earth.google.com/kml/2.2";
constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/1";
constexpr const char* kGpxSchema = "http://www.topografix.com/GPX/1/1/gpx.xsd";
constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kMakerAddress = "http://www.zuduvuruzev.example/";

// The file-name part of a path: what follows its last separator, of either kind.
std::string FileNamePart(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Left-aligned in width, as "%-<width>.7f" writes it.
void AppendLeft(std::string& out, double value, int width) {
    const size_t start = out.size();
    AppendFixed(out, value, 7);
    const size_t len = out.size() - start;
    if (len < static_cast<size_t>(width)) out.append(static_cast<size_t>(width) - len, ' ');
}

// Signed degrees of a reading's position; false for a position that the track readers would
// skip: not a finite number, or beyond ±90° or ±180° (-17960.0 converts to -180.000015).
bool Position(const TMeasure& m, float& lat, float& lon) {
    lat = DegreesFromDdmm(m.Latitude);
    lon = DegreesFromDdmm(m.Longitude);
    return gps::ValidPosition(lat, lon);
}

// Whether a reading's elevation is a height on Earth that a track can carry. Beyond 1e9 m either way
// it is none, and its GPX decimal could grow past what schema validators take (25 digits and more):
// it is left out as a non-finite one is.
bool HasElevation(float z) { return std::isfinite(z) && std::fabs(z) <= 1e9f; }

}  // namespace

int TCorvex::ExportKml(const RowList& rows, const std::string& path) {
    ExportStream.Clear();
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    out += std::string("<kml xmlns=\"") + kKmlNamespace + "\">\r\n";
    out += "<Document>\r\n";
    out += "\t<name>" + XmlText(path) + "</name>\r\n";
    out += "\t<Placemark>\r\n";
    out += "\t\t<name>" + XmlText(FileNamePart(path)) + "</name>\r\n";
    out += "        <visibility>1</visibility>\r\n";
    out += "        <Style>\r\n";
    out += "            <LineStyle id=\"khLineStyle989\">\r\n";
    out += "            <color>fff000ff</color>\r\n";
    out += "            </LineStyle>\r\n";
    out += "        </Style>\r\n";
    out += "\t\t<LineString>\r\n";
    out += "\t\t\t<tessellate>1</tessellate>\r\n";
    out += "\t\t\t<altitudeMode>clampToGround</altitudeMode>\r\n";
    out += "\t\t\t<coordinates>\r\n";
    out += "            ";
    int leftOut = 0;
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[static_cast<size_t>(i)];
        if (m.Latitude == 0 && m.Longitude == 0) return;
        float lat = 0, lon = 0;
        if (!Position(m, lat, lon)) {
            ++leftOut;
            return;
        }
        AppendFixed(out, lon, 6);
        out += ',';
        AppendFixed(out, lat, 6);
        out += ",0 ";
    });
    out += "</coordinates>\r\n";
    out += "\t\t</LineString>\r\n";
    out += "\t</Placemark>\r\n";
    out += "</Document>\r\n";
    out += "</kml>\r\n";
    ExportStream.WriteText(out);
    return leftOut;
}

int TCorvex::ExportPcx5(const RowList& rows) {
    ExportStream.Clear();
    std::string out;
    int leftOut = 0;
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[static_cast<size_t>(i)];
        float lat = 0, lon = 0;
        if (!Position(m, lat, lon)) {
            ++leftOut;
            return;
        }
        if (out.empty()) {
            out =
                "H  SOFTWARE NAME & VERSION\r\n"
                "I  PCX5 2.09\r\n"
                "\r\n"
                "H  R DATUM                IDX DA             DF             DX             DY             DZ\r\n"
                "M  G WGS 84               121 +0.000000e+000 +0.000000e+000 +0.000000e+000 +0.000000e+000 "
                "+0.000000e+000\r\n"
                "\r\n"
                "H  COORDINATE SYSTEM\r\n"
                "U  LAT LON DEG\r\n"
                "\r\n"
                "H  LATITUDE    LONGITUDE    DATE      TIME     ALT   ;track\r\n"
                "\r\n";
        }
        out += "T  ";
        out += lat >= 0 ? 'N' : 'S';
        AppendLeft(out, std::fabs(lat), 10);
        out += ' ';
        out += lon >= 0 ? 'E' : 'W';
        AppendLeft(out, std::fabs(lon), 11);
        out += " 01-JAN-01 00:00:00 ";
        std::string alt;
        AppendFixed(alt, HasElevation(m.ZRx) ? m.ZRx : gps::kPcx5NoAltitude, 2);
        if (alt.size() < 10) out.append(10 - alt.size(), ' ');
        out += alt;
        out += "\r\n";
    });
    ExportStream.WriteText(out);
    return leftOut;
}

int TCorvex::ExportGpx(const RowList& rows) {
    ExportStream.Clear();
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n";
    out += std::string("<gpx xmlns=\"") + kGpxNamespace + "\" creator=\"Tenvar II\" version=\"1.1\" xmlns:xsi=\"" +
           kXsiNamespace + "\" xsi:schemaLocation=\"" + kGpxNamespace + " " + kGpxSchema + "\">\r\n";
    out += "\r\n";
    out += "  <metadata>\r\n";
    out += std::string("    <link href=\"") + kMakerAddress + "\">\r\n";
    out += "      <text>Veva zuduvuruzev</text>\r\n";
    out += "    </link>\r\n";
    out += "  </metadata>\r\n";
    out += "  <trk>\r\n";
    out += "    <name>Tenvar track</name>\r\n";
    out += "    <trkseg>\r\n";
    out.reserve(out.size() + static_cast<size_t>(Count()) * 96);
    int leftOut = 0;
    ForEachKept(rows, [&](int i) {
        const TMeasure& m = *Measures[static_cast<size_t>(i)];
        float lat = 0, lon = 0;
        if (!Position(m, lat, lon)) {
            ++leftOut;
            return;
        }
        out += "      <trkpt lat=\"";
        AppendFixed(out, lat, 6);
        out += "\" lon=\"";
        // GPX longitudes lie below 180 (maxExclusive): 180 E is written as the same meridian, 180 W.
        AppendFixed(out, lon == 180 ? -180.0f : lon, 6);
        out += "\">\r\n";
        if (HasElevation(m.ZRx)) {
            out += "        <ele>";
            AppendFixed(out, m.ZRx, 6);
            out += "</ele>\r\n";
        }
        out += "      </trkpt>\r\n";
    });
    out += "    </trkseg>\r\n";
    out += "  </trk>\r\n";
    out += "\r\n";
    out += "</gpx>\r\n";
    ExportStream.WriteText(out);
    return leftOut;
}
