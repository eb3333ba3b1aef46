// Where the pictures go: the folder the run names, else a temporary one of the program's own that
// goes when the program ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "support/Artefacts.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void Put(const fs::path& p) { std::ofstream(p) << "picture"; }

}  // namespace

TEST(Artefacts, TheNamedFolderIsMadeAndKept) {
    const ScratchFolder scratch;
    const fs::path named = scratch.Path() / "build" / "test" / "gallery";
    const ScopedVariable set(kArtefactsVariable, named.string());
    fs::path used;
    {
        const artefacts_detail::Location location;
        used = location.Path();
        EXPECT_TRUE(fs::is_directory(used));
        Put(used / "window.png");
    }
    EXPECT_EQ(used, named);
    EXPECT_TRUE(fs::exists(named / "window.png"));
}

TEST(Artefacts, WithoutANameATemporaryFolderThatGoesWithTheProgram) {
    const ScratchFolder tmp;
    const ScopedVariable temporaryFolder("TMPDIR", tmp.Path().string());
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const ScopedVariable unset(kArtefactsVariable, value);
        fs::path used;
        {
            const artefacts_detail::Location location;
            used = location.Path();
            EXPECT_EQ(used.parent_path(), tmp.Path());
            EXPECT_EQ(used.filename().string().rfind("zelmo-artefacts-", 0), 0u) << used;
            EXPECT_TRUE(fs::is_directory(used));
            Put(used / "window.png");
        }
        EXPECT_FALSE(fs::exists(used)) << (value ? "empty" : "unset");
    }
}

TEST(Artefacts, AForkedChildLeavesTheTemporaryFolder) {
    const ScratchFolder tmp;
    const ScopedVariable temporaryFolder("TMPDIR", tmp.Path().string());
    const ScopedVariable unset(kArtefactsVariable, std::nullopt);
    auto location = std::make_unique<artefacts_detail::Location>();
    Put(location->Path() / "window.png");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        location.reset();  // as a child that ends with exit() would destroy it
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(fs::exists(location->Path() / "window.png"));
    const fs::path used = location->Path();
    location.reset();
    EXPECT_FALSE(fs::exists(used));
}

TEST(Artefacts, AFolderThatCannotBeMadeIsSaid) {
    const ScratchFolder scratch;
    Put(scratch.Path() / "file");
    const ScopedVariable set(kArtefactsVariable, (scratch.Path() / "file" / "gallery").string());
    try {
        const artefacts_detail::Location location;
        ADD_FAILURE() << "made " << location.Path();
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("file/gallery"), std::string::npos) << e.what();
    }
}

// The gallery's own picture, taken by this program run again as a run would start it: into the
// named folder, or into a temporary folder that is gone when the program ends. Nothing is left in
// the temporary folder, also when the run names no XDG_RUNTIME_DIR (a plain ctest, the hand-run
// command of the README), where Qt would make a runtime folder of its own there.
TEST(Artefacts, AProgramsPicturesGoWhereTheRunSays) {
    const ScratchFolder scratch;
    const fs::path named = scratch.Path() / "pictures";
    const fs::path tmp = scratch.Path() / "tmp";
    const fs::path runtime = scratch.Path() / "runtime";
    fs::create_directories(tmp);
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const auto runShoot = [&](bool name, bool runtimeNamed) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", QString::fromStdString(tmp.string()));
        if (name)
            env.insert(kArtefactsVariable, QString::fromStdString(named.string()));
        else
            env.remove(kArtefactsVariable);
        if (runtimeNamed)
            env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        else
            env.remove("XDG_RUNTIME_DIR");
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                  {"--gtest_filter=WindowChecks.ShootWritesThePicture"});
        EXPECT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        return output;
    };

    for (bool runtimeNamed : {true, false}) {
        SCOPED_TRACE(runtimeNamed ? "XDG_RUNTIME_DIR named" : "XDG_RUNTIME_DIR unset");
        fs::remove_all(named);
        const QString kept = runShoot(true, runtimeNamed);
        EXPECT_TRUE(fs::exists(named / "window_checks_label.png"));
        for (const auto& left : fs::directory_iterator(tmp))
            ADD_FAILURE() << "left " << left.path() << "\n" << kept.toStdString();

        const QString output = runShoot(false, runtimeNamed);
        EXPECT_TRUE(output.contains(QString::fromStdString((tmp / "zelmo-artefacts-").string())))
            << output.toStdString();
        for (const auto& left : fs::directory_iterator(tmp))
            ADD_FAILURE() << "left " << left.path() << "\n" << output.toStdString();
    }
}
