#pragma once
// A folder of a test's own under the system's temporary folder. mkdtemp makes its name unique, so
// two runs of the suite at once never write the same file; the folder goes, with all it holds,
// when the object does. Free of Qt and GoogleTest: every test program can use it.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Removes a folder with all it holds, whatever bytes its names are made of (QTemporaryDir leaves
// behind a folder that holds a name that is not UTF-8).
inline void RemoveFolderTree(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag = "zelmo-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() { RemoveFolderTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The full name of `name` inside the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
