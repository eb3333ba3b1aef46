#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// GPS track files as the topography import and its point picker read them: GPX (".gpx") through
// an XML parser, PCX5 track files (".trk") line by line; the kind is chosen by the extension.
namespace gps {

enum class TrackKind { None, Gpx, Pcx5 };

// By the file name's extension, compared in lower case.
TrackKind TrackKindOf(const std::string& fileName);

// Files larger than this are refused rather than read into memory.
constexpr size_t kMaxTrackFileSize = 64u << 20;

// The file's bytes; false when there is no file of that name. A name that is no file to read, a
// failed open and a file over kMaxTrackFileSize raise Exception with the reason.
bool ReadText(const std::string& fileName, std::string& text);
// Lines without their line breaks (CR LF, LF or CR).
std::vector<std::string> SplitLines(std::string_view text);

// The text-to-number conversion of the readers: blanks around, a sign, digits with '.' (or the
// user's decimal separator) and an exponent. Anything else raises Exception
// "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, double& value);

struct TrackPoint {
    float Latitude = 0;  // decimal degrees
    float Longitude = 0;
    float Elevation = 0;  // metres
};

// One line of the point picker and the position it picks: none for track names, blank lines and
// PCX5 lines that are no points.
struct PickerLine {
    std::string Text;  // UTF-8 for GPX, the file's 8-bit text for PCX5
    bool HasPosition = false;
    std::string Latitude, Longitude;  // signed decimal degrees, as text
};

// What the topography import and the point picker take from one file, in one reading.
struct TrackFile {
    TrackKind Kind = TrackKind::None;
    // The points that carry an elevation, in file order: GPX points whose <ele> is beyond
    // 0.001 m; PCX5 point lines that have an altitude other than the "none" value -9999.
    std::vector<TrackPoint> Points;
    // Point elements (GPX waypoints and track points) or point lines (PCX5), elevation or not.
    int PointCount = 0;
    // Those of them left out for want of a position: missing, not a finite number, a latitude
    // beyond ±90° or a longitude beyond ±180°, minutes or seconds of 60 or more. They give
    // neither a point nor a position in the picker.
    int Skipped = 0;
    std::vector<PickerLine> Picker;
    // Why the reading stopped before the end (a GPX file that is not well-formed XML there);
    // what came before it was read.
    std::string Problem;
};

// A number that does not convert and PCX5 coordinates in a unit other than decimal degrees,
// degrees-minutes or degrees-minutes-seconds raise Exception.
TrackFile ParseTrackFile(TrackKind kind, std::string_view text);
// By the file's extension; an empty TrackFile for a missing file or another extension; raises
// Exception as ReadText does.
TrackFile ReadTrackFile(const std::string& fileName);

// A position that a map can place: finite, latitude within ±90°, longitude within ±180°. The
// readers skip any other, and the track writers leave it out.
bool ValidPosition(double lat, double lon);

// PCX5's altitude of a point without one.
constexpr double kPcx5NoAltitude = -9999;

// PCX5 "U" line units of the coordinates.
enum class Pcx5Unit { Deg, Dm, Dms };

// One PCX5 point line ("T" or "W" first; a latitude field N/S and the longitude field E/W right
// behind it; the elevation behind the time); false when the line is no point line or its
// position is none (see TrackFile::Skipped). hasElevation is false for the altitude -9999, a
// line without an altitude and one that is not a finite number; their Elevation is -9999.
bool ParsePcx5Line(const std::string& line, Pcx5Unit unit, TrackPoint& point, bool& hasElevation);

}  // namespace gps
