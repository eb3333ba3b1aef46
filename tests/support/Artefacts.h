#pragma once
// Where tests leave what a person looks at after the run: window pictures, printed pages, review
// shots. The run names the folder in ZELMO_TEST_ARTEFACTS (scripts/test points it into its build
// folder) and the files stay there. Without it each test program writes into a folder of its own
// under the system's temporary folder, gone when the program ends, so a test run by hand leaves
// nothing in the source or build tree. Free of Qt and GoogleTest: every test program can use it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/ScratchFolder.h"

inline constexpr const char* kArtefactsVariable = "ZELMO_TEST_ARTEFACTS";

namespace artefacts_detail {

class Location {
public:
    Location() {
        const char* named = std::getenv(kArtefactsVariable);
        if (named != nullptr && *named != '\0') {
            path_ = std::filesystem::absolute(named);
            std::error_code error;
            std::filesystem::create_directories(path_, error);
            if (error) throw std::system_error(error, "cannot make the test artefacts folder " + path_.string());
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "zelmo-artefacts-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
        path_ = pattern;
        owner_ = ::getpid();
        // A person who runs a test by hand learns where the pictures went and how to keep them.
        std::fprintf(stderr, "Test pictures go to %s, removed at exit; %s names a folder that keeps them.\n",
                     pattern.c_str(), kArtefactsVariable);
    }
    // Only the process that made the temporary folder removes it: a forked child that exits
    // normally must not take the parent's pictures with it.
    ~Location() {
        if (owner_ != 0 && owner_ == ::getpid()) RemoveFolderTree(path_);
    }
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    pid_t owner_ = 0;
};

}  // namespace artefacts_detail

// The artefacts folder, made on first use; throws std::system_error when it cannot be made.
inline const std::filesystem::path& ArtefactsFolder() {
    static const artefacts_detail::Location location;
    return location.Path();
}

// The full name of `name` inside the artefacts folder.
inline std::string ArtefactPath(const std::string& name) { return (ArtefactsFolder() / name).string(); }
