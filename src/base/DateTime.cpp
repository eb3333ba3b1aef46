#include "base/DateTime.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace {

// Days from 0001-01-01 (proleptic Gregorian) to 1899-12-30.
constexpr long kEpochOffset = 693593;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

long DaysFromCivil(int y, int m, int d) {
    long days = 0;
    const int py = y - 1;
    days = static_cast<long>(py) * 365 + py / 4 - py / 100 + py / 400;
    for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
    return days + d - 1;
}

void CivilFromDays(long n, int& y, int& m, int& d) {
    // n: days since 0001-01-01
    y = static_cast<int>(n / 366) + 1;
    while (DaysFromCivil(y + 1, 1, 1) <= n) ++y;
    long rest = n - DaysFromCivil(y, 1, 1);
    m = 1;
    while (rest >= DaysInMonth(y, m)) rest -= DaysInMonth(y, m++);
    d = static_cast<int>(rest) + 1;
}

std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

double EncodeDate(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

double EncodeDateTime(const DateTimeParts& p) {
    const double date = EncodeDate(p.Year, p.Month, p.Day);
    const double time = EncodeTime(p.Hour, p.Minute, p.Second, p.Millisecond);
    return date >= 0 ? date + time : date - time;
}

DateTimeParts DecodeDateTime(double value) {
    DateTimeParts p;
    if (!std::isfinite(value) || std::fabs(value) > 2958465.0) return p;
    const double whole = std::trunc(value);
    long ms = std::lround(std::fabs(value - whole) * 86400000.0);
    long day = static_cast<long>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        day += value >= 0 ? 1 : -1;
    }
    CivilFromDays(day + kEpochOffset, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

double NowDateTime() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    DateTimeParts p{tm.tm_year + 1900,
                    tm.tm_mon + 1,
                    tm.tm_mday,
                    tm.tm_hour,
                    tm.tm_min,
                    tm.tm_sec,
                    static_cast<int>(tv.tv_usec / 1000)};
    return EncodeDateTime(p);
}

std::string FormatDateTime(const std::string& pattern, double value) {
    const DateTimeParts p = DecodeDateTime(value);
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string::npos ? pattern.size() : end;
            out.append(pattern, i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const char lc = static_cast<char>(c | 0x20);
        size_t n =
            (lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 'n' || lc == 's' || lc == 'z') ? run(lc) : 0;
        switch (n ? lc : '\0') {
        case 'y': out += n <= 2 ? Pad(p.Year % 100, 2) : Pad(p.Year, 4); break;
        case 'm': out += Pad(p.Month, n >= 2 ? 2 : 1); break;
        case 'd': out += Pad(p.Day, n >= 2 ? 2 : 1); break;
        case 'h': out += Pad(p.Hour, n >= 2 ? 2 : 1); break;
        case 'n': out += Pad(p.Minute, n >= 2 ? 2 : 1); break;
        case 's': out += Pad(p.Second, n >= 2 ? 2 : 1); break;
        case 'z': out += Pad(p.Millisecond, n >= 3 ? 3 : 1); break;
        default:
            out += c;
            n = 1;
            break;
        }
        i += n;
    }
    return out;
}

std::string DateToStr(double value) { return FormatDateTime(kShortDateFormat, value); }
std::string TimeToStr(double value) { return FormatDateTime(kLongTimeFormat, value); }

std::string DateTimeToStr(double value) {
    const DateTimeParts p = DecodeDateTime(value);
    if (p.Hour == 0 && p.Minute == 0 && p.Second == 0 && p.Millisecond == 0) return DateToStr(value);
    return DateToStr(value) + " " + TimeToStr(value);
}
