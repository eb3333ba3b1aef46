#include "survey/GpsTrackFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include "base/Exception.h"
#include "base/NumberFormat.h"

namespace gps {
namespace {

constexpr std::string_view kWpt = "<wpt lat=\"";
constexpr std::string_view kTrkpt = "<trkpt lat=\"";
constexpr std::string_view kLon = "lon=\"";
constexpr std::string_view kEle = "<ele>";
constexpr std::string_view kName = "<name>";
constexpr std::string_view kNameEnd = "</name>";
constexpr std::string_view kWptEnd = "</wpt>";
constexpr std::string_view kTrk = "<trk>";

bool Holds(std::string_view s, std::string_view token) { return s.find(token) != std::string_view::npos; }

// What follows the first occurrence of token; false when there is none.
bool Behind(std::string_view s, std::string_view token, std::string_view& rest) {
    const size_t at = s.find(token);
    if (at == std::string_view::npos) return false;
    rest = s.substr(at + token.size());
    return true;
}

// The text up to the next stop character; nothing when there is none.
std::string_view UpTo(std::string_view s, char stop) {
    const size_t at = s.find(stop);
    return at == std::string_view::npos ? std::string_view{} : s.substr(0, at);
}

std::string_view UpToBlank(std::string_view s) {
    const size_t at = s.find(' ');
    return at == std::string_view::npos ? s : s.substr(0, at);
}

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

bool IsPointLine(std::string_view line) { return !line.empty() && (line[0] == 'T' || line[0] == 'W'); }

// The GPX position of a point line behind its token: false without "lon=".
bool GpxPosition(std::string_view& rest, double& lat, double& lon) {
    lat = StrToFloat(UpTo(rest, '"'));
    if (!Behind(rest, kLon, rest)) return false;
    lon = StrToFloat(UpTo(rest, '"'));
    return true;
}

double GpxElevation(std::string_view s, std::string_view* after = nullptr) {
    std::string_view rest;
    Behind(s, kEle, rest);
    const std::string_view text = UpTo(rest, '<');
    if (after) *after = rest.substr(text.size());
    return StrToFloat(text);
}

std::string GpxName(std::string_view s) {
    std::string_view rest;
    Behind(s, kName, rest);
    const size_t end = rest.find(kNameEnd);
    return std::string(end == std::string_view::npos ? rest : rest.substr(0, end));
}

// The three-section pattern: positive, negative (its own minus sign, on the magnitude), zero.
std::string FormatSections(double v, std::string_view positive, std::string_view negative, std::string_view zero) {
    if (v > 0) return FormatFloat(positive, v, '.', ',');
    if (v < 0) return FormatFloat(negative, -v, '.', ',');
    return FormatFloat(zero, 0.0, '.', ',');
}

// A signed PCX5 coordinate behind " N"/" S" (or " E"/" W"), searched in s; rest is what
// follows the token.
bool Pcx5Coordinate(std::string_view s, char plus, char minus, std::string_view& text, bool& negative,
                    std::string_view& rest) {
    const char pos[3] = {' ', plus, 0}, neg[3] = {' ', minus, 0};
    negative = false;
    if (!Behind(s, pos, rest)) {
        if (!Behind(s, neg, rest)) return false;
        negative = true;
    }
    text = UpToBlank(rest);
    return true;
}

}  // namespace

TrackKind TrackKindOf(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return TrackKind::None;
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".gpx") return TrackKind::Gpx;
    if (ext == ".trk") return TrackKind::Pcx5;
    return TrackKind::None;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

bool ReadLines(const std::string& fileName, std::vector<std::string>& lines) {
    lines.clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    if (static_cast<unsigned long long>(size) > kMaxTrackFileSize)
        throw Exception("The file " + fileName + " is too large to be a GPS track");
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) return false;
    lines = SplitLines(text);
    return true;
}

