#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// GPS track files as the topography import reads them: a scan of text lines for fixed tokens,
// not an XML parser. GPX (".gpx") and PCX5 track files (".trk"), chosen by the extension.
namespace gps {

enum class TrackKind { None, Gpx, Pcx5 };

// By the file name's extension, compared in lower case.
TrackKind TrackKindOf(const std::string& fileName);

// Files larger than this are refused rather than read into memory.
constexpr size_t kMaxTrackFileSize = 64u << 20;

// The file's lines without their line breaks; false when it cannot be read. A file over
// kMaxTrackFileSize raises Exception.
bool ReadLines(const std::string& fileName, std::vector<std::string>& lines);
std::vector<std::string> SplitLines(std::string_view text);

// The text-to-number conversion of the readers: blanks around, a sign, digits with '.' (or the
// user's decimal separator) and an exponent. Anything else raises Exception
// "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, double& value);

struct TrackPoint {
    float Latitude = 0;   // decimal degrees
    float Longitude = 0;
    float Elevation = 0;  // metres
};

// 0 for a missing file or another extension. GPX: the non-empty lines holding "<ele>";
// PCX5: the non-empty lines starting with 'T' or 'W'.
int CountTrackPoints(const std::string& fileName);
int CountTrackPoints(TrackKind kind, const std::vector<std::string>& lines);

// Points in file order, at most capacity of them. GPX keeps only points with an elevation
// beyond 0.001 m; PCX5 keeps every point line. A number that does not convert raises Exception.
std::vector<TrackPoint> ReadTrackPoints(const std::string& fileName, size_t capacity);
std::vector<TrackPoint> ReadTrackPoints(TrackKind kind, const std::vector<std::string>& lines, size_t capacity);
// The array form: n holds the capacity on entry and the number read on return.
void ReadTrackPoints(const std::string& fileName, float* latitude, float* longitude, float* elevation, int& n);

// One PCX5 point line ("T" or "W" first, " N"/" S" latitude, " E"/" W" longitude, the elevation
// behind the time); false when the line is no point line.
bool ParsePcx5Line(const std::string& line, TrackPoint& point);

// The lines the point picker lists for a file: GPX positions as
// "Lat: 045.123457     Long: 005.123457     Alt: 123.450     Name : x", track names, or the
// PCX5 lines as they stand.
std::vector<std::string> PickerLines(TrackKind kind, const std::vector<std::string>& lines);
// The latitude and longitude texts of a picker line; false when the line holds no position.
bool PickPosition(TrackKind kind, const std::string& line, std::string& latitude, std::string& longitude);

}  // namespace gps
