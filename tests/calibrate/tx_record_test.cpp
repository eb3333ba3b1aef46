#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "calibrate/core/DravikTx.h"
#include "sim/ScriptedHost.h"
#include "support/ScratchFolder.h"

using namespace calib;

namespace {

void PutLe(std::vector<uint8_t>& v, size_t at, uint64_t x, int n) {
    for (int i = 0; i < n; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}
uint32_t Bits(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    return x;
}

// A .dtx file written from the byte layout, field by field.
std::vector<uint8_t> GoldenDtx() {
    std::vector<uint8_t> f(480, 0);
    PutLe(f, 0, 0x1111, 2);  // InitDebut
    PutLe(f, 2, 0x2222, 2);  // InitFin
    PutLe(f, 4, 4321, 2);    // Serial
    PutLe(f, 6, 0xBEEF, 2);  // CalFlag
    for (int i = 0; i < 8; ++i) PutLe(f, 8 + 4 * static_cast<size_t>(i), 100u + static_cast<unsigned>(i), 4);
    PutLe(f, 40, 440, 4);  // Size
    PutLe(f, 44, 0xA1A2A3A4, 4);
    PutLe(f, 48 + 8 * 11, Bits(1.25f), 4);      // VIN slope
    PutLe(f, 48 + 8 * 11 + 4, Bits(-0.5f), 4);  // VIN offset
    PutLe(f, 144, 0xB1B2B3B4, 4);
    PutLe(f, 148 + 4 * 2, Bits(2.5f), 4);  // gain at 440 Hz
    PutLe(f, 188, 0xC1C2C3C4, 4);
    PutLe(f, 192 + 4 * 9, Bits(0.75f), 4);  // current at 56320 Hz
    PutLe(f, 232, 0xD1D2D3D4, 4);
    PutLe(f, 236 + 8 * 3, 77777, 4);            // loop 0 tune at 880 Hz
    PutLe(f, 236 + 8 * 3 + 4, Bits(12.5f), 4);  // loop 0 Vpnom at 880 Hz
    PutLe(f, 336 + 88, Bits(-3.0f), 4);         // loop 1 YSlope
    PutLe(f, 336 + 96, 0xE1E2E3E4, 4);
    PutLe(f, 436, 0x12345678, 4);  // stored checksum, taken as it is
    PutLe(f, 440, 4321, 4);        // serial number
    PutLe(f, 444, 5, 4);
    PutLe(f, 448, 21, 4);
    PutLe(f, 452, 0xFFFFFFFF, 4);  // no loop
    PutLe(f, 456, 0x99, 4);
    PutLe(f, 460, Bits(12.0f), 4);
    PutLe(f, 476, Bits(-6.5f), 4);
    return f;
}

// A file in this run's own folder, which goes when the program ends.
std::string TempPath(const char* name) {
    static const ScratchFolder scratch("calibtx");
    return scratch.File(name);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(TxChecksum, KnownImages) {
    std::vector<uint8_t> image(440, 0);
    EXPECT_EQ(EepromChecksum(image.data(), 436), 0xFFFFFFFFu);
    image[0] = 'a';
    image[1] = 'b';
    image[2] = 'c';
    EXPECT_EQ(EepromChecksum(image.data(), 436), 0xFFFF9D3Bu);
    // The link checksum includes the stored one: its two halves are added, not the value itself.
    std::vector<uint8_t> zero(440, 0);
    PutLe(zero, 436, 0xFFFFFFFF, 4);
    EXPECT_EQ(EepromChecksum(zero.data(), 440), ~(0xFFFFu + 0xFFFFu));
    // The sum wraps modulo 2^32 rather than saturating.
    std::vector<uint8_t> ones(440, 0xFF);
    EXPECT_EQ(EepromChecksum(ones.data(), 440), ~(220u * 0xFFFFu));
}

TEST(TxRecord, FreshRecord) {
    TDravikTx tx;
    EXPECT_EQ(tx.PrevIdent.SerialNumber, 0xFFFFFFFFu);
    EXPECT_EQ(tx.PrevIdent.HardVersion, 0xFFFFFFFFu);
    EXPECT_EQ(tx.PrevIdent.SoftVersion, 0xFFFFFFFFu);
    EXPECT_EQ(tx.PrevIdent.LoopNumber, 0);
    EXPECT_EQ(tx.SystemType, 0);
    EXPECT_EQ(tx.FileStream.Size(), 0);
    for (uint32_t w : tx.WrittenMask) EXPECT_EQ(w, 0u);
    EXPECT_FALSE(tx.ChecksumOk());  // zero is not the checksum of a zero image
}

TEST(TxRecord, GoldenFileLoadsFieldByField) {
    const std::string path = TempPath("golden.dtx");
    WriteFile(path, GoldenDtx());
    ScriptedHost host;
    TDravikTx tx;
    tx.LoadFromFile(path, host);
    const TTxEeprom& e = tx.Eeprom;
    EXPECT_EQ(e.InitDebut, 0x1111);
    EXPECT_EQ(e.InitFin, 0x2222);
    EXPECT_EQ(e.Serial, 4321);
    EXPECT_EQ(e.CalFlag, 0xBEEF);
    EXPECT_EQ(e.Tab_Mon[0], 100u);
    EXPECT_EQ(e.Tab_Mon[7], 107u);
    EXPECT_EQ(e.Size, 440u);
    EXPECT_FLOAT_EQ(e.MeasureCal[11].Slope, 1.25f);
    EXPECT_FLOAT_EQ(e.MeasureCal[11].Offset, -0.5f);
    EXPECT_FLOAT_EQ(e.GainCal[2], 2.5f);
    EXPECT_FLOAT_EQ(e.CurrentCal[9], 0.75f);
    EXPECT_EQ(e.LoopCal[0].Tune[3], 77777u);
    EXPECT_FLOAT_EQ(e.LoopCal[0].Vpnom[3], 12.5f);
    EXPECT_FLOAT_EQ(e.LoopCal[1].YSlope, -3.0f);
    EXPECT_EQ(e.Checksum, 0x12345678u);
    EXPECT_EQ(tx.Ident.SerialNumber, 4321u);
    EXPECT_EQ(tx.Ident.HardVersion, 5u);
    EXPECT_EQ(tx.Ident.SoftVersion, 21u);
    EXPECT_EQ(tx.Ident.LoopNumber, -1);
    EXPECT_FLOAT_EQ(tx.SupplyStatus.Plus12V, 12.0f);
    EXPECT_FLOAT_EQ(tx.SupplyStatus.Minus5V, -6.5f);
    EXPECT_EQ(host.busyDepth, 0);

    // Saved again it is the same file byte for byte, reserved words included.
    const std::string out = TempPath("golden_out.dtx");
    tx.SaveToFile(out, host);
    EXPECT_EQ(ReadFile(out), GoldenDtx());
    std::remove(path.c_str());
    std::remove(out.c_str());
}

TEST(TxRecord, RoundTripIntoNewRecordKeepsLinkState) {
    ScriptedHost host;
    TDravikTx a;
    a.Eeprom.Decode(GoldenDtx().data());
    a.Ident.SerialNumber = 9;
    a.SupplyStatus.Plus24V = 23.9f;
    a.WrittenMask[2] = 4;
    a.PrevIdent.SerialNumber = 9;
    const std::string path = TempPath("rt.dtx");
    a.SaveToFile(path, host);
    EXPECT_EQ(std::filesystem::file_size(path), 480u);
    TDravikTx b;
    b.LoadFromFile(path, host);
    EXPECT_EQ(b.Eeprom.Bytes(), a.Eeprom.Bytes());
    EXPECT_EQ(b.Ident.SerialNumber, 9u);
    EXPECT_FLOAT_EQ(b.SupplyStatus.Plus24V, 23.9f);
    EXPECT_EQ(b.PrevIdent.SerialNumber, 0xFFFFFFFFu);
    EXPECT_EQ(b.WrittenMask[2], 0u);
    EXPECT_EQ(b.SystemType, 0);
    std::remove(path.c_str());
}

// The stream fills the blocks as far as it goes; what it does not reach keeps what the record held.
// A file of another size is not taken at all: an image filled out so could reach an upload.
TEST(TxRecord, ShortAndLongFiles) {
    ScriptedHost host;
    const std::vector<uint8_t> hundred(100, 0x42);
    TDravikTx tx;
    tx.FileStream.Write(hundred.data(), 100);
    tx.LoadFromStream();
    const auto bytes = tx.Eeprom.Bytes();
    for (size_t i = 0; i < 440; ++i) ASSERT_EQ(bytes[i], i < 100 ? 0x42 : 0) << i;
    EXPECT_EQ(tx.Ident.SerialNumber, 0u);
    EXPECT_FLOAT_EQ(tx.SupplyStatus.Minus5V, 0.0f);
    EXPECT_EQ(tx.FileStream.Size(), 100);
    TDravikTx held;
    held.Eeprom.LoopCal[1].YOffset = 2.5f;
    held.Ident.SerialNumber = 77;
    held.SupplyStatus.Minus5V = -6.0f;
    held.FileStream.Write(hundred.data(), 100);
    held.LoadFromStream();
    EXPECT_EQ(held.Eeprom.Bytes()[99], 0x42);
    EXPECT_FLOAT_EQ(held.Eeprom.LoopCal[1].YOffset, 2.5f);
    EXPECT_EQ(held.Ident.SerialNumber, 77u);
    EXPECT_FLOAT_EQ(held.SupplyStatus.Minus5V, -6.0f);
    // A longer stream is read for its first 480 bytes and cut there.
    std::vector<uint8_t> longer = GoldenDtx();
    longer.resize(600, 0x77);
    TDravikTx big;
    big.FileStream.Write(longer.data(), 600);
    big.LoadFromStream();
    EXPECT_EQ(big.FileStream.Size(), 480);
    big.SaveToStream();
    EXPECT_EQ(big.FileStream.Bytes(), GoldenDtx());

    const std::string path = TempPath("short.dtx");
    for (const auto& file : {hundred, longer}) {
        WriteFile(path, file);
        TDravikTx fromFile;
        fromFile.Ident.SerialNumber = 77;
        try {
            fromFile.LoadFromFile(path, host);
            ADD_FAILURE() << "a file of " << file.size() << " bytes was taken";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("it holds " + std::to_string(file.size()) + " bytes"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(fromFile.Ident.SerialNumber, 77u);
        EXPECT_EQ(fromFile.Eeprom.Bytes(), TDravikTx().Eeprom.Bytes());
        EXPECT_EQ(host.busyDepth, 0);
    }
    std::remove(path.c_str());
}

TEST(TxRecord, EmptyNameDoesNothingAndMissingFileThrows) {
    ScriptedHost host;
    TDravikTx tx;
    tx.LoadFromFile("", host);
    tx.SaveToFile("", host);
    EXPECT_EQ(tx.FileStream.Size(), 0);
    EXPECT_THROW(tx.LoadFromFile(TempPath("does_not_exist.dtx"), host), std::exception);
    EXPECT_EQ(host.busyDepth, 0);
}

TEST(TxRecord, SampleFileFromTheDataFolder) {
    const std::string path = std::string(ZELMO_TEST_DATA) + "/calibrate/tx/DravikTx 01234.dtx";
    ScriptedHost host;
    TDravikTx tx;
    tx.LoadFromFile(path, host);
    EXPECT_EQ(tx.Eeprom.Serial, 1234);
    EXPECT_TRUE(tx.ChecksumOk());
    EXPECT_EQ(tx.Eeprom.Tab_Mon[6], 0x1FFu);
    EXPECT_FLOAT_EQ(tx.Eeprom.MeasureCal[4].Slope, 1.5f);
    EXPECT_FLOAT_EQ(tx.Eeprom.GainCal[9], 19.0f);
    EXPECT_FLOAT_EQ(tx.Eeprom.CurrentCal[8], 1.0f);
    EXPECT_EQ(tx.Eeprom.LoopCal[1].Tune[9], 2009u);
    EXPECT_FLOAT_EQ(tx.Eeprom.LoopCal[0].Vpnom[1], 20.5f);
    EXPECT_FLOAT_EQ(tx.Eeprom.LoopCal[1].YOffset, -1.0f);
    EXPECT_EQ(tx.Ident.LoopNumber, 1);
    EXPECT_FLOAT_EQ(tx.SupplyStatus.Plus18V, 18.25f);
    const auto lines = tx.Report();
    EXPECT_EQ(lines[10].Text, "\t  Tab_Mon:\t1,3,1023,1023,1023,3,511,1");
    const std::string out = TempPath("sample_out.dtx");
    tx.SaveToFile(out, host);
    EXPECT_EQ(ReadFile(out), ReadFile(path));
    std::remove(out.c_str());
}
