// The download target's seeds must carry a conversation all the way to stored readings: a target
// that never gets past the wake-up would fuzz nothing of the download.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

int FuzzDownload(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ReadSeed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Stored(const std::string& seed) {
    const auto bytes = ReadSeed(std::filesystem::path(ZELMO_SOURCE_DIR) / "fuzz/seeds/download" / seed);
    EXPECT_FALSE(bytes.empty()) << seed;
    return FuzzDownload(bytes.data(), bytes.size());
}

TEST(FuzzSeeds, DownloadSeedsStoreTheirReadings) {
    // Readings each conversation holds: erased records and the names the filter drops are not stored.
    const std::map<std::string, int> expected = {
        {"three_records", 3}, {"retries_and_erased", 7}, {"filter_from_three", 3}, {"bad_version", 0}};
    for (const auto& [seed, readings] : expected) EXPECT_EQ(Stored(seed), readings) << seed;
}

TEST(FuzzSeeds, ConversationCutShortKeepsWhatCame) {
    const auto bytes = ReadSeed(std::filesystem::path(ZELMO_SOURCE_DIR) / "fuzz/seeds/download/three_records");
    ASSERT_GT(bytes.size(), 400u);
    // Cut inside the last frame: the instrument falls silent there.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 200);
    EXPECT_EQ(FuzzDownload(cut.data(), cut.size()), 2);
}

}  // namespace
