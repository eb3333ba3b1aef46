#include <gtest/gtest.h>

#include <limits>

#include "base/DateTime.h"
#include "base/Text.h"

namespace {

TEST(DateTime, EncodesDaysSince18991230) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(1990, 1, 1), 32874.0);
    EXPECT_EQ(EncodeDate(2000, 3, 1), 36586.0);
    EXPECT_EQ(EncodeDate(2026, 7, 1), 46204.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0), 0.5);
}

TEST(DateTime, DecodeRoundTripsThroughLeapYears) {
    for (double day : {0.0, 59.0, 60.0, 36585.0, 36586.0, 36950.0, 46204.0, 73050.0}) {
        const DateTimeParts p = DecodeDateTime(day + EncodeTime(13, 45, 30, 250));
        EXPECT_DOUBLE_EQ(EncodeDateTime(p), day + EncodeTime(13, 45, 30, 250)) << day;
        EXPECT_EQ(p.Hour, 13);
        EXPECT_EQ(p.Minute, 45);
        EXPECT_EQ(p.Second, 30);
        EXPECT_EQ(p.Millisecond, 250);
    }
}

TEST(DateTime, Texts) {
    const double t = EncodeDate(1990, 1, 2) + EncodeTime(23, 59, 59);
    EXPECT_EQ(DateTimeToStr(t), "02/01/1990 23:59:59");
    EXPECT_EQ(DateTimeToStr(EncodeDate(1990, 1, 2)), "02/01/1990");  // midnight: no time
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t + 0.5 / 86400.0), "1990-01-02 23:59:59.500");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", t + 1.0 / 86400.0), "1990-01-03 00:00:00");
    EXPECT_EQ(FormatDateTime("d/m/yy 'at' h", t), "2/1/90 at 23");
    // A value that is not a date gives the epoch rather than garbage.
    EXPECT_EQ(DateTimeToStr(std::numeric_limits<double>::quiet_NaN()), "30/12/1899");
}

TEST(Text, Windows1252AndUtf8) {
    const std::string cp = "caf\xE9 \x80 \x9C";
    const std::string utf = Cp1252ToUtf8(cp);
    EXPECT_EQ(utf, "caf\xC3\xA9 \xE2\x82\xAC \xC5\x93");
    EXPECT_EQ(Utf8ToCp1252(utf), cp);
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD|\xFF|ok"), "?|?|ok");  // not in the code page; invalid byte
}

TEST(Text, FieldsWithoutTheirNulStayBounded) {
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(BoundedText(field, sizeof field), "abcd");
    const char shorter[4] = {'a', 0, 'c', 'd'};
    EXPECT_EQ(BoundedText(shorter, sizeof shorter), "a");
    char out[4];
    CopyToField(out, sizeof out, "toolong");
    EXPECT_EQ(std::string(out), "too");
}

}  // namespace
