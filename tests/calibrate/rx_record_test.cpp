#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "calibrate/core/DravikRx.h"
#include "sim/ScriptedHost.h"
#include "support/ScratchFolder.h"

namespace {

using calib::TCorvex;
using calib::TDravikRx;

std::vector<uint8_t> Saved(TCorvex& r) {
    r.SaveToStream();
    return r.FileStream.Bytes();
}

void Load(TCorvex& r, const std::vector<uint8_t>& bytes) {
    r.FileStream.Clear();
    r.FileStream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    r.LoadFromStream();
}

// The golden file's values, set field by field: every block float i (in file order) is i/4 - 3.
void FillAsGolden(TDravikRx& rx) {
    rx.FileTag = 1;
    rx.SystemType = 2;
    rx.SerialNumber = 0x12345;
    rx.BatPlus = 6.5f;
    rx.BatMinus = 6.25f;
    rx.Plus5A = 5.0f;
    rx.Minus5A = -5.0f;
    int i = 0;
    auto next = [&i] { return static_cast<float>(i++) * 0.25f - 3.0f; };
    auto sensor = [&](calib::TSensorCalibration& s) {
        for (auto& v : s.AmplitudeCoef) v = next();
        for (auto& v : s.Phase) v = next();
        s.Spare = next();
    };
    sensor(rx.CalibrationVI);
    for (auto& s : rx.Calibration) sensor(s);
    for (auto& channel : rx.GainCalibration)
        for (auto& g : channel) g = next();
    for (auto& c : rx.CableCalibration) {
        for (auto& v : c.Phase) v = next();
        c.Length = next();
        c.Spare = next();
    }
    for (auto& v : rx.InclinoCalibration) v = next();
    ASSERT_EQ(i, 288);
}

std::vector<uint8_t> GoldenFile() { return ReadWholeFile(std::string(ZELMO_TEST_DATA) + "/calibrate/rx/sample.drx"); }

TEST(RxFile, SavesAndLoadsTheGoldenLayout) {
    TDravikRx rx;
    FillAsGolden(rx);
    const auto golden = GoldenFile();
    ASSERT_EQ(golden.size(), 1177u);
    EXPECT_EQ(Saved(rx), golden);

    TDravikRx loaded;
    Load(loaded, golden);
    EXPECT_EQ(Saved(loaded), golden);
    EXPECT_EQ(loaded.SerialNumber, 0x12345u);  // at the odd offset 5
    EXPECT_EQ(loaded.CalibrationVI.AmplitudeCoef[0], -3.0f);
    EXPECT_EQ(loaded.Calibration[0].AmplitudeCoef[0], -3.0f + 21 * 0.25f);  // VI comes first in the file
    EXPECT_EQ(loaded.InclinoCalibration[11], 287 * 0.25f - 3.0f);
    EXPECT_EQ(loaded.CableCalibration[9].Length, (21 * 5 + 51 + 9 * 12 + 10) * 0.25f - 3.0f);
}

// Written from the layout alone: tag, type, serial, four supplies, then each block at its offset.
TEST(RxFile, IndependentWriterAgreesOnEveryOffset) {
    TDravikRx rx;
    rx.FileTag = 1;
    rx.SystemType = 3;
    rx.SerialNumber = 0xA1B2C3D4;
    rx.Minus5A = -4.5f;
    rx.CalibrationVI.Spare = 1.5f;
    rx.Calibration[3].Spare = 2.5f;
    rx.GainCalibration[2][16] = 3.5f;
    rx.CableCalibration[0].Phase[0] = 4.5f;
    rx.InclinoCalibration[0] = 5.5f;
    rx.InclinoCalibration[11] = 6.5f;
    std::vector<uint8_t> expected(1177, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) expected[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    };
    auto putF = [&](size_t at, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(at, u);
    };
    put32(0, 1);
    expected[4] = 3;
    put32(5, 0xA1B2C3D4);
    putF(21, -4.5f);
    putF(25 + 80, 1.5f);
    putF(109 + 3 * 84 + 80, 2.5f);
    putF(445 + 2 * 68 + 64, 3.5f);
    putF(649, 4.5f);
    putF(1129, 5.5f);
    putF(1129 + 44, 6.5f);
    EXPECT_EQ(Saved(rx), expected);
}

TEST(RxFile, AFreshRecordStartsWithTheTagAndTypeZero) {
    TDravikRx rx;
    const auto bytes = Saved(rx);
    ASSERT_EQ(bytes.size(), 1177u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5),
              (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x80, 0x00}));
    // Saving twice rewrites the image rather than appending to it.
    EXPECT_EQ(Saved(rx).size(), 1177u);
}

