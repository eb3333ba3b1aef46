#include "survey/ExportText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/NumberFormat.h"
#include "base/Text.h"

namespace exporttext {

void AppendFixed(std::string& out, double value, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) {
        out.append(buf, r.ptr);
        return;
    }
    out += StrPrintf("%.*f", decimals, value);
}

std::string Fixed(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    return s;
}

namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

template <int D>
constexpr uint64_t kScale = D == 0   ? 1
                            : D == 1 ? 10
                            : D == 2 ? 100
                            : D == 3 ? 1000
                                     : 10000;

constexpr uint64_t kPow10Wide[] = {1ull,
                                   10ull,
                                   100ull,
                                   1000ull,
                                   10000ull,
                                   100000ull,
                                   1000000ull,
                                   10000000ull,
                                   100000000ull,
                                   1000000000ull,
                                   10000000000ull,
                                   100000000000ull,
                                   1000000000000ull,
                                   10000000000000ull,
                                   100000000000000ull,
                                   1000000000000000ull,
                                   10000000000000000ull,
                                   100000000000000000ull,
                                   1000000000000000000ull,
                                   10000000000000000000ull};

// Decimal digits of v, at least one.
inline int DigitCount(uint64_t v) {
    const int t = (std::bit_width(v | 1) * 1233) >> 12;  // floor(log10) or one more
    return t + 1 - ((v | 1) < kPow10Wide[t] ? 1 : 0);
}

inline void PutPair(char* p, uint64_t v) { std::memcpy(p, kPairs + 2 * v, 2); }

// The exact binary value rounded half away from zero at D places, when rounding the value to 18
// significant digits first (as the general formatter does) cannot change the result: values
// within a hair of a half, and large ones, are left to the general formatter (false).
template <int D>
inline bool QuickScaled(double value, uint64_t& q) {
    constexpr uint64_t P = kScale<D>;
    const double a = std::fabs(value);
    if (!(a < 1e14)) return false;
    if (a < 1e-6) {
        q = 0;
        return true;
    }
    // a = m * 2^-k exactly, m of 53 bits; a is normal and below 2^47 here, so k is 6 .. 72.
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int k = 1075 - static_cast<int>(bits >> 52);
    // Rounding to 18 significant digits moves the value by less than 2^52 * 10^(D-17) units of
    // 2^-k of the last place kept; stay well clear of the half.
    constexpr uint64_t kWindow = 4 * P;
    if (D <= 2 && k < 64) {
        // m * 100 < 2^60: the common case needs no wide arithmetic.
        const uint64_t n = m * P;
        const uint64_t whole = n >> k;
        const uint64_t rest = n & ((uint64_t{1} << k) - 1);
        const uint64_t half = uint64_t{1} << (k - 1);
        // |rest - half| <= kWindow, without a branch on which side of the half the value lies.
        if (rest - half + kWindow <= 2 * kWindow) return false;
        q = whole + (rest > half ? 1 : 0);
        return true;
    }
    const unsigned __int128 n = static_cast<unsigned __int128>(m) * P;
    const uint64_t whole = static_cast<uint64_t>(n >> k);
    const unsigned __int128 rest = n - (static_cast<unsigned __int128>(whole) << k);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
    if (rest - half + kWindow <= 2 * kWindow) return false;
    q = whole + (rest > half ? 1 : 0);
    return true;
}

// q scaled by 10^-D written from dst on, each byte stored once where it belongs; returns the
// length.
template <int D>
inline size_t WriteScaledAt(char* dst, bool negative, uint64_t q, char decimalSeparator) {
    constexpr uint64_t P = kScale<D>;
    uint64_t ip = q / P;
    const uint64_t frac = q % P;
    // The sign is as unpredictable as the values: no branch on it.
    dst[0] = '-';
    char* p = dst + ((negative && q != 0) ? 1 : 0);
    char* const end = p + DigitCount(ip);
    p = end;
    while (ip >= 100) {
        p -= 2;
        PutPair(p, ip % 100);
        ip /= 100;
    }
    if (ip >= 10)
        PutPair(p - 2, ip);
    else
        p[-1] = static_cast<char>('0' + ip);
    if constexpr (D == 0) {
        return static_cast<size_t>(end - dst);
    } else {
        end[0] = decimalSeparator;
        if constexpr (D == 1) end[1] = static_cast<char>('0' + frac);
        if constexpr (D == 2) PutPair(end + 1, frac);
        if constexpr (D == 3) {
            end[1] = static_cast<char>('0' + frac / 100);
            PutPair(end + 2, frac % 100);
        }
        if constexpr (D == 4) {
            PutPair(end + 1, frac / 100);
            PutPair(end + 3, frac % 100);
        }
        return static_cast<size_t>(end - dst) + 1 + D;
    }
}

