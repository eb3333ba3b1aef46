#pragma once
#include <string>
#include <string_view>

// The decimal separator of the user's settings; '.' until the program sets it from the locale.
char UserDecimalSeparator();
void SetUserDecimalSeparator(char separator);
char UserThousandSeparator();
void SetUserThousandSeparator(char separator);

// Number text after the class library's patterns: '0' a digit always written, '#' a digit written
// when significant, '.' the decimal separator, ',' anywhere in the integer part turns on thousands
// separators; any other character is copied. Rounding is half away from zero on the 18 significant
// digits of an extended-precision value, so texts match those in files already written. A value that rounds to zero carries no
// minus sign ("0.00", never "-0.00"); NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatFloat(std::string_view pattern, double value, char decimalSeparator, char thousandSeparator = ',');
inline std::string FormatFloat(std::string_view pattern, double value) {
    return FormatFloat(pattern, value, UserDecimalSeparator(), UserThousandSeparator());
}

// printf into a std::string.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
