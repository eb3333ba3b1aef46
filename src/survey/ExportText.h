#pragma once
#include <string>
#include <string_view>

// Text pieces shared by the export writers. Numbers here never depend on the C locale: the
// program runs with the user's locale set, and printf would then write a decimal comma.
namespace exporttext {

// printf's "%.<decimals>f": correctly rounded, '.' as the decimal point.
void AppendFixed(std::string& out, double value, int decimals);
std::string Fixed(double value, int decimals);

// FormatFloat with the pattern "0", "0.0", "0.00", ... ("0" and `decimals` zeros): the same text,
// without parsing the pattern for every cell.
void AppendPattern(std::string& out, double value, int decimals, char decimalSeparator);
// The same text in a caller's buffer, for the tight loops of the tables.
struct PatternBuffer {
    char chars[48];
    char spare[16];  // lets a caller copy 16 bytes from the start of any quick text
    std::string slow;
};
std::string_view PatternText(double value, int decimals, char decimalSeparator, PatternBuffer& buffer);
// The same text written at dst, which must have room for kPatternMax bytes; returns its length.
// Enough for any value of single precision (the record's numbers), also scaled to degrees.
constexpr size_t kPatternMax = 64;
size_t WritePattern(char* dst, double value, int decimals, char decimalSeparator);

// text right-aligned in width ("%<width>s"); a text that fills the width gets one blank in front,
// so that neighbouring fields never run together.
void AppendRightSpaced(std::string& out, std::string_view text, int width);

// 8-bit text as UTF-8 with the five XML special characters escaped.
std::string XmlText(std::string_view text8bit);

}  // namespace exporttext
