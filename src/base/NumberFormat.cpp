#include "base/NumberFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace {
char g_decimal = '.';
char g_thousand = ',';

struct Pattern {
    int minInt = 0;   // '0' placeholders before the decimal point
    int minFrac = 0;  // '0' placeholders after it
    int maxFrac = 0;  // '0' and '#' after it
    bool thousands = false;
    bool hasPoint = false;
    std::string prefix, suffix;  // literal text around the number
};

Pattern Parse(std::string_view pat) {
    Pattern p;
    size_t first = pat.find_first_of("0#.,");
    size_t last = pat.find_last_of("0#.,");
    if (first == std::string_view::npos) {
        p.prefix = std::string(pat);
        return p;
    }
    p.prefix = std::string(pat.substr(0, first));
    p.suffix = std::string(pat.substr(last + 1));
    bool frac = false;
    for (size_t i = first; i <= last; ++i) {
        const char c = pat[i];
        if (c == '.') {
            if (!frac) {
                frac = true;
                p.hasPoint = true;
            }
        } else if (c == ',') {
            if (!frac) p.thousands = true;
        } else if (c == '0') {
            if (!frac) ++p.minInt;
        }
    }
    // maxFrac counts every placeholder after the point; minFrac only up to the last '0'.
    if (frac) {
        int count = 0, lastZero = 0;
        for (size_t i = pat.find('.', first) + 1; i <= last; ++i) {
            if (pat[i] == '0' || pat[i] == '#') {
                ++count;
                if (pat[i] == '0') lastZero = count;
            }
        }
        p.maxFrac = count;
        p.minFrac = lastZero;
    }
    return p;
}

// Decimal digits of |value| rounded half away from zero to `decimals` places, from its 18
// significant digits. Returns the integer and fraction digit strings.
void Digits(double value, int decimals, std::string& intPart, std::string& fracPart) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    // buf: d.ddddddddddddddddde[+-]xx
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 17);
    const int exp = std::atoi(buf + 20);
    // The digit mant[k] has weight 10^(exp - k). Keep digits down to weight 10^-decimals.
    const int keep = exp + 1 + decimals;  // digits kept from the mantissa
    std::vector<int> digits;
    if (keep >= 0) {
        for (int k = 0; k < keep; ++k) digits.push_back(k < 18 ? mant[k] - '0' : 0);
        const bool up = keep < 18 && mant[keep] >= '5';
        if (up) {
            int k = keep - 1;
            while (k >= 0 && digits[k] == 9) digits[k--] = 0;
            if (k >= 0)
                ++digits[k];
            else
                digits.insert(digits.begin(), 1);
        }
    }
    // digits now hold the value scaled by 10^decimals; pad on the left to have decimals+1 digits
    while (static_cast<int>(digits.size()) < decimals + 1) digits.insert(digits.begin(), 0);
    const size_t split = digits.size() - decimals;
    intPart.clear();
    fracPart.clear();
    for (size_t i = 0; i < digits.size(); ++i) (i < split ? intPart : fracPart) += static_cast<char>('0' + digits[i]);
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}
}  // namespace

char UserDecimalSeparator() { return g_decimal; }
void SetUserDecimalSeparator(char separator) { g_decimal = separator; }
char UserThousandSeparator() { return g_thousand; }
void SetUserThousandSeparator(char separator) { g_thousand = separator; }

std::string FormatFloat(std::string_view pattern, double value, char decimalSeparator, char thousandSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    const Pattern p = Parse(pattern);
    std::string intPart, fracPart;
    Digits(value, p.maxFrac, intPart, fracPart);
    while (static_cast<int>(fracPart.size()) > p.minFrac && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    while (static_cast<int>(intPart.size()) < p.minInt) intPart.insert(intPart.begin(), '0');
    const bool zero =
        intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    if (p.thousands && intPart.size() > 3) {
        std::string grouped;
        const size_t n = intPart.size();
        for (size_t i = 0; i < n; ++i) {
            grouped += intPart[i];
            if ((n - 1 - i) % 3 == 0 && i + 1 < n) grouped += thousandSeparator;
        }
        intPart = grouped;
    }
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += p.prefix;
    out += intPart;
    if (!fracPart.empty()) {
        out += decimalSeparator;
        out += fracPart;
    }
    out += p.suffix;
    return out;
}

std::string StrPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}
