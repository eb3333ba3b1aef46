// The Ix 1D table against the writer's walk transcribed step by step: wherever that walk ends by
// itself the table must be the same to the byte; where it would go on for ever ours still ends.
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "export_fixture.h"

using namespace exporttest;

namespace {

constexpr int kSlots = 64000;
const char kMissing[] = ",*****,*****";

std::string Printf(const char* format, double a, double b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// The walk as written, with a step budget standing in for "never ends".
std::optional<std::string> LiteralIx(TCorvex& store, const RowList& rows, float separation, int loop, int component) {
    const auto slot = [&](int i) -> const TMeasure* { return i < kSlots ? store.Measures[i].get() : nullptr; };
    const auto chosen = [&](const TMeasure& m) {
        return m.Separation == separation && ((m.ReadingFlags & 0x04) ? 1 : 0) == loop;
    };
    long budget = 5000;  // far more steps than any survey here needs

    int s = 0;
    while (slot(s) && !chosen(*slot(s))) ++s;
    if (!slot(s)) return "";

    const long long ss = slot(s)->SoundingSize;
    int pattern[10] = {};
    int best = 0;
    int i = s;
    for (;;) {
        if (--budget < 0) return std::nullopt;
        int pass[10] = {};
        int count = 0;
        for (int k = 0; k < 10; ++k) {
            if (i >= kSlots) break;
            if (!slot(i)) {
                i = kSlots;
                break;
            }
            if (store.FrequencyIndexOf(i) == k) {
                count = count + 1;
                pass[k] = count;
                i = i + 1;
            } else {
                pass[k] = 0;
            }
        }
        if (count >= best) {
            best = count;
            std::memcpy(pattern, pass, sizeof pattern);
        }
        if (i >= kSlots - ss - 1) break;
        if (count == ss) break;
    }
    const auto entry = [&](int t) {
        const int k = store.FrequencyIndexOf(t);
        return k >= 0 && k < 10 ? pattern[k] : 0;
    };

    std::string out = Printf("/COIL SEPARATION: %.2f METERS\r\n", separation) + "/FREQUENCIES:";
    for (int k = 0; k < 10; ++k)
        if (pattern[k]) out += " " + std::to_string(store.FrequencyOfIndex(k));
    out += "\r\nLINE " + std::string(slot(s)->Name, strnlen(slot(s)->Name, sizeof slot(s)->Name)) + "\r\n X   Y";
    for (int k = 0; k < 10; ++k)
        if (pattern[k]) {
            const std::string f = std::to_string(store.FrequencyOfIndex(k));
            out += "   " + f + "Hz_I   " + f + "Hz_Q";
        }
    out += "\r\n";

    while (s < kSlots && slot(s)) {
        if (--budget < 0) return std::nullopt;
        const TMeasure& m = *slot(s);
        if (!chosen(m)) {
            s = s + 1;
            continue;
        }
        const float x0 = m.XRx, y0 = m.YRx;
        bool station = false;
        for (int t = s; t < s + best && slot(t); ++t)
            if (rows.Kept(t) && entry(t) != 0 && slot(t)->XRx == x0 && slot(t)->YRx == y0) station = true;
        if (!station) {
            s = s + 1;
            continue;
        }
        out += Printf("%.2f,%.2f", static_cast<double>(static_cast<long double>(x0) + separation * 0.5L), y0);
        for (int p = 1; p <= best && s < kSlots; ++p) {
            const TMeasure* r = slot(s);
            if (!r) {
                out += kMissing;
            } else if (!rows.Kept(s)) {
                out += kMissing;
                s = s + 1;
            } else if (entry(s) != p) {
                out += kMissing;
            } else if (r->XRx == x0 && r->YRx == y0) {
                out += Printf(",%.2f,%.2f", r->Percent(component), r->Percent(3 + component));
                s = s + 1;
            } else {
                out += kMissing;
                s = s + 1;
            }
        }
        out += "\r\n";
        if (!slot(s)) break;
    }
    return out;
}

std::string Ours(const std::vector<R>& survey, float separation = 20, int loop = 0, int component = 0) {
    FrequencyStore store;
    auto rows = Fill(store, survey);
    WithinSeconds(
        10, [&] { store.ExportIxRes(rows, separation, loop, component); }, "Ix 1D");
    return store.ExportStream.Text();
}

std::optional<std::string> Literal(const std::vector<R>& survey, float separation = 20, int loop = 0,
                                   int component = 0) {
    FrequencyStore store;
    auto rows = Fill(store, survey);
    return LiteralIx(store, rows, separation, loop, component);
}

// A reading whose values tell where it went: v = (tag, 0, 0, tag + 0.5, 0, 0).
R Reading(float x, int freq, float tag, int soundingSize = 0) {
    return {.x = x, .freq = freq, .v = {tag, 0, 0, tag + 0.5f, 0, 0}, .soundingSize = soundingSize};
}

// A full first station, X = 0, tags 1 to 3: the pattern is 110, 220, 440 Hz.
std::vector<R> AfterFullStation(std::vector<R> rest) {
    std::vector<R> survey = {Reading(0, 110, 1, 3), Reading(0, 220, 2), Reading(0, 440, 3)};
    survey.insert(survey.end(), rest.begin(), rest.end());
    return survey;
}

const char kHeader3[] =
    "/COIL SEPARATION: 20.00 METERS\r\n/FREQUENCIES: 110 220 440\r\nLINE L1\r\n"
    " X   Y   110Hz_I   110Hz_Q   220Hz_I   220Hz_Q   440Hz_I   440Hz_Q\r\n";

}  // namespace

// Frequencies outside the pattern (880 Hz after a 110-220-440 sounding) and outside the table
// (150 Hz, index -1), where the walk ends by itself: the same bytes.
TEST(ExportIxWalk, ReadingsOutsideThePatternAsWritten) {
    struct Case {
        const char* what;
        std::vector<R> rest;
        std::string rows;
    } cases[] = {
        {"absent frequency ends a station; the next starts at 220",
         {Reading(10, 110, 4), Reading(10, 880, 5), Reading(20, 220, 6), Reading(20, 440, 7)},
         "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n20.00,0.00,4.00,4.50,*****,*****,*****,*****\r\n"
         "30.00,0.00,*****,*****,6.00,6.50,7.00,7.50\r\n"},
        {"index -1 ends a station; the next has 440 only",
         {Reading(10, 110, 4), Reading(10, 220, 5), Reading(10, 150, 6), Reading(20, 440, 7)},
         "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n20.00,0.00,4.00,4.50,5.00,5.50,*****,*****\r\n"
         "30.00,0.00,*****,*****,*****,*****,7.00,7.50\r\n"},
        {"index -1 ends the data", {Reading(0, 150, 4)}, "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n"},
        {"index -1 before a full station",
         {Reading(5, 150, 4), Reading(10, 110, 5), Reading(10, 220, 6), Reading(10, 440, 7)},
         "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n20.00,0.00,5.00,5.50,6.00,6.50,7.00,7.50\r\n"},
        {"index -1 ignored inside a station",
         {Reading(10, 110, 4), {.x = 10, .freq = 150, .kept = false}, Reading(10, 440, 6)},
         "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n20.00,0.00,4.00,4.50,*****,*****,6.00,6.50\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto survey = AfterFullStation(c.rest);
        const auto literal = Literal(survey);
        ASSERT_TRUE(literal.has_value());
        EXPECT_EQ(*literal, kHeader3 + c.rows);
        EXPECT_EQ(Ours(survey), *literal);
    }
}

// A sounding that starts with a frequency outside the table can only be searched with a sounding
// size of 0; with any other the search would run on the same reading for ever.
TEST(ExportIxWalk, PatternSearchOnAReadingOutsideTheTable) {
    const std::vector<R> sizeZero = {Reading(0, 150, 1, 0), Reading(10, 110, 2), Reading(10, 220, 3)};
    const auto literal = Literal(sizeZero);
    ASSERT_TRUE(literal.has_value());
    EXPECT_EQ(*literal, "/COIL SEPARATION: 20.00 METERS\r\n/FREQUENCIES:\r\nLINE L1\r\n X   Y\r\n");
    EXPECT_EQ(Ours(sizeZero), *literal);

    const std::vector<R> sizeTwo = {Reading(0, 150, 1, 2), Reading(10, 110, 2), Reading(10, 220, 3)};
    EXPECT_FALSE(Literal(sizeTwo).has_value());
    EXPECT_EQ(Ours(sizeTwo),
              "/COIL SEPARATION: 20.00 METERS\r\n/FREQUENCIES: 110 220\r\nLINE L1\r\n"
              " X   Y   110Hz_I   110Hz_Q   220Hz_I   220Hz_Q\r\n20.00,0.00,2.00,2.50,3.00,3.50\r\n");
}

// Where the walk would write one row again and again, ours writes each station once.
TEST(ExportIxWalk, AReadingOutsideThePatternInsideAStationIsPassedOver) {
    struct Case {
        const char* what;
        std::vector<R> rest;
        std::string rows;
    } cases[] = {
        {"index -1 in the middle",
         {Reading(10, 110, 4), Reading(10, 150, 5), Reading(10, 220, 6), Reading(10, 440, 7)},
         "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n20.00,0.00,4.00,4.50,6.00,6.50,7.00,7.50\r\n"},
        {"index -1 first",
         {Reading(10, 150, 4), Reading(10, 220, 5)},
         "10.00,0.00,1.00,1.50,2.00,2.50,3.00,3.50\r\n20.00,0.00,*****,*****,5.00,5.50,*****,*****\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto survey = AfterFullStation(c.rest);
        EXPECT_FALSE(Literal(survey).has_value());
        EXPECT_EQ(Ours(survey), kHeader3 + c.rows);
    }
}

// The pattern is the last of the fullest soundings; stations are told apart by X and Y.
TEST(ExportIxWalk, PatternTiesAndStationsAtTheSameX) {
    const std::vector<R> tie = {Reading(0, 220, 1, 9), Reading(0, 440, 2), Reading(10, 110, 3), Reading(10, 220, 4)};
    const auto literal = Literal(tie);
    ASSERT_TRUE(literal.has_value());
    EXPECT_EQ(*literal,
              "/COIL SEPARATION: 20.00 METERS\r\n/FREQUENCIES: 110 220\r\nLINE L1\r\n"
              " X   Y   110Hz_I   110Hz_Q   220Hz_I   220Hz_Q\r\n"
              "10.00,0.00,*****,*****,1.00,1.50\r\n20.00,0.00,3.00,3.50,4.00,4.50\r\n");
    EXPECT_EQ(Ours(tie), *literal);

    // An ignored repeat at Y = 0, then the station at Y = 50 on the same X.
    std::vector<R> lines = {Reading(0, 110, 1, 2), Reading(0, 220, 2), Reading(0, 110, 3), Reading(0, 220, 4)};
    lines[2].kept = false;
    lines[3].y = 50;
    const auto twoLines = Literal(lines);
    ASSERT_TRUE(twoLines.has_value());
    EXPECT_NE(twoLines->find("\r\n10.00,0.00,1.00,1.50,2.00,2.50\r\n10.00,50.00,*****,*****,4.00,4.50\r\n"),
              std::string::npos)
        << *twoLines;
    EXPECT_EQ(Ours(lines), *twoLines);
}

TEST(ExportIxWalk, RandomSurveysAsWritten) {
    std::mt19937 rng(1234);
    const int freqs[] = {110, 220, 440, 880, 1760, 150, 0};
    int ended = 0, rounds = 0;
    for (; rounds < 2000; ++rounds) {
        std::vector<R> survey;
        const int stations = 1 + static_cast<int>(rng() % 6);
        for (int st = 0; st < stations; ++st) {
            const float x = static_cast<float>(rng() % 4) * 10;
            const float y = rng() % 4 == 0 ? 5.0f : 0.0f;
            const float sep = rng() % 6 == 0 ? 40.0f : 20.0f;
            const bool loopV = rng() % 8 == 0;
            const int n = 1 + static_cast<int>(rng() % 5);
            int k = static_cast<int>(rng() % 3);
            for (int r = 0; r < n; ++r) {
                int f = 110 << std::min(k, 4);
                if (rng() % 7 == 0) f = freqs[rng() % std::size(freqs)];
                k += 1 + (rng() % 4 == 0 ? 1 : 0);
                const float tag = static_cast<float>(survey.size() + 1);
                survey.push_back({.x = x,
                                  .y = y,
                                  .sep = sep,
                                  .freq = f,
                                  .kept = rng() % 6 != 0,
                                  .loopV = loopV,
                                  .v = {tag, -tag, tag * 2, tag + 0.25f, tag - 0.75f, -tag * 3}});
            }
        }
        const int sizes[] = {0, 1, 2, 3, 4, 5, 10, -1};
        survey.front().soundingSize = sizes[rng() % std::size(sizes)];
        for (auto& r : survey)
            if (rng() % 3 == 0) r.soundingSize = survey.front().soundingSize;
        const float separation = rng() % 5 == 0 ? 40.0f : 20.0f;
        const int loop = rng() % 8 == 0 ? 1 : 0;
        const int component = static_cast<int>(rng() % 3);
        const auto literal = Literal(survey, separation, loop, component);
        const std::string ours = Ours(survey, separation, loop, component);
        if (!literal) continue;
        ++ended;
        ASSERT_EQ(ours, *literal) << "round " << rounds;
    }
    // Most surveys end by themselves, so the comparison covers the walk well.
    EXPECT_GT(ended, rounds * 2 / 3);
}
