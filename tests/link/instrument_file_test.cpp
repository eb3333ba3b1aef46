#include <gtest/gtest.h>

#include <cstring>

#include "base/ByteStream.h"
#include "base/LittleEndian.h"
#include "link/link_rigs.h"
#include "support/ScratchFolder.h"

namespace {

std::vector<uint8_t> Golden(const std::string& name) {
    return ReadWholeFile(std::string(ZELMO_TEST_DATA) + "/dvk/" + name);
}

std::vector<uint8_t> Readings(const TDravik& store) {
    const auto& img = store.FileStream.Bytes();
    return std::vector<uint8_t>(img.begin() + kFileHeaderSize, img.end());
}

// The bytes read as the main window's import reads them: from a file, as it goes.
struct FileRig {
    ScriptedHost host;
    TDravik store{host};
    // True when readings were left out.
    bool Read(const std::vector<uint8_t>& bytes) {
        static const ScratchFolder folder("zelmo-dvk");
        const std::string path = folder.File("read.dvk");
        WriteWholeFile(path, bytes.data(), bytes.size());
        FileByteSource source(path);
        return store.ReadInstrumentFile(source);
    }
};

// A small independent writer for the edge cases.
std::vector<uint8_t> Header(uint32_t packed, int32_t size) {
    std::vector<uint8_t> h(8);
    le::Put<uint32_t>(h.data(), packed);
    le::Put<int32_t>(h.data() + 4, size);
    return h;
}

void AppendRecord(std::vector<uint8_t>& out, int32_t number, int checksumDelta = 0) {
    std::vector<uint8_t> r(384, 0);
    le::Put<int32_t>(r.data(), number);
    le::Put<int32_t>(r.data() + 4, 3600 * number);
    std::memcpy(r.data() + 8, "R", 1);
    uint32_t sum = 0;
    for (int k = 0; k < 360; ++k) {
        r[static_cast<size_t>(20 + k)] = static_cast<uint8_t>(k + number);
        sum += r[static_cast<size_t>(20 + k)];
    }
    le::Put<uint32_t>(r.data() + 380, sum + static_cast<uint32_t>(checksumDelta));
    out.insert(out.end(), r.begin(), r.end());
}

TEST(InstrumentFile, GoldenFiles) {
    struct Case {
        const char* file;
        const char* readings;
        int type;
        int count;
    };
    for (const Case& c :
         {Case{"basic.dvk", "basic.readings", 3, 3}, Case{"truncated.dvk", "truncated.readings", 2, 1}}) {
        SCOPED_TRACE(c.file);
        FileRig rig;
        rig.Read(Golden(c.file));
        EXPECT_TRUE(rig.host.messages.empty());
        EXPECT_EQ(rig.store.SystemType, c.type);
        EXPECT_EQ(rig.store.Count(), c.count);
        EXPECT_EQ(Readings(rig.store), Golden(c.readings));
    }
}

TEST(InstrumentFile, VerticalLoopKeepsRhoFromTheFile) {
    FileRig rig;
    rig.Read(Golden("basic.dvk"));
    ASSERT_GE(rig.store.Count(), 2);
    EXPECT_TRUE(rig.store.Measures[1]->LoopV());
    EXPECT_EQ(rig.store.Measures[1]->Rho, 77.25f);
    EXPECT_EQ(std::string(rig.store.Measures[2]->Name), "TWELVECHARSX");
}

TEST(InstrumentFile, HeaderProblems) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const Case cases[] = {
        {"empty", {}, "Version ???"},
        {"three bytes", {1, 0, 0}, "Version ???"},
        {"version 0 with size 360", Header(2, 360), "this file is not a Dravik datafile."},
        {"no size", {2, 0, 0, 4}, "Size ???"},
        {"version 2", Header((2u << 26) | 2, 360), "Bad Version, Upload and Install new version."},
        {"size 384", Header((1u << 26) | 2, 384), "Bad Version, Upload and Install new version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileRig rig;
        rig.Read(c.bytes);
        EXPECT_EQ(Texts(rig.host.messages), std::vector<std::string>{c.message});
        EXPECT_EQ(rig.store.SystemType, 0);
        EXPECT_EQ(rig.store.FileStream.Size(), 0);
    }
}

TEST(InstrumentFile, ModelCodesAndEmptyStores) {
    for (auto [code, type] : {std::pair{0u, 0}, std::pair{1u, 3}, std::pair{2u, 2}, std::pair{5u, 0}}) {
        FileRig rig;
        auto bytes = Header((1u << 26) | code, 360);
        AppendRecord(bytes, 0, 1);  // every record with a wrong checksum
        AppendRecord(bytes, 1, -1);
        rig.Read(bytes);
        EXPECT_EQ(rig.store.SystemType, type) << code;
        EXPECT_EQ(rig.store.Count(), 0);
        EXPECT_EQ(rig.store.FileStream.Size(), kFileHeaderSize);
        EXPECT_TRUE(rig.host.messages.empty());
    }
}

TEST(InstrumentFile, StopsAt64000Readings) {
    FileRig rig;
    auto bytes = Header((1u << 26) | 2, 360);
    bytes.reserve(8 + 384u * 64001u);
    for (int i = 0; i <= kMaxMeasures; ++i) AppendRecord(bytes, i);
    EXPECT_TRUE(rig.Read(bytes));
    EXPECT_EQ(rig.store.Count(), kMaxMeasures);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(rig.store.FileStream.Size(), kFileHeaderSize + 400 * kMaxMeasures);
}

// Skipped records (bad checksum, erased) take no room, and what follows the last reading that
// found room is left out only when it is a reading too.
TEST(InstrumentFile, TheLimitCountsStoredReadings) {
    struct Case {
        const char* what;
        int skippedFirst;
        std::vector<uint8_t> tail;
        bool leftOut;
    };
    std::vector<uint8_t> badRecord;
    AppendRecord(badRecord, 70000, 1);
    const Case cases[] = {
        {"skipped records first", 10, {}, false},
        {"stray bytes after", 0, std::vector<uint8_t>(10, 0x5A), false},
        {"a bad record after", 0, badRecord, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileRig rig;
        auto bytes = Header((1u << 26) | 2, 360);
        bytes.reserve(8 + 384u * 64011u);
        for (int i = 0; i < c.skippedFirst; ++i) AppendRecord(bytes, i, 1);
        for (int i = 0; i < kMaxMeasures; ++i) AppendRecord(bytes, c.skippedFirst + i);
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(rig.Read(bytes), c.leftOut);
        ASSERT_EQ(rig.store.Count(), kMaxMeasures);
        // The last reading stored is the last good one, whatever was skipped before it.
        EXPECT_NEAR(rig.store.Measures[kMaxMeasures - 1]->Date - rig.store.Measures[0]->Date, (kMaxMeasures - 1) / 24.0,
                    1e-6);
    }
}

}  // namespace