bool TryStrToFloat(std::string_view text, double& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty() || text.size() > 64) return false;
    std::string s(text);
    const char sep = UserDecimalSeparator();
    if (sep != '.') std::replace(s.begin(), s.end(), sep, '.');
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view text) {
    double v = 0;
    if (!TryStrToFloat(text, v)) throw Exception("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

int CountTrackPoints(TrackKind kind, const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& line : lines) {
        if (kind == TrackKind::Gpx && Holds(line, kEle)) ++n;
        if (kind == TrackKind::Pcx5 && IsPointLine(line)) ++n;
    }
    return n;
}

int CountTrackPoints(const std::string& fileName) {
    const TrackKind kind = TrackKindOf(fileName);
    std::vector<std::string> lines;
    if (kind == TrackKind::None || !ReadLines(fileName, lines)) return 0;
    return CountTrackPoints(kind, lines);
}

bool ParsePcx5Line(const std::string& line, TrackPoint& point) {
    if (!IsPointLine(line)) return false;
    std::string_view latText, lonText, rest, tail;
    bool south = false, west = false;
    if (!Pcx5Coordinate(line, 'N', 'S', latText, south, rest)) return false;
    if (!Pcx5Coordinate(rest, 'E', 'W', lonText, west, tail)) return false;
    const double lat = StrToFloat(latText);
    const double lon = StrToFloat(lonText);
    double ele = 0;
    // The elevation follows the time hh:mm:ss: skip the seconds and one more character.
    const size_t c1 = tail.find(':');
    const size_t c2 = c1 == std::string_view::npos ? c1 : tail.find(':', c1 + 1);
    if (c2 != std::string_view::npos && c2 + 4 <= tail.size()) {
        const std::string_view from = SkipBlanks(tail.substr(c2 + 4));
        const size_t blank = from.find(' ');
        ele = StrToFloat(blank == std::string_view::npos ? from.substr(0, 6) : from.substr(0, blank));
    }
    point.Latitude = static_cast<float>(south ? -lat : lat);
    point.Longitude = static_cast<float>(west ? -lon : lon);
    point.Elevation = static_cast<float>(ele);
    return true;
}

std::vector<TrackPoint> ReadTrackPoints(TrackKind kind, const std::vector<std::string>& lines, size_t capacity) {
    std::vector<TrackPoint> points;
    if (capacity == 0) return points;
    for (size_t i = 0; i < lines.size() && points.size() < capacity; ++i) {
        const std::string& line = lines[i];
        if (kind == TrackKind::Pcx5) {
            TrackPoint p;
            if (ParsePcx5Line(line, p)) points.push_back(p);
            continue;
        }
        if (kind != TrackKind::Gpx) break;
        std::string_view rest;
        if (!Behind(line, kWpt, rest) && !Behind(line, kTrkpt, rest)) continue;
        double lat = 0, lon = 0, ele = 0;
        if (!GpxPosition(rest, lat, lon)) continue;
        if (Holds(rest, kEle)) {
            ele = GpxElevation(rest);
        } else {
            while (++i < lines.size()) {
                if (Holds(lines[i], kEle)) {
                    ele = GpxElevation(lines[i]);
                    break;
                }
                if (Holds(lines[i], kWptEnd)) break;
            }
        }
        if (std::fabs(ele) > 0.001)
            points.push_back({static_cast<float>(lat), static_cast<float>(lon), static_cast<float>(ele)});
    }
    return points;
}

std::vector<TrackPoint> ReadTrackPoints(const std::string& fileName, size_t capacity) {
    const TrackKind kind = TrackKindOf(fileName);
    std::vector<std::string> lines;
    if (kind == TrackKind::None || !ReadLines(fileName, lines)) return {};
    return ReadTrackPoints(kind, lines, capacity);
}

void ReadTrackPoints(const std::string& fileName, float* latitude, float* longitude, float* elevation, int& n) {
    const auto points = ReadTrackPoints(fileName, n > 0 ? static_cast<size_t>(n) : 0);
    for (size_t k = 0; k < points.size(); ++k) {
        latitude[k] = points[k].Latitude;
        longitude[k] = points[k].Longitude;
        elevation[k] = points[k].Elevation;
    }
    n = static_cast<int>(points.size());
}

std::vector<std::string> PickerLines(TrackKind kind, const std::vector<std::string>& lines) {
    if (kind == TrackKind::Pcx5) return lines;
    std::vector<std::string> out;
    if (kind != TrackKind::Gpx) return out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        double lat = 0, lon = 0, ele = 0;
        std::string name;
        bool named = false;
        std::string_view rest;
        if (Behind(line, kWpt, rest)) {
            if (GpxPosition(rest, lat, lon)) {
                // Reads the lines up to the end of the waypoint; elevation only where asked for.
                auto scanToEnd = [&](bool takeElevation) {
                    while (++i < lines.size()) {
                        std::string_view l = lines[i];
                        if (takeElevation && Holds(l, kEle)) ele = GpxElevation(l, &l);
                        if (Holds(l, kName)) {
                            name = GpxName(l);
                            named = true;
                        }
                        if (Holds(lines[i], kWptEnd)) break;
                    }
                };
                if (Holds(rest, kEle)) {
                    std::string_view after;
                    ele = GpxElevation(rest, &after);
                    if (Holds(after, kName)) {
                        name = GpxName(after);
                        named = true;
                    } else if (!Holds(rest, kWptEnd)) {
                        scanToEnd(false);
                    }
                } else if (!Holds(rest, kWptEnd)) {
                    scanToEnd(true);
                }
            }
        } else if (Behind(line, kTrkpt, rest)) {
            if (GpxPosition(rest, lat, lon)) {
                if (Holds(rest, kEle)) {
                    ele = GpxElevation(rest);
                } else {
                    while (++i < lines.size()) {
                        if (Holds(lines[i], kEle)) {
                            ele = GpxElevation(lines[i]);
                            break;
                        }
                        if (Holds(lines[i], kWptEnd)) break;
                    }
                }
            }
        } else if (Behind(line, kTrk, rest)) {
            out.emplace_back();
            if (Holds(rest, kName)) {
                out.push_back("Track : " + GpxName(rest));
            } else {
                std::string_view r = rest;
                while (r.find('<') == std::string_view::npos && i + 1 < lines.size()) {
                    r = lines[++i];
                    if (Holds(r, kName)) out.push_back("Track : " + GpxName(r));
                }
            }
        }
        if (lat != 0 || lon != 0) {
            std::string text = "Lat:" + FormatSections(lat, " 000.000000", "-000.000000", " 000.000000") +
                               "     Long:" + FormatSections(lon, " 000.000000", "-000.000000", " 000.000000") +
                               "     Alt:" + FormatSections(ele, " 000.000", "-000.000", " 000.000");
            if (named) text += "     Name : " + name;
            out.push_back(std::move(text));
        }
    }
    return out;
}

bool PickPosition(TrackKind kind, const std::string& line, std::string& latitude, std::string& longitude) {
    std::string_view rest;
    if (kind == TrackKind::Gpx) {
        if (!Behind(line, "Lat:", rest)) return false;
        const std::string_view lat = UpToBlank(SkipBlanks(rest));
        if (!Behind(rest, "Long:", rest)) return false;
        latitude = std::string(lat);
        longitude = std::string(UpToBlank(SkipBlanks(rest)));
        return true;
    }
    if (kind != TrackKind::Pcx5 || !IsPointLine(line)) return false;
    std::string_view latText, lonText, tail;
    bool south = false, west = false;
    if (!Pcx5Coordinate(line, 'N', 'S', latText, south, rest)) return false;
    if (!Pcx5Coordinate(rest, 'E', 'W', lonText, west, tail)) return false;
    latitude = (south ? "-" : "") + std::string(latText);
    longitude = (west ? "-" : "") + std::string(lonText);
    return true;
}

}  // namespace gps
