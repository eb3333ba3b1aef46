#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/LittleEndian.h"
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

TEST(TabColumnBytes, LittleEndianFlagsAndNormalisation) {
    TabColumn flags = DefaultTabColumn();
    flags[100] = 1;
    const std::string bytes = TabColumnToBytes(flags);
    ASSERT_EQ(bytes.size(), 512);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1] | p[2] | p[3], 0);
    EXPECT_EQ(le::I32(p + 4 * 22), 1);
    EXPECT_EQ(le::I32(p + 4 * 23), 0);
    EXPECT_EQ(le::I32(p + 4 * 100), 1);
    EXPECT_EQ(TabColumnFromBytes(bytes), flags);

    std::string odd = bytes;
    le::Put<int32_t>(reinterpret_cast<uint8_t*>(odd.data()) + 4 * 5, 0x01000000);  // big-endian 1
    le::Put<int32_t>(reinterpret_cast<uint8_t*>(odd.data()) + 4 * 40, -1);
    le::Put<int32_t>(reinterpret_cast<uint8_t*>(odd.data()) + 4 * 3, 0);
    const TabColumn read = TabColumnFromBytes(odd);
    EXPECT_EQ(read[5], 1);   // not 0/1: its default
    EXPECT_EQ(read[40], 0);  // its default
    EXPECT_EQ(read[3], 0);

    // A short value covers its own flags only; a long one is cut at 128.
    const TabColumn shortRead = TabColumnFromBytes(std::string(10, '\0'));
    EXPECT_EQ(shortRead[0], 0);
    EXPECT_EQ(shortRead[1], 0);
    EXPECT_EQ(shortRead[2], 1);
    EXPECT_EQ(TabColumnFromBytes(bytes + std::string(64, '\1')), flags);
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
    for (const Case& c :
         {Case{0, "L7"}, Case{5, "V"}, Case{24, "5,7"}, Case{28, "-4530,5000"}, Case{21, "-1"}, Case{37, "255"},
          Case{60, "0"}, Case{6, "110,0"}, Case{64, "2,13"}, Case{49, "-0,1"}, Case{63, "-3"}, Case{1, "0,00"}})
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
    std::vector<double> values = {0,        -0.0,      0.005,   -0.005,        0.0049999,
                                  0.125,    -0.125,    2.5,     -2.5,          9.995,
                                  99.995,   999.9999,  0.05,    1e-9,          1e15,
                                  -1e17,    1.5e18,    3e25,    123456789.125, 4530.12353515625,
                                  -0.04999, 0.95,      9.5,     0.5,           99999999999999.99,
                                  1e14,     0.0000015, 0.99995, -9.99995,      1e-300};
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

