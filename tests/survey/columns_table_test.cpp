#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "survey/Columns.h"
#include "survey/ExportText.h"

namespace {

TEST(ColumnTable, CaptionsDefaultsAndWidths) {
    EXPECT_EQ(ColumnCaptions.size(), 65u);
    struct Case {
        int id;
        const char* caption;
        bool shown;
        int width;
    };
    for (const Case& c : {Case{0, "Name", true, 96}, Case{5, "Loop", true, 40}, Case{22, "HX Ovld", true, 80},
                          Case{23, "HY Ovld", false, 80}, Case{30, "Tx Power(%)", false, 80},
                          Case{36, "Date", false, 80}, Case{62, "PowerLineFreq", false, 80},
                          Case{63, "NbHarmonic", false, 80}, Case{64, "I Noise(mA.m2)", false, 80}}) {
        EXPECT_STREQ(ColumnCaption(c.id), c.caption);
        EXPECT_STREQ(ColumnCaptions[static_cast<size_t>(c.id)], c.caption);
        EXPECT_EQ(ColumnShownByDefault(c.id), c.shown) << c.id;
        EXPECT_EQ(ColumnWidth(c.id), c.width) << c.id;
    }
    const TabColumn tab = DefaultTabColumn();
    for (int i = 0; i < kTabColumnSize; ++i) EXPECT_EQ(tab[static_cast<size_t>(i)], i <= 22 ? 1 : 0) << i;
    EXPECT_FALSE(ColumnClickable(kColName));
    EXPECT_FALSE(ColumnClickable(kColLoop));
    EXPECT_TRUE(ColumnClickable(kColDate));
}

TEST(ColumnTable, CellTexts) {
    TMeasure m;
    std::strcpy(m.Name, "L7");
    m.ReadingFlags = 0x04;
    m.XRTilt = 0.1f;
    m.Latitude = -4530.5f;
    m.Hz.Ovld = -1;
    m.TxLevel = 255;
    m.NoiseElimination = 0xFE;
    m.Current.Frequency = 109.96f;
    m.Current.Q = 2.125f;
    m.Hy.Qop = -0.05f;
    m.NbHarmonic = -3;
    struct Case {
        int id;
        const char* text;
    };
    for (const Case& c : {Case{0, "L7"}, Case{5, "V"}, Case{24, "5,7"}, Case{28, "-4530,5000"}, Case{21, "-1"},
                          Case{37, "255"}, Case{60, "0"}, Case{6, "110,0"}, Case{64, "2,13"}, Case{49, "-0,1"},
                          Case{63, "-3"}, Case{1, "0,00"}})
        EXPECT_EQ(ColumnText(m, c.id, ','), c.text) << c.id;
    m.ReadingFlags = 0;
    EXPECT_EQ(ColumnText(m, kColLoop, '.'), "H");
}

TEST(ColumnTable, DateText) {
    TMeasure m;
    EXPECT_EQ(ColumnText(m, kColDate, '.'), "00:00:00");
    m.Date = EncodeDate(2024, 5, 6);
    EXPECT_EQ(ColumnText(m, kColDate, '.'), "06/05/2024");
    m.Date += EncodeTime(7, 8, 9);
    EXPECT_EQ(ColumnText(m, kColDate, '.'), "06/05/2024 07:08:09");
    EXPECT_EQ(ListDateText(EncodeTime(23, 0, 1)), "23:00:01");
}

TEST(ColumnTable, Values) {
    TMeasure m;
    m.XRTilt = 0.1f;
    m.NoiseElimination = 3;
    m.Latitude = -4530.5f;
    m.Hx.Gain = -7;
    EXPECT_NEAR(ColumnValue(m, 24), 5.729578f, 1e-5);
    EXPECT_EQ(ColumnValue(m, 60), 1.0f);
    EXPECT_EQ(ColumnValue(m, 28), -4530.5f);
    EXPECT_EQ(ColumnValue(m, 57), -7.0f);
    for (int id : {0, 5, 36}) EXPECT_EQ(ColumnValue(m, id), kNoColumnValue) << id;
}

// The quick pattern formatter of the tables must give the general formatter's text exactly.
TEST(ColumnTable, QuickPatternMatchesTheGeneralFormatter) {
    std::vector<double> values = {0,      -0.0,   0.005,   -0.005, 0.0049999, 0.125,  -0.125,  2.5,    -2.5,
                                  9.995,  99.995, 999.9999, 0.05,  1e-9,      1e15,   -1e17,   1.5e18, 3e25,
                                  123456789.125, 4530.12353515625, -0.04999, 0.95, 9.5, 0.5,
                                  99999999999999.99, 1e14, 0.0000015, 0.99995, -9.99995, 1e-300};
    uint32_t s = 12345;
    for (int i = 0; i < 20000; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const float f = std::ldexp(static_cast<float>(s & 0xFFFFFF) / 16777216.0f, static_cast<int>(s >> 27) - 8);
        values.push_back((s & 0x100) ? -f : f);
        values.push_back(static_cast<double>(static_cast<int>(s % 200000) - 100000) / 1000.0 + 0.0005);
    }
    // Ties and their neighbours at every place, and magnitudes where the quick path changes its
    // arithmetic (about 2^-11 .. 2^-10 and 1e14).
    for (int d = 0; d <= 4; ++d)
        for (int i = 0; i < 300; ++i) {
            const double tie = (i * 7919 % 100000 + 0.5) / std::pow(10.0, d);
            double v = std::nextafter(std::nextafter(tie, 0.0), 0.0);
            for (int k = 0; k < 5; ++k, v = std::nextafter(v, 1e300)) {
                values.push_back(v);
                values.push_back(static_cast<float>(v));
            }
        }
    for (double v = 2e-4; v < 4e-3; v *= 1.01) {
        values.push_back(v);
        values.push_back(-static_cast<float>(v));
    }
    for (double v : {std::ldexp(1.0, -11), std::ldexp(1.0, -10), 99999999999999.5, 1e14 - 1, 0.00049999999999999999})
        values.push_back(v);
    const char* patterns[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
    for (double v : values)
        for (int d = 0; d <= 4; ++d) {
            const std::string general = FormatFloat(patterns[d], v, ',');
            std::string quick;
            exporttext::AppendPattern(quick, v, d, ',');
            ASSERT_EQ(quick, general) << v << " " << d;
            char at[exporttext::kPatternMax];
            ASSERT_EQ(std::string(at, exporttext::WritePattern(at, v, d, ',')), general) << v << " " << d;
        }
}

TEST(ExportText, FixedIsLocaleFreePrintf) {
    for (double v : {0.0, -0.0, 0.125, 2.675, -45.508335113525390625, 1e-7, 123456.789, -1e20})
        for (int d : {2, 6, 7}) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%.*f", d, v);
            EXPECT_EQ(exporttext::Fixed(v, d), buf);
        }
}

}  // namespace
