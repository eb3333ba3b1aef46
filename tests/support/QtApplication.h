#pragma once
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/ScratchFolder.h"

namespace qtapplication_detail {

// Without XDG_RUNTIME_DIR Qt makes $TMPDIR/runtime-<user> and leaves it behind; a test program that
// starts without one (a plain ctest, a hand run in a container) gets a runtime folder of its own
// instead, gone when the program ends. Only the process that made it removes it: a forked child
// that exits must not take it from its parent.
class RuntimeFolder {
public:
    RuntimeFolder() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error) return;  // Qt says so itself when it needs the folder
        std::string pattern = (temporary / "zelmo-runtime-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;  // made with mode 700, as Qt wants it
        path_ = pattern;
        owner_ = ::getpid();
        ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (owner_ != 0 && owner_ == ::getpid()) RemoveFolderTree(path_);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    std::filesystem::path path_;
    pid_t owner_ = 0;
};

}  // namespace qtapplication_detail

// The application object the window tests need, on the offscreen platform unless the environment
// names another. Made once per test program; returns it when this call made it, null when one
// existed. Callers that do not take it leave it to the end of the process: destroying it during exit
// races Qt's own teardown.
inline QApplication* EnsureQtApplication(const char* programName) {
    if (QCoreApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static const qtapplication_detail::RuntimeFolder runtime;
    static int argc = 1;
    static char name[64];
    std::strncpy(name, programName, sizeof name - 1);
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
