#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "base/NumberFormat.h"
#include "sim/ScriptedHost.h"
#include "sim/SurveyGenerator.h"
#include "support/ScratchFolder.h"
#include "survey/Corvex.h"

namespace fs = std::filesystem;

namespace {

// An independent writer of survey files: fields placed by their byte offsets, never through TMeasure.
struct RawRecord {
    uint8_t b[400] = {};
    template <typename T>
    RawRecord& At(size_t offset, T value) {
        std::memcpy(b + offset, &value, sizeof value);
        return *this;
    }
    RawRecord& Name(const char* name) {
        std::memcpy(b + 4, name, std::strlen(name));
        return *this;
    }
};

std::vector<uint8_t> RawFile(uint8_t type, const std::string& comment, const std::vector<RawRecord>& records) {
    std::vector<uint8_t> out(1029, 0);
    const uint32_t tag = 0x80000001u;
    std::memcpy(out.data(), &tag, 4);
    out[4] = type;
    std::memcpy(out.data() + 5, comment.data(), comment.size());
    for (const RawRecord& r : records) out.insert(out.end(), r.b, r.b + 400);
    return out;
}

RawRecord Named(const char* name, int32_t status = 0) { return RawRecord().At<int32_t>(0, status).Name(name); }

void Load(TCorvex& store, const std::vector<uint8_t>& bytes) {
    store.FileStream.Clear();
    store.FileStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    store.LoadFromStream();
}

fs::path TempDir(const std::string& name) {
    static const ScratchFolder scratch("zelmo-survey");  // this run's own, gone when the program ends
    fs::path dir = scratch.Path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<uint8_t> FileBytes(const fs::path& p) { return ReadWholeFile(p.string()); }

TEST(SurveyRecord, FieldsLieAtTheirOffsets) {
    RawRecord r;
    r.At<int32_t>(0, 1).Name("L100N").At<uint8_t>(30, 0xA5).At<double>(32, 32874.5).At<uint8_t>(50, 0x5A);
    r.At<float>(60, 50.0f).At<uint8_t>(64, 0x04).At<float>(68, 12.5f).At<float>(72, -3.0f).At<float>(76, 301.0f);
    r.At<float>(80, -4530.5f).At<float>(84, 130.25f).At<uint16_t>(114, 880).At<int32_t>(120, 3);
    r.At<float>(128 + 8, 1.25f).At<int16_t>(172 + 26, 1).At<float>(260, 879.9f).At<float>(304, 0.1f);
    r.At<float>(332, -1.0f).At<int32_t>(360, 10).At<float>(364, 99.0f).At<float>(372, 4.5f).At<float>(392, -2.25f);
    r.At<uint8_t>(398, 0x77);
    ScriptedHost host;
    TCorvex store(host);
    const auto file = RawFile(2, "hello", {r});
    Load(store, file);
    ASSERT_EQ(store.Count(), 1);
    const TMeasure& m = *store.Measures[0];
    EXPECT_EQ(m.Status, 1);
    EXPECT_STREQ(m.Name, "L100N");
    EXPECT_EQ(m.Date, 32874.5);
    EXPECT_EQ(m.Separation, 50.0f);
    EXPECT_TRUE(m.LoopV());
    EXPECT_EQ(m.XRx, 12.5f);
    EXPECT_EQ(m.YRx, -3.0f);
    EXPECT_EQ(m.ZRx, 301.0f);
    EXPECT_EQ(m.Latitude, -4530.5f);
    EXPECT_EQ(m.Frequency, 880);
    EXPECT_EQ(m.NbHarmonic, 3);
    EXPECT_EQ(m.Hz.Mod, 1.25f);
    EXPECT_EQ(m.Hx.Ovld, 1);
    EXPECT_EQ(m.Current.Frequency, 879.9f);
    EXPECT_EQ(m.XRTilt, 0.1f);
    EXPECT_LT(m.MidpointSign, 0.0f);
    EXPECT_EQ(m.SoundingSize, 10);
    EXPECT_EQ(m.Rho, 99.0f);
    EXPECT_EQ(m.HzIp, 4.5f);
    EXPECT_EQ(m.HyOp, -2.25f);
    EXPECT_EQ(m.Percent(5), -2.25f);
    EXPECT_EQ(store.SystemType, 2);
    EXPECT_EQ(store.CommentText(), "hello");

    // Saved again, every byte comes back, reserved ones included.
    store.SaveToStream(TCorvex::kSaveAll, false, 0, 0);
    EXPECT_EQ(store.FileStream.Bytes(), file);
}

TEST(SurveyRecord, NewReadingIsZeroAndConvertsDegreesInSinglePrecision) {
    TMeasure m;
    const uint8_t zero[400] = {};
    EXPECT_EQ(std::memcmp(&m, zero, 400), 0);
    EXPECT_EQ(StrPrintf("%.6f", DegreesFromDdmm(-4530.5f)), "-45.508335");
    EXPECT_EQ(StrPrintf("%.6f", DegreesFromDdmm(130.25f)), "1.504167");
    EXPECT_EQ(DegreesFromDdmm(0.0f), 0.0f);
}

TEST(SurveyStore, NewStore) {
    ScriptedHost host;
    TCorvex store(host);
    EXPECT_EQ(store.SystemType, 0);
    EXPECT_EQ(store.FileTag, 0x80000001u);
    EXPECT_EQ(store.CommentText(), "Create at 01/07/2026 09:00:00");
    EXPECT_EQ(store.Count(), 0);
    for (int i : {0, 5, 9}) EXPECT_EQ(store.FrequencyOfIndex(i), 0);
    store.SaveToStream(TCorvex::kSaveAll, false, 0, 0);
    EXPECT_EQ(store.FileStream.Size(), 1029);
    EXPECT_EQ(store.FileStream.Data()[4], 0);
}

TEST(SurveyFile, SizesOfSavedImages) {
    ScriptedHost host;
    TCorvex store(host);
    Load(store, RawFile(1, "", {Named("A"), Named("A", 1), Named("B")}));
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.FrequencyIndexOf(1), 0);
    const fs::path dir = TempDir("sizes");
    store.SaveToFile((dir / "all.zel").string());
    EXPECT_EQ(fs::file_size(dir / "all.zel"), 2229u);
    store.SaveToStream(TCorvex::kSaveAll, true, 0, 0);
    EXPECT_EQ(store.FileStream.Size(), 1829);
    store.SaveToStream(TCorvex::kSaveAll, false, 1, 2);  // slots first .. last - 1
    EXPECT_EQ(store.FileStream.Size(), 1429);
    EXPECT_EQ(host.busyDepth, 0);
}

TEST(SurveyFile, HeaderOnlySaveKeepsTheRecords) {
    ScriptedHost host;
    TCorvex store(host);
    const auto file = RawFile(3, "old", {Named("A"), Named("B"), Named("C"), Named("D"), Named("E")});
    Load(store, file);
    store.SetCommentText("a new comment");
    store.SystemType = 2;
    // Readings changed or gone in memory do not reach the records of the image.
    store.Measures[0]->XRx = 99;
    store.Measures[4].reset();
    store.SaveToStream(TCorvex::kSaveHeader, false, 0, 0);
    ASSERT_EQ(store.FileStream.Size(), 3029);
    EXPECT_TRUE(std::equal(file.begin() + 1029, file.end(), store.FileStream.Data() + 1029));
    EXPECT_EQ(store.FileStream.Data()[4], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(store.FileStream.Data() + 5), "a new comment");
}

TEST(SurveyFile, ShortAndPartialFiles) {
    ScriptedHost host;
    TCorvex store(host);
    auto file = RawFile(1, "x", {Named("A"), Named("B")});
    file.resize(file.size() - 1);  // a trailing partial record is ignored
    Load(store, file);
    EXPECT_EQ(store.Count(), 1);

    Load(store, std::vector<uint8_t>(file.begin(), file.begin() + 600));  // shorter than its header
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.SystemType, 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST(SurveyFile, CommentWithoutNulStaysBounded) {
    ScriptedHost host;
    TCorvex store(host);
    auto file = RawFile(1, "", {Named("A")});
    std::memset(file.data() + 5, 'c', 1024);
    Load(store, file);
    EXPECT_EQ(store.CommentText(), std::string(1024, 'c'));
}

TEST(SurveyFile, MoreThan64000RecordsWarnOnce) {
    SurveySpec spec;
    spec.Lines = 1;
    spec.StationsPerLine = 6400;
    spec.WithGps = false;
    auto image = SurveyFileImage(spec);  // exactly 64000 records
    {
        ScriptedHost host;
        TCorvex store(host);
        Load(store, image);
        EXPECT_EQ(store.Count(), 64000);
        EXPECT_TRUE(host.messages.empty());
    }
    image.insert(image.end(), 400, 0);
    ScriptedHost host;
    TCorvex store(host);
    Load(store, image);
    EXPECT_EQ(store.Count(), 64000);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "64000 data points max kept");
    EXPECT_EQ(host.messages[0].Caption, "WARNING");
    EXPECT_EQ(host.messages[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(host.messages[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(store.FileStream.Size(), 1029 + 64001 * 400);

    // Loading a smaller file reuses the slots; the store reports the new count.
    Load(store, RawFile(1, "", {Named("A")}));
    EXPECT_EQ(store.Count(), 1);
}

TEST(SurveyFile, SaveProgressFollowsTheRowList) {
    ScriptedHost host;
    TCorvex store(host);
    SurveySpec spec;
    spec.Lines = 1;
    spec.StationsPerLine = 25;  // 250 readings
    FillStore(store, spec);
    VectorRowList rows(250);
    store.ListRows = &rows;
    host.progressPositions.clear();
    store.SaveToStream(TCorvex::kSaveAll, false, 0, 0);
    EXPECT_EQ(host.progressMax, 250);
    EXPECT_EQ(host.progressPositions, (std::vector<int>{0, 0, 100, 200, 0}));
}

TEST(SurveyFile, SaveToFileKeepsTheOldFileWhenItFails) {
    ScriptedHost host;
    TCorvex store(host);
    Load(store, RawFile(1, "", {Named("A")}));
    const fs::path dir = TempDir("atomic");
    store.SaveToFile((dir / "s.zel").string());
    EXPECT_THROW(store.SaveToFile((dir / "nofolder" / "s.zel").string()), Exception);
    EXPECT_EQ(fs::file_size(dir / "s.zel"), 1429u);
    store.SaveToFile("");  // an empty name does nothing
    EXPECT_EQ(host.busyDepth, 0);
}

struct SplitCase {
    std::vector<std::pair<const char*, int32_t>> readings;  // name, status
    std::vector<std::pair<std::string, int>> files;         // file, readings in it
};

TEST(SurveyFile, SplitOnName) {
    const std::string long23 = "ABCDEFGHIJKLMNOPQRSTUVW";
    const SplitCase cases[] = {
        {{{"A", 0}, {"A", 0}, {"B", 0}, {"A", 0}}, {{"A_1.zel", 2}, {"B_3.zel", 1}, {"A_4.zel", 1}}},
        {{{"A", 0}, {"B", 1}, {"A", 0}}, {{"A_1.zel", 2}}},
        {{{"B", 1}, {"A", 0}, {"A", 0}}, {{"B_1.zel", 0}, {"A_2.zel", 2}}},  // the first run starts at slot 0
        {{{long23.c_str(), 0}, {long23.c_str(), 0}}, {{long23 + "_1.zel", 2}}},
        {{{"../x", 0}, {"a/b", 0}, {"c\\d:e", 0}}, {{"___x_1.zel", 1}, {"a_b_2.zel", 1}, {"c_d_e_3.zel", 1}}},
    };
    int n = 0;
    for (const SplitCase& c : cases) {
        ScriptedHost host;
        TCorvex store(host);
        std::vector<RawRecord> records;
        for (auto [name, status] : c.readings) records.push_back(Named(name, status));
        Load(store, RawFile(1, "split", records));
        const fs::path dir = TempDir("split" + std::to_string(n++));
        store.SplitOnName(dir.string() + "/");
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, c.files.size()) << n;
        for (const auto& [file, count] : c.files) {
            ASSERT_TRUE(fs::exists(dir / file)) << file;
            EXPECT_EQ(fs::file_size(dir / file), 1029u + 400u * count) << file;
        }
        // The image mirrors the whole survey again, so appending to it loses nothing.
        EXPECT_EQ(store.FileStream.Size(), 1029 + 400 * static_cast<int64_t>(c.readings.size()));
    }
}

TEST(SurveyFile, SplitFileHoldsTheKeptReadingsByteForByte) {
    ScriptedHost host;
    TCorvex store(host);
    RawRecord a1 = Named("A"), a2 = Named("A");
    a1.At<float>(68, 1.0f).At<uint8_t>(29, 0xEE);
    a2.At<float>(68, 2.0f);
    Load(store, RawFile(2, "c", {a1, Named("A", 1), a2}));
    const fs::path dir = TempDir("bytes");
    store.SplitOnName(dir.string() + "/");
    EXPECT_EQ(FileBytes(dir / "A_1.zel"), RawFile(2, "c", {a1, a2}));
}

}  // namespace

TEST(SurveyRecord, AssignFromCopiesStatusNameDateAndTheFourBlocks) {
    uint8_t source[400], target[400];
    for (int i = 0; i < 400; ++i) source[i] = static_cast<uint8_t>(i * 7 + 3);
    std::memset(target, 0xEE, sizeof target);
    TMeasure from, to;
    std::memcpy(&from, source, 400);
    std::memcpy(&to, target, 400);
    to.AssignFrom(from);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&to);
    for (int i = 0; i < 400; ++i) {
        const bool stays = (i >= 28 && i < 32) || i >= 396;  // reserved words outside every block
        EXPECT_EQ(bytes[i], stays ? 0xEE : source[i]) << "byte " << i;
    }
}

TEST(SurveyRecord, DegreesTruncateTheWholeDegreesInSinglePrecisionSteps) {
    // w = |v| / 100; D = its integer part; degrees = D + (w - D) * 1.6666666666666667, each step
    // rounded to single precision; the sign of v last.
    auto expected = [](float v) {
        const float w = static_cast<float>(std::fabs(v) * 0.01L);
        const float d = static_cast<float>(static_cast<long long>(w));
        const float minutes = w - d;
        const float fraction = static_cast<float>(minutes * 1.6666666666666667L);
        const float degrees = d + fraction;
        return v < 0 ? -degrees : degrees;
    };
    // Minutes of 30 and more, where rounding the degrees would take the next one.
    for (float v : {4550.0f, -4550.0f, 7359.99f, -12959.999f, 30.0f, -0.5f, 4530.5f, 0.0f}) {
        EXPECT_EQ(DegreesFromDdmm(v), expected(v)) << v;
    }
    EXPECT_EQ(StrPrintf("%.6f", DegreesFromDdmm(4550.0f)), "45.833332");
}

// Saving over a longer file leaves nothing of it behind.
TEST(SurveyFile, SaveOverALongerFileLeavesNoTail) {
    ScriptedHost host;
    TCorvex store(host);
    Load(store, RawFile(1, "", {Named("A"), Named("B"), Named("C"), Named("D"), Named("E")}));
    const fs::path dir = TempDir("tail");
    const fs::path file = dir / "s.zel";
    store.SaveToFile(file.string());
    ASSERT_EQ(fs::file_size(file), 3029u);
    store.Measures[2].reset();
    store.SaveToFile(file.string());
    EXPECT_EQ(FileBytes(file), RawFile(1, "", {Named("A"), Named("B")}));
}

TEST(SurveyFile, SplitFileNamesAreCleaned) {
    struct Case {
        const char* name;
        const char* part;
    } cases[] = {
        {"a|b", "a_b"},
        {"del\x7f", "del_"},
        {"x\x01y\x1f", "x_y_"},
        {"..", "__"},
        {"a*b?c\"d<e>f", "a_b_c_d_e_f"},
        {"c:\\d/e", "c__d_e"},
        {"caf\xe9", "caf\xc3\xa9"},  // 8-bit name, UTF-8 file name
        {"L-100 N.1", "L-100 N.1"},
    };
    for (const Case& c : cases) {
        char field[24] = {};
        std::memcpy(field, c.name, std::strlen(c.name));
        EXPECT_EQ(TCorvex::SafeFileNamePart(field, sizeof field), c.part) << c.name;
    }
}
