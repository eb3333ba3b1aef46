#pragma once
#include <string>
#include <string_view>

// Number text as the class library read it: blanks around it, an optional sign, digits with at
// most one decimal separator (the one given, no other), an optional exponent. NaN, infinities
// and values beyond double range are refused. Independent of the C locale.
bool TryTextToFloat(std::string_view text, char decimalSeparator, double& value);
// The conversion error's message for a text that is not a number.
std::string InvalidFloatMessage(std::string_view text);
// An integer as the class library's "to integer or default" read it: the default when the text
// is not a whole number that fits.
int TextToIntDef(std::string_view text, int otherwise);
// As TryTextToFloat, for a 32-bit float: values beyond its range are refused too.
bool TryTextToSingle(std::string_view text, char decimalSeparator, float& value);
