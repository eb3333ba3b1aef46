#include "base/NumberParse.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool TryTextToFloat(std::string_view text, char decimalSeparator, double& value) {
    text = Trimmed(text);
    std::string plain;
    plain.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    int digits = 0;
    while (i < text.size() && IsDigit(text[i])) plain += text[i++], ++digits;
    if (i < text.size() && text[i] == decimalSeparator) {
        plain += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) plain += text[i++], ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) plain += text[i++], ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string InvalidFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

int TextToIntDef(std::string_view text, int otherwise) {
    text = Trimmed(text);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return otherwise;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return otherwise;
    return v;
}

bool TryTextToSingle(std::string_view text, char decimalSeparator, float& value) {
    double v = 0;
    if (!TryTextToFloat(text, decimalSeparator, v) || std::fabs(v) > 3.4028234663852886e38) return false;
    value = static_cast<float>(v);
    return true;
}