namespace {

// The whole table, written out from the column list of the reading-list design: each row names
// the one field its column shows, so a row pointing at a neighbour's field is caught.
struct Row {
    int id;
    const char* caption;
    const char* pattern;  // "" for the text, letter and date columns
    bool shown;
    int width;
    void (*set)(TMeasure&);  // puts 3.25 (3 in an integer field) into the column's field; null: no number
    double number;           // what the column then gives
};

#define SET(field) [](TMeasure& m) { m.field = 3.25f; }
#define SETI(field) [](TMeasure& m) { m.field = 3; }
constexpr double kTilt = static_cast<double>(3.25f) * 57.29577951;

const Row kRows[] = {
    {0, "Name", "", true, 96, nullptr, 0},
    {1, "X Rx(m)", "0.00", true, 80, SET(XRx), 3.25},
    {2, "Y Rx(m)", "0.00", true, 80, SET(YRx), 3.25},
    {3, "Z Rx(m)", "0.00", true, 80, SET(ZRx), 3.25},
    {4, "Tx<->Rx(m)", "0.00", true, 80, SET(Separation), 3.25},
    {5, "Loop", "", true, 40, nullptr, 0},
    {6, "Freq.(Hz)", "0.0", true, 80, SET(Current.Frequency), 3.25},
    {7, "Moment(mA.m2)", "0.0", true, 80, SET(Current.Amp), 3.25},
    {8, "Primary Field(mGamma)", "0.00", true, 80, SET(PrimaryField), 3.25},
    {9, "HZ Ip(%)", "0.00", true, 80, SET(HzIp), 3.25},
    {10, "HX Ip(%)", "0.00", true, 80, SET(HxIp), 3.25},
    {11, "HY Ip(%)", "0.00", true, 80, SET(HyIp), 3.25},
    {12, "HZ Op(%)", "0.00", true, 80, SET(HzOp), 3.25},
    {13, "HX Op(%)", "0.00", true, 80, SET(HxOp), 3.25},
    {14, "HY Op(%)", "0.00", true, 80, SET(HyOp), 3.25},
    {15, "HZ Mod(mGamma)", "0.00", true, 80, SET(Hz.Mod), 3.25},
    {16, "HZ Q(mGamma)", "0.00", true, 80, SET(Hz.Q), 3.25},
    {17, "HX Mod(mGamma)", "0.00", true, 80, SET(Hx.Mod), 3.25},
    {18, "HX Q(mGamma)", "0.00", true, 80, SET(Hx.Q), 3.25},
    {19, "HY Mod(mGamma)", "0.00", true, 80, SET(Hy.Mod), 3.25},
    {20, "HY Q(mGamma)", "0.00", true, 80, SET(Hy.Q), 3.25},
    {21, "HZ Ovld", "0", true, 80, SETI(Hz.Ovld), 3},
    {22, "HX Ovld", "0", true, 80, SETI(Hx.Ovld), 3},
    {23, "HY Ovld", "0", false, 80, SETI(Hy.Ovld), 3},
    {24, "XR Tilt(degree)", "0.0", false, 80, SET(XRTilt), kTilt},
    {25, "YR Tilt(degree)", "0.0", false, 80, SET(YRTilt), kTilt},
    {26, "XT Tilt(degree)", "0.0", false, 80, SET(XTTilt), kTilt},
    {27, "YT Tilt(degree)", "0.0", false, 80, SET(YTTilt), kTilt},
    {28, "Latitude", "0.0000", false, 80, SET(Latitude), 3.25},
    {29, "Longitude", "0.0000", false, 80, SET(Longitude), 3.25},
    {30, "Tx Power(%)", "0.0", false, 80, SET(TxPower), 3.25},
    {31, "Tx +Bat(V)", "0.0", false, 80, SET(TxPlusBat), 3.25},
    {32, "Tx -Bat(V)", "0.0", false, 80, SET(TxMinusBat), 3.25},
    {33, "Rx +Bat(V)", "0.0", false, 80, SET(RxPlusBat), 3.25},
    {34, "Rx -Bat(V)", "0.0", false, 80, SET(RxMinusBat), 3.25},
    {35, "Temp.(degree)", "0", false, 80, SET(Temperature), 3.25},
    {36, "Date", "", false, 80, nullptr, 0},
    {37, "Tx Level", "0", false, 80, SETI(TxLevel), 3},
    {38, "HZ Ip(mGamma)", "0.00", false, 80, SET(Hz.Ip), 3.25},
    {39, "HZ Qip(mGamma)", "0.0", false, 80, SET(Hz.Qip), 3.25},
    {40, "HX Ip(mGamma)", "0.00", false, 80, SET(Hx.Ip), 3.25},
    {41, "HX Qip(mGamma)", "0.0", false, 80, SET(Hx.Qip), 3.25},
    {42, "HY Ip(mGamma)", "0.00", false, 80, SET(Hy.Ip), 3.25},
    {43, "HY Qip(mGamma)", "0.0", false, 80, SET(Hy.Qip), 3.25},
    {44, "HZ Op(mGamma)", "0.00", false, 80, SET(Hz.Op), 3.25},
    {45, "HZ Qop(mGamma)", "0.0", false, 80, SET(Hz.Qop), 3.25},
    {46, "HX Op(mGamma)", "0.00", false, 80, SET(Hx.Op), 3.25},
    {47, "HX Qop(mGamma)", "0.0", false, 80, SET(Hx.Qop), 3.25},
    {48, "HY Op(mGamma)", "0.00", false, 80, SET(Hy.Op), 3.25},
    {49, "HY Qop(mGamma)", "0.0", false, 80, SET(Hy.Qop), 3.25},
    {50, "HZ Amp(mV)", "0.00", false, 80, SET(Hz.Amp), 3.25},
    {51, "HX Amp(mV)", "0.00", false, 80, SET(Hx.Amp), 3.25},
    {52, "HY Amp(mV)", "0.00", false, 80, SET(Hy.Amp), 3.25},
    {53, "HZ Phase(mRd)", "0.00", false, 80, SET(Hz.Phase), 3.25},
    {54, "HX Phase(mRd)", "0.00", false, 80, SET(Hx.Phase), 3.25},
    {55, "HY Phase(mRd)", "0.00", false, 80, SET(Hy.Phase), 3.25},
    {56, "HZ Gain", "0", false, 80, SETI(Hz.Gain), 3},
    {57, "HX Gain", "0", false, 80, SETI(Hx.Gain), 3},
    {58, "HY Gain", "0", false, 80, SETI(Hy.Gain), 3},
    {59, "Rho(Ohm.m)", "0.00", false, 80, SET(Rho), 3.25},
    {60, "NoiseElimination", "0", false, 80, SETI(NoiseElimination), 1},  // bit 0 of 3
    {61, "Stack", "0", false, 80, SET(Stack), 3.25},
    {62, "PowerLineFreq", "0", false, 80, SET(PowerLineFreq), 3.25},
    {63, "NbHarmonic", "0", false, 80, SETI(NbHarmonic), 3},
    {64, "I Noise(mA.m2)", "0.00", false, 80, SET(Current.Q), 3.25},
};
#undef SET
#undef SETI

TEST(ColumnTable, EveryRowShowsItsOwnField) {
    static_assert(std::size(kRows) == kColumnCount);
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.caption);
        EXPECT_STREQ(ColumnCaption(r.id), r.caption);
        EXPECT_STREQ(ColumnPattern(r.id), r.pattern);
        EXPECT_EQ(ColumnShownByDefault(r.id), r.shown);
        EXPECT_EQ(ColumnWidth(r.id), r.width);
        TMeasure m;
        if (r.set) r.set(m);
        for (const Row& other : kRows) {
            const double expected = other.set == nullptr ? kNoColumnValue : other.id == r.id ? r.number : 0.0;
            EXPECT_EQ(ColumnNumber(m, other.id), expected) << "column " << other.id;
        }
    }
}

}  // namespace
