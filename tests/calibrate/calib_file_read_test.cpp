// Calibration files as the program reads them: only what a record can use, and anything else refused
// with a message that names the file and what is wrong with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calibrate/core/CalibrationFile.h"
#include "calibrate/core/DravikTx.h"
#include "sim/ScriptedHost.h"
#include "support/PipeWatchdog.h"
#include "support/ScratchFolder.h"

using namespace calib;

namespace {

class CalibFileRead : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch.File(name); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    // The message of the refusal, empty when the file was taken.
    static std::string Refusal(const std::string& path, const CalibrationFileKind& kind) {
        try {
            ReadCalibrationFile(path, kind);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    const ScratchFolder scratch{"calib-read"};
};

std::vector<uint8_t> Drx(uint8_t type) {
    std::vector<uint8_t> b(1177, 0x5A);
    b[4] = type;
    return b;
}

TEST_F(CalibFileRead, FilesOfTheirExactSizeAreTakenWhole) {
    std::vector<uint8_t> dtx(480);
    for (size_t i = 0; i < dtx.size(); ++i) dtx[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(ReadCalibrationFile(Write("a.dtx", dtx), kDtxFile), dtx);
    for (uint8_t type : {1, 2, 3}) EXPECT_EQ(ReadRxCalibrationFile(Write("a.drx", Drx(type))), Drx(type));
    for (uint8_t type : {0, 4, 7, 255}) {
        try {
            ReadRxCalibrationFile(Write("a.drx", Drx(type)));
            ADD_FAILURE() << "type " << int(type) << " taken";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open \"" + Path("a.drx") + "\": its type code is " +
                                                 std::to_string(type) +
                                                 ", where a receiver calibration file has 1 (Corvex), 2 (DRAVIK "
                                                 "10) or 3 (DRAVIK 4).");
        }
    }
}

// A file of gigabytes given by mistake is refused by its size after a read of one record and a byte.
TEST_F(CalibFileRead, AHugeFileIsRefusedWithoutBeingRead) {
    const std::string path = Path("huge.drx");
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, int64_t{2} << 30), 0);  // sparse: no disk taken
        ::close(fd);
    }
    EXPECT_EQ(Refusal(path, kDrxFile), "Cannot open \"" + path +
                                           "\": it holds 2147483648 bytes, where a receiver "
                                           "calibration file (.drx) holds exactly 1177.");
}

// A pipe nobody writes into would hold an open for ever: refused at once.
TEST_F(CalibFileRead, APipeIsRefusedWithoutWaiting) {
    const std::string path = Path("pipe.dtx");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(WaitedOnPipe(path, [&] { why = Refusal(path, kDtxFile); })) << "the read waited on the pipe";
    EXPECT_EQ(why, "Cannot open \"" + path + "\": it is a FIFO (named pipe), not a file.");
}

TEST_F(CalibFileRead, WhatIsNotARegularFileIsNamed) {
    std::filesystem::create_directory(Path("folder.dtx"));
    std::filesystem::create_symlink(Path("gone.drx"), Path("dangling.drx"));
    std::filesystem::create_symlink("/dev/null", Path("null.dtx"));
    std::filesystem::create_symlink(Path("folder.dtx"), Path("to-folder.dtx"));
    std::filesystem::create_symlink("loop.drx", Path("loop.drx"));
    struct Case {
        std::string name, why;
        const CalibrationFileKind& kind;
    } cases[] = {
        {"missing.dtx", "it does not exist", kDtxFile},
        {"folder.dtx", "it is a folder, not a file", kDtxFile},
        {"to-folder.dtx", "it is a folder, not a file", kDtxFile},
        {"dangling.drx", "it is a link to \"" + Path("gone.drx") + "\", which does not exist", kDrxFile},
        {"null.dtx", "it is a device, not a file", kDtxFile},
        {"loop.drx", "Too many levels of symbolic links", kDrxFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(Path(c.name), c.kind), "Cannot open \"" + Path(c.name) + "\": " + c.why + ".");
}

TEST_F(CalibFileRead, ATransmitterFileRefusedLeavesTheRecordAsItWas) {
    ScriptedHost host;
    TDravikTx tx;
    tx.Ident.SerialNumber = 55;
    tx.Eeprom.GainCal[3] = 1.5f;
    for (size_t size : {0, 479, 481}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(tx.LoadFromFile(Write("x.dtx", std::vector<uint8_t>(size, 0x11)), host), std::exception);
        EXPECT_EQ(tx.Ident.SerialNumber, 55u);
        EXPECT_FLOAT_EQ(tx.Eeprom.GainCal[3], 1.5f);
        EXPECT_EQ(host.busyDepth, 0);
    }
    tx.LoadFromFile(Write("x.dtx", std::vector<uint8_t>(480, 0)), host);
    EXPECT_EQ(tx.Ident.SerialNumber, 0u);
}

}  // namespace
