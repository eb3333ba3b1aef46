#include "survey/ExportText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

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

void AppendPattern(std::string& out, double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        out += FormatFloat("0." + std::string(static_cast<size_t>(decimals), '0'), value, decimalSeparator);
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
        out += FormatFloat("0." + std::string(static_cast<size_t>(decimals), '0'), value, decimalSeparator);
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