template <int D>
inline size_t WritePatternQuick(char* dst, double value, char decimalSeparator) {
    uint64_t q = 0;
    if (!QuickScaled<D>(value, q)) return 0;
    return WriteScaledAt<D>(dst, value < 0, q, decimalSeparator);
}

// The quick text at dst (room for kPatternMax bytes); 0 when the value is left to the general
// formatter.
size_t WritePatternQuick(char* dst, double value, int decimals, char decimalSeparator) {
    switch (decimals) {
    case 0: return WritePatternQuick<0>(dst, value, decimalSeparator);
    case 1: return WritePatternQuick<1>(dst, value, decimalSeparator);
    case 2: return WritePatternQuick<2>(dst, value, decimalSeparator);
    case 3: return WritePatternQuick<3>(dst, value, decimalSeparator);
    case 4: return WritePatternQuick<4>(dst, value, decimalSeparator);
    default: return 0;
    }
}

std::string PatternOf(int decimals) {
    return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
}

// The general formatter's digits for the rare values the quick path leaves.
void AppendPatternSlow(std::string& out, double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        out += FormatFloat(PatternOf(decimals), value, decimalSeparator);
        return;
    }
    // The 18 significant digits of |value|, rounded half away from zero at `decimals` places,
    // as the general formatter does it.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    *r.ptr = '\0';
    char mant[18];
    mant[0] = buf[0];
    for (int k = 1; k < 18; ++k) mant[k] = buf[k + 1];
    const int exp = std::atoi(buf + 20);
    const int keep = exp + 1 + decimals;

    char digits[420];
    int n = 0;
    if (keep >= 0 && keep < 400) {
        for (int k = 0; k < keep; ++k) digits[n++] = k < 18 ? mant[k] : '0';
        if (keep < 18 && mant[keep] >= '5') {
            int k = keep - 1;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                for (int i = n; i > 0; --i) digits[i] = digits[i - 1];
                digits[0] = '1';
                ++n;
            }
        }
    } else if (keep >= 400) {
        out += FormatFloat(PatternOf(decimals), value, decimalSeparator);
        return;
    }
    // Integer digits: all but the last `decimals`, without leading zeros, at least one.
    const int intCount = n - decimals;
    int first = 0;
    while (first < intCount && digits[first] == '0') ++first;
    bool zero = true;
    for (int i = 0; i < n; ++i)
        if (digits[i] != '0') zero = false;
    if (value < 0 && !zero) out += '-';
    if (first >= intCount)
        out += '0';
    else
        out.append(digits + first, digits + intCount);
    if (decimals > 0) {
        out += decimalSeparator;
        // Fewer digits than decimals: the value is below one and padded with zeros on the left.
        for (int i = n; i < decimals; ++i) out += '0';
        out.append(digits + (intCount > 0 ? intCount : 0), digits + n);
    }
}

}  // namespace

std::string_view PatternText(double value, int decimals, char decimalSeparator, PatternBuffer& buffer) {
    static_assert(sizeof buffer.chars >= 24, "room for the longest quick text");
    if (const size_t n = WritePatternQuick(buffer.chars, value, decimals, decimalSeparator))
        return std::string_view(buffer.chars, n);
    buffer.slow.clear();
    AppendPatternSlow(buffer.slow, value, decimals, decimalSeparator);
    return buffer.slow;
}

size_t WritePattern(char* dst, double value, int decimals, char decimalSeparator) {
    if (const size_t n = WritePatternQuick(dst, value, decimals, decimalSeparator)) return n;
    std::string slow;
    AppendPatternSlow(slow, value, decimals, decimalSeparator);
    const size_t len = std::min(slow.size(), kPatternMax);
    std::memcpy(dst, slow.data(), len);
    return len;
}

void AppendPattern(std::string& out, double value, int decimals, char decimalSeparator) {
    PatternBuffer buffer;
    out += PatternText(value, decimals, decimalSeparator, buffer);
}

void AppendRightSpaced(std::string& out, std::string_view text, int width) {
    const int len = static_cast<int>(text.size());
    if (len >= width)
        out += ' ';
    else
        out.append(static_cast<size_t>(width - len), ' ');
    out += text;
}

std::string XmlText(std::string_view text8bit) {
    std::string out;
    for (char c : Cp1252ToUtf8(text8bit)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters are not allowed in XML 1.0 text.
            out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
        }
    }
    return out;
}

}  // namespace exporttext
