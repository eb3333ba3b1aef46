#include "survey/GpsTrackFile.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileKind.h"
#include "base/NumberFormat.h"
#include "base/NumberParse.h"
#include "survey/ExportText.h"

namespace gps {
namespace {

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view UpToBlank(std::string_view s) {
    const size_t at = s.find(' ');
    return at == std::string_view::npos ? s : s.substr(0, at);
}

bool IsPointLine(std::string_view line) { return !line.empty() && (line[0] == 'T' || line[0] == 'W'); }

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A number of a track file. Not-a-number and infinite values, as other programs write them
// ("nan", "inf", or digits beyond the range of a double), give NaN: the caller leaves the value
// out. Any other text that does not convert raises the conversion failure.
double FileNumber(std::string_view text) {
    double v = 0;
    if (TryStrToFloat(text, v)) return v;
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    if (SameLetters(t, "nan") || SameLetters(t, "inf") || SameLetters(t, "infinity"))
        return std::numeric_limits<double>::quiet_NaN();
    // Well-formed digits whose value no double holds.
    if (!t.empty() && t.size() <= 64 && std::all_of(t.begin(), t.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' ||
                   c == '+';
        })) {
        const std::string s(t);
        double ignored = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), ignored);
        if (ec == std::errc::result_out_of_range && ptr == s.data() + s.size())
            return std::numeric_limits<double>::quiet_NaN();
    }
    return StrToFloat(text);
}

// The three-section pattern: positive, negative (its own minus sign, on the magnitude), zero.
std::string FormatSections(double v, std::string_view positive, std::string_view negative, std::string_view zero) {
    if (v > 0) return FormatFloat(positive, v, '.', ',');
    if (v < 0) return FormatFloat(negative, -v, '.', ',');
    return FormatFloat(zero, 0.0, '.', ',');
}

// The picked texts of a listed GPX position: behind "Lat:" and "Long:", up to the next blank.
void PickGpxLine(PickerLine& line) {
    const std::string_view text = line.Text;
    const size_t lat = text.find("Lat:");
    if (lat == std::string_view::npos) return;
    const std::string_view rest = text.substr(lat + 4);
    const size_t lon = rest.find("Long:");
    if (lon == std::string_view::npos) return;
    line.Latitude = std::string(UpToBlank(SkipBlanks(rest)));
    line.Longitude = std::string(UpToBlank(SkipBlanks(rest.substr(lon + 5))));
    line.HasPosition = true;
}

