#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "base/ByteStream.h"
#include "base/Exception.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("zelmo-base-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(ByteStream, ReadWriteSizeAndPosition) {
    ByteStream s;
    EXPECT_EQ(s.Write("abcdef", 6), 6);
    s.SetPosition(2);
    EXPECT_EQ(s.Write("XY", 2), 2);  // overwrite in the middle
    EXPECT_EQ(s.Text(), "abXYef");
    s.SetPosition(5);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 1);  // a short read at the end
    EXPECT_EQ(buf[0], 'f');
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(10);
    s.Write("z", 1);  // writing past the end fills the gap with zeros
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Data()[7], 0);
    s.SetSize(3);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Text(), "abX");
}

TEST(ByteStream, SavesAtomicallyAndLoads) {
    const fs::path dir = TempDir();
    const std::string path = (dir / "image.bin").string();
    ByteStream s;
    s.WriteText("first");
    s.SaveToFile(path);
    ByteStream t;
    t.LoadFromFile(path);
    EXPECT_EQ(t.Text(), "first");
    EXPECT_EQ(t.Position(), 0);

    // A save that cannot complete leaves the previous file whole and no temporary behind.
    EXPECT_THROW(s.SaveToFile((dir / "missing" / "image.bin").string()), Exception);
    EXPECT_THROW(t.LoadFromFile((dir / "missing.bin").string()), Exception);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    fs::remove_all(dir);
}

}  // namespace