TEST(RxFile, RoundTripIsBitExactIncludingNanInfinityAndSpares) {
    std::mt19937 rng(42);
    std::vector<uint8_t> bytes(1177);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    // Quiet and signalling NaN with payloads, infinities, negative zero in a few slots.
    const uint32_t specials[] = {0x7FC12345, 0x7F800001, 0xFFA00000, 0x7F800000, 0xFF800000, 0x80000000};
    for (size_t k = 0; k < std::size(specials); ++k)
        for (int j = 0; j < 4; ++j)
            bytes[25 + 4 * k * 37 + static_cast<size_t>(j)] = static_cast<uint8_t>(specials[k] >> (8 * j));
    TDravikRx rx;
    Load(rx, bytes);
    EXPECT_EQ(Saved(rx), bytes);
}

TEST(RxFile, AShortFileFillsAsFarAsItGoesAndLongerFilesAreCut) {
    const auto golden = GoldenFile();
    TDravikRx rx;
    rx.InclinoCalibration.fill(9.0f);
    rx.CableCalibration[0].Phase[0] = 7.0f;
    // Up to two bytes into the first cable phase.
    Load(rx, std::vector<uint8_t>(golden.begin(), golden.begin() + 649 + 2));
    EXPECT_EQ(rx.SerialNumber, 0x12345u);
    EXPECT_EQ(rx.GainCalibration[2][16], 155 * 0.25f - 3.0f);
    const auto image = Saved(rx);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 651, golden.begin()));
    float seven = 7.0f;
    uint8_t sevenBytes[4];
    std::memcpy(sevenBytes, &seven, 4);
    EXPECT_EQ(image[651], sevenBytes[2]);  // the rest of that field keeps its own bytes
    EXPECT_EQ(image[652], sevenBytes[3]);
    EXPECT_EQ(rx.InclinoCalibration[11], 9.0f);

    TDravikRx empty;
    Load(empty, {});
    EXPECT_EQ(empty.FileTag, TCorvex::kFileTag);

    auto longer = golden;
    longer.insert(longer.end(), 50, 0xEE);
    TDravikRx cut;
    Load(cut, longer);
    EXPECT_EQ(Saved(cut), golden);
}

class TempDir : public ::testing::Test {
protected:
    const ScratchFolder scratch{"calibrx"};
    const std::filesystem::path dir = scratch.Path();
};

using RxSaveToFile = TempDir;

TEST_F(RxSaveToFile, WritesTheImageUnderTheHourglassAndAnEmptyNameDoesNothing) {
    ScriptedHost host;
    TDravikRx rx(host);
    FillAsGolden(rx);
    rx.SaveToFile("");
    EXPECT_EQ(rx.FileStream.Size(), 0);
    EXPECT_EQ(host.busyDepth, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    const std::string name = (dir / "DravikRx 74565 2026-07-01 09.00.00.drx").string();
    rx.SaveToFile(name);
    EXPECT_EQ(ReadWholeFile(name), GoldenFile());
    EXPECT_EQ(host.busyDepth, 0);
    // A second save under the same name replaces the file.
    rx.SerialNumber = 1;
    rx.SaveToFile(name);
    EXPECT_EQ(ReadWholeFile(name).size(), 1177u);
    EXPECT_EQ(ReadWholeFile(name)[5], 1);
    EXPECT_THROW(rx.SaveToFile((dir / "missing" / "x.drx").string()), Exception);
    EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(RxSaveToFile, ABareBaseRecordWritesTheLoadedBytesBackAndShowsNothing) {
    TCorvex bare;
    auto bytes = GoldenFile();
    bytes[4] = 1;
    Load(bare, bytes);
    EXPECT_EQ(bare.SerialNumber, 0u);
    EXPECT_EQ(bare.SystemType, 0);
    calib::ReportBox box;
    box.Add("before");
    bare.Display(box);
    ASSERT_EQ(box.Lines.size(), 1u);
    const std::string name = (dir / "bare.drx").string();
    bare.SaveToFile(name);
    EXPECT_EQ(ReadWholeFile(name), bytes);
}

}  // namespace
