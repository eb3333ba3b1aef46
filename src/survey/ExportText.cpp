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

constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// q scaled by 10^-decimals, written backwards so that it ends at `end`; returns its start.
char* WriteScaled(char* end, bool negative, uint64_t q, int decimals, char decimalSeparator) {
    char* p = end;
    const bool zero = q == 0;
    if (decimals > 0) {
        uint64_t frac = q % kPow10[decimals];
        q /= kPow10[decimals];
        for (int i = 0; i < decimals; ++i) {
            *--p = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        *--p = decimalSeparator;
    }
    while (q >= 100) {
        const uint64_t pair = q % 100;
        q /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * pair, 2);
    }
    if (q >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * q, 2);
    } else {
        *--p = static_cast<char>('0' + q);
    }
    if (negative && !zero) *--p = '-';
    return p;
}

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

// As WriteScaled, but from dst forwards, its length counted first so that each byte is stored
// once where it belongs. Returns the length.
size_t WriteScaledAt(char* dst, bool negative, uint64_t q, int decimals, char decimalSeparator) {
    uint64_t ip = q / kPow10[decimals];
    uint64_t frac = q % kPow10[decimals];
    int digits = 1;
    while (digits < 20 && ip >= kPow10Wide[digits]) ++digits;
    const bool minus = negative && q != 0;
    const size_t len = (minus ? 1 : 0) + static_cast<size_t>(digits) + (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0);
    char* p = dst + len;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    if (decimals > 0) *--p = decimalSeparator;
    while (ip >= 100) {
        const uint64_t pair = ip % 100;
        ip /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * pair, 2);
    }
    if (ip >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * ip, 2);
    } else {
        *--p = static_cast<char>('0' + ip);
    }
    if (minus) dst[0] = '-';
    return len;
}

// The exact binary value rounded half away from zero at `decimals` places, when rounding the
// value to 18 significant digits first (as the general formatter does) cannot change the
// result: values within a hair of a half, and large ones, are left to the general formatter.
// Returns the start of the text ending at `end`, or nullptr.
// q and the sign of the quick path; false when the value is left to the general formatter.
bool QuickScaled(double value, int decimals, uint64_t& q) {
    if (decimals < 0 || decimals > 4) return false;
    const double a = std::fabs(value);
    if (!(a < 1e14)) return false;
    if (a < 1e-6) {
        q = 0;
        return true;
    }
    // a = m * 2^e exactly, m of 53 bits, e < 0 (a is normal and below 2^52 here).
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int k = 1075 - static_cast<int>((bits >> 52) & 0x7ff);  // 1 .. 73
    const unsigned __int128 n = static_cast<unsigned __int128>(m) * kPow10[decimals];
    const uint64_t whole = static_cast<uint64_t>(n >> k);
    const unsigned __int128 rest = n - (static_cast<unsigned __int128>(whole) << k);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
    // Rounding to 18 significant digits moves the value by less than 2^52 * 10^(decimals-17)
    // units of 2^-k of the last place kept; stay well clear of the half.
    static constexpr uint64_t kWindow[] = {4, 40, 400, 4000, 40000};
    const unsigned __int128 distance = rest > half ? rest - half : half - rest;
    if (distance <= kWindow[decimals]) return false;
    q = rest > half ? whole + 1 : whole;
    return true;
}

char* WritePatternQuick(char* end, double value, int decimals, char decimalSeparator) {
    uint64_t q = 0;
    if (!QuickScaled(value, decimals, q)) return nullptr;
    return WriteScaled(end, value < 0, q, decimals, decimalSeparator);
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
    if (first >= intCount) out += '0';
    else out.append(digits + first, digits + intCount);
    if (decimals > 0) {
        out += decimalSeparator;
        // Fewer digits than decimals: the value is below one and padded with zeros on the left.
        for (int i = n; i < decimals; ++i) out += '0';
        out.append(digits + (intCount > 0 ? intCount : 0), digits + n);
    }
}

}  // namespace

std::string_view PatternText(double value, int decimals, char decimalSeparator, PatternBuffer& buffer) {
    char* const end = buffer.chars + sizeof buffer.chars;
    if (const char* p = WritePatternQuick(end, value, decimals, decimalSeparator))
        return std::string_view(p, static_cast<size_t>(end - p));
    buffer.slow.clear();
    AppendPatternSlow(buffer.slow, value, decimals, decimalSeparator);
    return buffer.slow;
}

size_t WritePattern(char* dst, double value, int decimals, char decimalSeparator) {
    uint64_t q = 0;
    if (QuickScaled(value, decimals, q)) return WriteScaledAt(dst, value < 0, q, decimals, decimalSeparator);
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
    if (len >= width) out += ' ';
    else out.append(static_cast<size_t>(width - len), ' ');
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
