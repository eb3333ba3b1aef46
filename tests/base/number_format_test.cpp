#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/NumberFormat.h"

namespace {

struct Case {
    const char* pattern;
    double value;
    char decimal;
    const char* expected;
};

TEST(FormatFloat, PatternsOfTheClassLibrary) {
    const Case cases[] = {
        {"0.00", 3.14159, '.', "3.14"},
        {"0.00", 0.125, '.', "0.13"},  // exact tie: half away from zero
        {"0.00", -0.125, '.', "-0.13"},
        {"0", 2.5, '.', "3"},
        {"0", -2.5, '.', "-3"},
        {"0", 0.49, '.', "0"},
        {"0.00", -0.001, '.', "0.00"},  // rounds to zero: no minus sign
        {"0.0", -0.04, '.', "0.0"},
        {"0.00", static_cast<double>(2.675f), '.', "2.67"},  // the float lies below the tie
        {"0.0", 1234.56, '.', "1234.6"},
        {"0.0000", 3.14159265, '.', "3.1416"},
        {"0.000000", -45.508335113525391, '.', "-45.508335"},
        {"0.00", 5000000.0, '.', "5000000.00"},
        {"0.00", 99.995, '.', "100.00"},  // 99.995 is stored just above the tie
        {"0.00", 9.999, '.', "10.00"},    // carry into a new digit
        {"#,##0.##", 1234567.891, '.', "1,234,567.89"},
        {"#,##0.##", 12.0, '.', "12"},
        {"#,##0.##", -1234.5, '.', "-1,234.5"},
        {"#,##0.####", 0.00005, '.', "0.0001"},
        {"##0.##", 0.5, '.', "0.5"},
        {"0.###", 1.5, '.', "1.5"},
        {"0.#", 2.0, '.', "2"},
        {"#", 0.0, '.', ""},
        {"#", 7.6, '.', "8"},
        {"00000", 42.0, '.', "00042"},
        {"0.00", 1.5, ',', "1,50"},
        {"0.0000", -4530.5, ',', "-4530,5000"},
        {"0.00", 1e20, '.', "100000000000000000000.00"},
        {"0.00", 1e-20, '.', "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value, c.decimal), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatFloat, NonFiniteValuesHaveFixedTexts) {
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity(), '.'), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity(), '.'), "-INF");
}

TEST(FormatFloat, UsesTheUserSeparatorByDefault) {
    SetUserDecimalSeparator(',');
    EXPECT_EQ(FormatFloat("0.0", 2.25), "2,3");
    SetUserDecimalSeparator('.');
    EXPECT_EQ(FormatFloat("0.0", 2.25), "2.3");
}

TEST(StrPrintf, FormatsLikePrintf) {
    EXPECT_EQ(StrPrintf("%5s|%-4d|%.2f", "ab", 7, 1.005), "   ab|7   |1.00");
    EXPECT_EQ(StrPrintf("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

}  // namespace