std::string_view TrimXmlSpace(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Element names without any namespace prefix.
std::string_view LocalName(const XML_Char* name) {
    std::string_view s(name);
    const size_t colon = s.rfind(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// Encodings that expat does not know by itself: Windows-1252, which older programs declare, by its
// table; any other byte by byte as Latin-1, so that the markup and the numbers (plain ASCII) still
// read and only names may show the wrong letters.
int UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool cp1252 = n == "windows-1252" || n == "cp1252" || n == "x-cp1252";
    static constexpr std::array<int, 32> k80 = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    for (int i = 0; i < 256; ++i)
        info->map[i] = cp1252 && i >= 0x80 && i < 0xA0 ? k80[static_cast<size_t>(i - 0x80)] : i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Waypoints and track points by their elements and attributes, whatever the line layout.
// Only the point's own <ele> and <name> children count: an elevation is never taken from
// another point or from an extension.
class GpxReader {
public:
    explicit GpxReader(TrackFile& out) : out_(out) {}

    void Parse(std::string_view text) {
        std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
        if (!parser) throw Exception("Not enough memory to read the GPS file");
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &GpxReader::Start, &GpxReader::End);
        XML_SetCharacterDataHandler(parser_, &GpxReader::Characters);
        XML_SetUnknownEncodingHandler(parser_, UnknownEncoding, nullptr);
        const int size = static_cast<int>(std::min(text.size(), kMaxTrackFileSize + 1));
        if (XML_Parse(parser_, text.data(), size, XML_TRUE) == XML_STATUS_ERROR) {
            if (failure_) throw Exception(*failure_);
            out_.Problem = "The GPS file is not well-formed XML at line " +
                           std::to_string(XML_GetCurrentLineNumber(parser_)) + " (" +
                           XML_ErrorString(XML_GetErrorCode(parser_)) + "): only what comes before it was read";
        }
    }

private:
    struct Point {
        int depth = 0;
        bool waypoint = false;
        std::string lat, lon;
        std::optional<std::string> ele, name;
    };

    static void Start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<GpxReader*>(self)->OnStart(LocalName(name), attributes);
    }
    static void End(void* self, const XML_Char*) { static_cast<GpxReader*>(self)->OnEnd(); }
    static void Characters(void* self, const XML_Char* s, int len) {
        auto* r = static_cast<GpxReader*>(self);
        if (r->collect_) r->collect_->append(s, static_cast<size_t>(len));
    }

    void OnStart(std::string_view name, const XML_Char** attributes) {
        ++depth_;
        collect_ = nullptr;
        if (point_ && depth_ == point_->depth + 1) {
            if (name == "ele" && !point_->ele) collect_ = &point_->ele.emplace();
            if (name == "name" && point_->waypoint && !point_->name) collect_ = &point_->name.emplace();
        } else if (trackDepth_ && depth_ == trackDepth_ + 1 && name == "name" && !trackNamed_) {
            trackName_.clear();
            collect_ = &trackName_;
            inTrackName_ = true;
        } else if (!point_ && (name == "wpt" || name == "trkpt")) {
            point_ =
                Point{};  // not emplace(): clang 14 cannot tell a nested class with member defaults is constructible
            point_->depth = depth_;
            point_->waypoint = name == "wpt";
            for (const XML_Char** a = attributes; a[0]; a += 2) {
                const std::string_view key(a[0]);
                if (key == "lat") point_->lat = a[1];
                if (key == "lon") point_->lon = a[1];
            }
        } else if (!point_ && name == "trk") {
            trackDepth_ = depth_;
            trackNamed_ = false;
            out_.Picker.push_back({});
        }
    }

    void OnEnd() {
        collect_ = nullptr;
        if (point_ && depth_ == point_->depth) {
            Point p = std::move(*point_);
            point_.reset();
            Guarded([&] { Finish(p); });
        } else if (inTrackName_) {
            out_.Picker.push_back({"Track : " + trackName_, false, {}, {}});
            inTrackName_ = false;
            trackNamed_ = true;
        } else if (depth_ == trackDepth_) {
            trackDepth_ = 0;
        }
        --depth_;
    }

    // A conversion failure must not unwind through the parser: it stops it and is raised after.
    template <typename F>
    void Guarded(F f) {
        try {
            f();
        } catch (const Exception& e) {
            failure_ = e.Message();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void Finish(const Point& p) {
        ++out_.PointCount;
        // A point needs both coordinates, finite and in range; an empty <ele>, or one that is not
        // a finite number, is no elevation.
        const double lat = p.lat.empty() ? NAN : FileNumber(p.lat);
        const double lon = p.lon.empty() ? NAN : FileNumber(p.lon);
        if (!ValidPosition(lat, lon)) {
            ++out_.Skipped;
            return;
        }
        const std::string_view eleText = p.ele ? TrimXmlSpace(*p.ele) : std::string_view{};
        double ele = eleText.empty() ? 0.0 : FileNumber(eleText);
        if (!std::isfinite(ele)) ele = 0;
        if (std::fabs(ele) > 0.001)
            out_.Points.push_back({static_cast<float>(lat), static_cast<float>(lon), static_cast<float>(ele)});
        if (lat == 0 && lon == 0) return;
        PickerLine line;
        line.Text = "Lat:" + FormatSections(lat, " 000.000000", "-000.000000", " 000.000000") +
                    "     Long:" + FormatSections(lon, " 000.000000", "-000.000000", " 000.000000") +
                    "     Alt:" + FormatSections(ele, " 000.000", "-000.000", " 000.000");
        if (p.name) line.Text += "     Name : " + *p.name;
        PickGpxLine(line);
        out_.Picker.push_back(std::move(line));
    }

    TrackFile& out_;
    XML_Parser parser_ = nullptr;
    int depth_ = 0;
    std::optional<Point> point_;
    int trackDepth_ = 0;
    std::string trackName_;
    bool inTrackName_ = false, trackNamed_ = false;
    std::string* collect_ = nullptr;
    std::optional<std::string> failure_;
};

// The unit of a "U" line: "U  LAT LON DEG", "DM" or "DMS", in either case and whatever blanks or
// tabs part the words; any other raises Exception.
Pcx5Unit UnitOf(std::string_view line) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::vector<std::string_view> words;
    for (size_t at = 1; at < line.size();) {
        if (space(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !space(line[end])) ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    if (words.size() >= 3 && SameLetters(words[0], "LAT") && SameLetters(words[1], "LON")) {
        if (SameLetters(words[2], "DEG")) return Pcx5Unit::Deg;
        if (SameLetters(words[2], "DM")) return Pcx5Unit::Dm;
        if (SameLetters(words[2], "DMS")) return Pcx5Unit::Dms;
    }
    std::string what;
    for (std::string_view w : words) what += (what.empty() ? "" : " ") + std::string(w);
    throw Exception("The GPS file gives its coordinates as '" + what +
                    "', which cannot be read: only LAT LON DEG, DM or DMS");
}

// A coordinate field: the hemisphere letter right after a blank, then the number.
bool IsCoordinate(std::string_view field, char plus, char minus) {
    if (field.size() < 2 || (field[0] != plus && field[0] != minus)) return false;
    const char c = field[1];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
}

struct Pcx5Fields {
    std::string_view lat, lon, tail;  // tail: from the longitude field on
};

// The latitude field and the longitude field right behind it, each starting after a blank.
bool FindCoordinates(std::string_view line, Pcx5Fields& f) {
    std::string_view previous;
    for (size_t at = line.find(' '); at != std::string_view::npos; at = line.find(' ', at + 1)) {
        const std::string_view field = UpToBlank(line.substr(at + 1));
        if (field.empty()) continue;
        if (!previous.empty() && IsCoordinate(field, 'E', 'W')) {
            f.lat = previous;
            f.lon = field;
            f.tail = line.substr(at + 1);
            return true;
        }
        previous = IsCoordinate(field, 'N', 'S') ? field : std::string_view{};
    }
    return false;
}

// Degrees of a value in the file's unit; NaN for minutes or seconds of 60 or more.
double Degrees(double v, Pcx5Unit unit) {
    const double a = std::fabs(v);
    double deg = a;
    if (unit == Pcx5Unit::Dm) {
        const double d = std::trunc(a / 100);
        const double m = a - d * 100;
        if (m >= 60) return NAN;
        deg = d + m / 60;
    } else if (unit == Pcx5Unit::Dms) {
        const double d = std::trunc(a / 10000);
        const double m = std::trunc((a - d * 10000) / 100);
        const double sec = a - d * 10000 - m * 100;
        if (m >= 60 || sec >= 60) return NAN;
        deg = d + m / 60 + sec / 3600;
    }
    return v < 0 ? -deg : deg;
}

// A signed coordinate in degrees (NaN when the file's value is none), and its text as the picker
// gives it.
double Coordinate(std::string_view field, char minus, Pcx5Unit unit, std::string& text) {
    const bool negative = field[0] == minus;
    const std::string_view number = field.substr(1);
    const double deg = Degrees(FileNumber(number), unit);
    // Decimal degrees go as written; other units as the degrees they stand for.
    text = unit == Pcx5Unit::Deg ? (negative ? "-" : "") + std::string(number)
                                 : exporttext::Fixed(negative ? -deg : deg, 7);
    return negative ? -deg : deg;
}

// The altitude field, or kPcx5NoAltitude when the line has none or it is not a finite number.
double Pcx5Elevation(std::string_view tail) {
    // The elevation follows the time hh:mm:ss: skip the seconds and one more character.
    const size_t c1 = tail.find(':');
    const size_t c2 = c1 == std::string_view::npos ? c1 : tail.find(':', c1 + 1);
    if (c2 == std::string_view::npos || c2 + 4 > tail.size()) return kPcx5NoAltitude;
    const std::string_view from = SkipBlanks(tail.substr(c2 + 4));
    if (from.empty()) return kPcx5NoAltitude;
    const size_t blank = from.find(' ');
    const double ele = FileNumber(blank == std::string_view::npos ? from.substr(0, 6) : from.substr(0, blank));
    return std::isfinite(ele) ? ele : kPcx5NoAltitude;
}

// False for a line that is no point line, and for a point line without a position that a map
// can place.
bool ParsePcx5(std::string_view line, Pcx5Unit unit, TrackPoint& point, bool& hasElevation, PickerLine* pick) {
    Pcx5Fields f;
    if (!IsPointLine(line) || !FindCoordinates(line, f)) return false;
    std::string latText, lonText;
    const double lat = Coordinate(f.lat, 'S', unit, latText);
    const double lon = Coordinate(f.lon, 'W', unit, lonText);
    if (!ValidPosition(lat, lon)) return false;
    const double ele = Pcx5Elevation(f.tail.substr(f.lon.size()));
    point = {static_cast<float>(lat), static_cast<float>(lon), static_cast<float>(ele)};
    hasElevation = ele != kPcx5NoAltitude;
    if (pick) {
        pick->HasPosition = true;
        pick->Latitude = std::move(latText);
        pick->Longitude = std::move(lonText);
    }
    return true;
}

void ReadPcx5(std::string_view text, TrackFile& out) {
    Pcx5Unit unit = Pcx5Unit::Deg;  // files without a "U" line are in decimal degrees
    for (std::string& line : SplitLines(text)) {
        if (!line.empty() && line[0] == 'U') unit = UnitOf(line);
        if (IsPointLine(line)) ++out.PointCount;
        PickerLine pick;
        TrackPoint p;
        bool hasElevation = false;
        if (ParsePcx5(line, unit, p, hasElevation, &pick)) {
            if (hasElevation) out.Points.push_back(p);
        } else if (IsPointLine(line)) {
            ++out.Skipped;
        }
        pick.Text = std::move(line);
        out.Picker.push_back(std::move(pick));
    }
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

bool ReadText(const std::string& fileName, std::string& text) {
    text.clear();
    // Looked at first, then opened without waiting: a FIFO or a device in a track file's place
    // would hold the program for good, and a folder is no track at all. A file that is not there
    // reads as no track; a name that cannot lead to one (a link to nothing, a link loop, a path
    // through a file) says why.
    const FileLook look = LookAtFile(fileName);
    if (look.kind == FileKind::Missing && look.error == ENOENT) return false;
    if (const std::string why = NotAFileReason(look); !why.empty()) throw Exception(CannotOpenText(fileName, why));
    long long size = 0;
    const FileDescriptor fd = OpenFileToRead(fileName, &size);
    const auto tooLarge = [&](long long bytes) {
        return Exception(CannotOpenText(fileName, TooLargeReason(bytes, "GPS track")));
    };
    if (static_cast<unsigned long long>(size) > kMaxTrackFileSize) throw tooLarge(size);
    text.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileError(FileAct::Read, fileName, errno);
        if (n == 0) return true;
        // A file that grew past the limit since its size was taken is refused too.
        if (text.size() + static_cast<size_t>(n) > kMaxTrackFileSize)
            throw tooLarge(static_cast<long long>(text.size() + static_cast<size_t>(n)));
        text.append(chunk, static_cast<size_t>(n));
    }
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
    if (!TryStrToFloat(text, v)) throw Exception(InvalidFloatMessage(text));
    return v;
}

TrackFile ParseTrackFile(TrackKind kind, std::string_view text) {
    TrackFile out;
    out.Kind = kind;
    if (kind == TrackKind::Gpx) GpxReader(out).Parse(text);
    if (kind == TrackKind::Pcx5) ReadPcx5(text, out);
    return out;
}

TrackFile ReadTrackFile(const std::string& fileName) {
    const TrackKind kind = TrackKindOf(fileName);
    std::string text;
    if (kind == TrackKind::None || !ReadText(fileName, text)) return {};
    return ParseTrackFile(kind, text);
}

bool ValidPosition(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

bool ParsePcx5Line(const std::string& line, Pcx5Unit unit, TrackPoint& point, bool& hasElevation) {
    return ParsePcx5(line, unit, point, hasElevation, nullptr);
}

}  // namespace gps
