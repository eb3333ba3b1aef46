#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// This run's own folder, which goes when the program ends.
fs::path TempDir() {
    static const ScratchFolder scratch("zelmo-base");
    fs::create_directories(scratch.Path());
    return scratch.Path();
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

// An empty folder of its own for one test.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = TempDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The whole file in one read, into memory that `data` keeps from call to call: the killed-saves
// test reads 480 MB with it.
void ReadInto(const fs::path& p, std::string& data) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    data.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
}

std::string Slurp(const fs::path& p) {
    std::string data;
    ReadInto(p, data);
    return data;
}

void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".zelmo-save-", 0) == 0) names.push_back(name);
    }
    return names;
}

// A process id that no longer runs.
pid_t GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(WholeFileSave, WritesTheFileInsteadOfReplacingIt) {
    const fs::path dir = FreshDir("modes");
    fs::create_directories(dir / "real");
    const std::string data = "new survey";

    // A private file stays private, a shared one stays shared.
    for (mode_t mode : {0600, 0640, 0664}) {
        const fs::path p = dir / ("m" + std::to_string(mode));
        Put(p, "old");
        ::chmod(p.c_str(), mode);
        WriteWholeFile(p.string(), data.data(), data.size());
        EXPECT_EQ(Slurp(p), data);
        EXPECT_EQ(ModeOf(p), mode);
    }

    // A write-protected file is a save that fails, and stays as it was.
    const fs::path locked = dir / "locked.zel";
    Put(locked, "keep me");
    ::chmod(locked.c_str(), 0444);
    try {
        WriteWholeFile(locked.string(), data.data(), data.size());
        ADD_FAILURE() << "saved over a write-protected file";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("write-protected"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(locked.string()), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Slurp(locked), "keep me");
    EXPECT_EQ(ModeOf(locked), 0444u);

    // Symbolic links stay links, relative or absolute, chained or dangling; their end gets the data.
    Put(dir / "real" / "target.zel", "old");
    fs::create_symlink("real/target.zel", dir / "link.zel");
    fs::create_symlink(fs::absolute(dir / "link.zel"), dir / "link2.zel");
    fs::create_symlink("real/later.zel", dir / "dangling.zel");
    for (const char* name : {"link.zel", "link2.zel"}) {
        const std::string text = data + name;
        WriteWholeFile((dir / name).string(), text.data(), text.size());
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(Slurp(dir / "real" / "target.zel"), text) << name;
    }
    WriteWholeFile((dir / "dangling.zel").string(), data.data(), data.size());
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.zel"));
    EXPECT_EQ(Slurp(dir / "real" / "later.zel"), data);

    EXPECT_TRUE(Temporaries(dir).empty());
    EXPECT_TRUE(Temporaries(dir / "real").empty());
    fs::remove_all(dir);
}

// This machine's name as the temporaries carry it.
std::string Machine() {
    char host[256] = {};
    EXPECT_EQ(::gethostname(host, sizeof host - 1), 0);
    std::string tag;
    for (const char* p = host; *p; ++p) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(*p));
        tag += std::isalnum(static_cast<unsigned char>(*p)) || std::strchr("._-", *p) ? std::string(1, *p) : hex;
    }
    return tag;
}

// Sets the time of last change to `seconds` ago.
void Age(const fs::path& p, time_t seconds) {
    const time_t then = ::time(nullptr) - seconds;
    const utimbuf times{then, then};
    ASSERT_EQ(::utime(p.c_str(), &times), 0) << p;
}

// Holds a temporary as a running save does, through an open file of its own.
class RunningSave {
public:
    explicit RunningSave(const fs::path& p) : fd_(::open(p.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0) << p;
    }
    ~RunningSave() { ::close(fd_); }
    RunningSave(const RunningSave&) = delete;
    RunningSave& operator=(const RunningSave&) = delete;

private:
    int fd_;
};

// Whether an open file other than the asker's holds a lock on the file, as a save keeps one.
bool Held(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK;
    ::close(fd);
    return held;
}

// This machine's temporaries of saves that are gone are cleared; in a folder shared with other
// machines, theirs and the untagged ones once they have not changed for an hour; one that a save
// still holds never, whoever made it (a save in another sandbox of this machine carries a process
// id that means nothing here).
TEST(WholeFileSave, ClearsTheTemporariesOfSavesThatEnded) {
    const ScratchFolder scratch("zelmo-leftovers");
    const fs::path dir = scratch.Path();
    const std::string here = ".zelmo-save-" + Machine() + "-";
    const std::string gone = std::to_string(GonePid());
    const std::string other = ".zelmo-save-other-pc-" + gone;
    struct Case {
        std::string name;
        time_t age;  // seconds since the last change
        bool held, kept;
    };
    const Case cases[] = {
        {here + gone + "-a1B2c3", 0, false, false},
        {here + gone + "-b1B2c3", 7200, false, false},
        {here + gone + "-y1Z2a3", 0, true, true},  // another sandbox's save, still running
        {here + std::to_string(::getpid()) + "-d4E5f6", 0, false, true},
        {here + "1-g7H8i9", 0, false, true},  // process 1 is always there
        {".zelmo-save-" + Machine() + "x-" + gone + "-j1K2l3", 0, false, true},
        {other + "-h1I2j3", 1800, false, true},
        {other + "-k1L2m3", 3660, false, false},
        {other + "-m4N5o6", 7200, false, false},
        {other + "-v7W8x9", 7200, true, true},
        // An earlier build's names: the process id alone, or nothing but the random tail.
        {".zelmo-save-" + gone + "-p7Q8r9", 0, false, true},
        {".zelmo-save-" + gone + "-q7R8s9", 1800, false, true},
        {".zelmo-save-" + gone + "-s1T2u3", 7200, false, false},
        {".zelmo-save-Q1w2E3", 7200, false, false},
        {".zelmo-save-Z9x8C7", 7200, true, true},
        {".zelmo-save-R4t5Y6", 0, false, true},
        {".zelmo-save-notes.txt", 7200, false, true},
    };
    std::vector<std::unique_ptr<RunningSave>> saving;
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        Put(dir / c.name, "x");
        if (c.age) Age(dir / c.name, c.age);
        if (c.held) saving.push_back(std::make_unique<RunningSave>(dir / c.name));
        if (c.kept) kept.push_back(c.name);
    }
    // Both ways a save takes its temporary: an unnamed file, and a named one where /proc is missing.
    for (const fs::path& openFiles : {fs::path(kOpenFilesFolder), dir / "no-proc"}) {
        SCOPED_TRACE(openFiles);
        std::vector<std::string> seen;
        WriteWholeFile((dir / "survey.zel").string(), "abc", 3, openFiles.string(), [&](const std::string& temp) {
            // Held until it has become the target: the lock that other saves look for.
            EXPECT_TRUE(Held(temp)) << temp;
            seen.push_back(fs::path(temp).filename().string());
        });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].rfind(here + std::to_string(::getpid()) + "-", 0), 0u) << seen[0];
        EXPECT_EQ(Slurp(dir / "survey.zel"), "abc");
        std::vector<std::string> left = Temporaries(dir);
        std::sort(left.begin(), left.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(left, kept);
    }
}

// Saves into `target` from a pid namespace of its own, as a container or a sandbox on this machine
// would: 0 when it saved, 1 when it failed, 2 when no such namespace can be made here.
int SaveInAnotherSandbox(const fs::path& target, const std::string& openFiles) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID) != 0) ::_exit(2);
        // The namespace's first process.
        const pid_t save = ::fork();
        if (save == 0) {
            try {
                WriteWholeFile(target.string(), "x", 1, openFiles);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(save, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status);
}

// A save in another sandbox of this machine clears the folder while ours runs: to it our process id
// is one that is gone, and our temporary is still left alone.
TEST(WholeFileSave, ASaveInAnotherSandboxLeavesARunningSaveAlone) {
    const ScratchFolder scratch("zelmo-sandboxes");
    const fs::path dir = scratch.Path();
    for (const fs::path& openFiles : {fs::path(kOpenFilesFolder), dir / "no-proc"}) {
        SCOPED_TRACE(openFiles);
        int other = -1;
        const auto otherSaves = [&](const std::string&) {
            other = SaveInAnotherSandbox(dir / "theirs.zel", openFiles);
        };
        const std::string data = "ours " + openFiles.filename().string();
        EXPECT_NO_THROW(WriteWholeFile((dir / "ours.zel").string(), data.data(), data.size(), openFiles, otherSaves));
        if (other == 2) GTEST_SKIP() << "no pid namespace of its own can be made here";
        EXPECT_EQ(other, 0);
        EXPECT_EQ(Slurp(dir / "ours.zel"), data);
        EXPECT_EQ(Slurp(dir / "theirs.zel"), "x");
        EXPECT_TRUE(Temporaries(dir).empty());
    }
}

// What holds a name and is no file stays as it is: a save onto a folder, a FIFO or a device node, or
// through a link to one, is refused in words that say what it is.
TEST(WholeFileSave, RefusesWhatIsNoFile) {
    const fs::path dir = FreshDir("no-file");
    fs::create_directories(dir / "folder.zel");
    ASSERT_EQ(::mkfifo((dir / "fifo.zel").c_str(), 0600), 0);
    // A device of our own, where we may make one (root): the null device's numbers.
    const bool device = ::mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    fs::create_symlink(dir / "null", dir / "to-device.zel");
    fs::create_symlink(dir / "fifo.zel", dir / "to-fifo.zel");
    struct Case {
        const char* name;
        const char* why;
        fs::file_type stays;
    };
    const Case cases[] = {
        {"folder.zel", "it is a folder, not a file.", fs::file_type::directory},
        {"fifo.zel", "it is a FIFO (named pipe), not a file.", fs::file_type::fifo},
        {"to-fifo.zel", "it is a FIFO (named pipe), not a file.", fs::file_type::fifo},
        {"to-device.zel", "it is a device, not a file.", fs::file_type::character},
    };
    for (const Case& c : cases) {
        if (!device && c.stays == fs::file_type::character) continue;
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        try {
            WriteWholeFile(path, "abc", 3);
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write \"" + path + "\": " + c.why);
        }
        EXPECT_EQ(fs::status(dir / c.name).type(), c.stays);
        EXPECT_TRUE(Temporaries(dir).empty());
    }
    fs::remove_all(dir);
}

// Where /proc is not mounted, or naming through it fails, an unnamed file cannot be named: the save
// takes a named temporary.
TEST(WholeFileSave, SavesWhereProcIsNotMounted) {
    const fs::path dir = FreshDir("no-proc");
    fs::create_directories(dir / "empty");
    for (const fs::path& openFiles : {dir / "not-mounted", dir / "empty"}) {
        const fs::path target = dir / "survey.zel";
        Put(target, "old");
        ::chmod(target.c_str(), 0640);
        const std::string data = "new survey " + openFiles.filename().string();
        EXPECT_NO_THROW(WriteWholeFile(target.string(), data.data(), data.size(), openFiles.string())) << openFiles;
        EXPECT_EQ(Slurp(target), data);
        EXPECT_EQ(ModeOf(target), 0640u);
        EXPECT_TRUE(Temporaries(dir).empty());
    }
    fs::remove_all(dir);
}

// Saves of 20 MB killed at every stage, with /proc and without: the target is always one whole
// version, what a killed save leaves is this machine's, and after the next save no temporary is
// left in the folder.
TEST(WholeFileSave, KilledSavesLeaveNothingBehind) {
    const fs::path dir = FreshDir("killed");
    const fs::path target = dir / "big.zel";
    const std::string oldData(20'000'000, 'o');
    const std::string newData(20'000'000, 'n');
    std::string now;
    for (const fs::path& openFiles : {fs::path("/proc/self/fd"), dir / "proc-not-mounted"}) {
        WriteWholeFile(target.string(), oldData.data(), oldData.size(), openFiles.string());
        std::vector<std::string> killed;
        for (int round = 0; round < 24; ++round) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (;;) WriteWholeFile(target.string(), newData.data(), newData.size(), openFiles.string());
            }
            ::usleep(static_cast<useconds_t>(2000 + round * 1500));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            killed.push_back(".zelmo-save-" + Machine() + "-" + std::to_string(pid) + "-");
            ReadInto(target, now);
            EXPECT_TRUE(now == oldData || now == newData)
                << openFiles << " round " << round << ": " << now.size() << " bytes";
            for (const std::string& left : Temporaries(dir))
                EXPECT_TRUE(std::any_of(killed.begin(), killed.end(), [&](const std::string& prefix) {
                    return left.rfind(prefix, 0) == 0;
                })) << left;
        }
        WriteWholeFile(target.string(), oldData.data(), oldData.size(), openFiles.string());
        EXPECT_EQ(Temporaries(dir), std::vector<std::string>{}) << openFiles;
    }
    fs::remove_all(dir);
}

TEST(FileHead, ReadsOnlyWhatCanBeUsedAndTellsWhetherMoreFollows) {
    const fs::path dir = FreshDir("head");
    const fs::path small = dir / "small.bin";
    Put(small, std::string(1000, 's'));
    struct Case {
        size_t limit, size;
        bool more;
    };
    for (const Case& c : {Case{5000, 1000, false}, Case{1000, 1000, false}, Case{999, 999, true}, Case{0, 0, true}}) {
        bool more = !c.more;
        EXPECT_EQ(ReadFileHead(small.string(), c.limit, &more).size(), c.size) << c.limit;
        EXPECT_EQ(more, c.more) << c.limit;
    }

    // A 3 GB file (sparse: no disk used) read for what a survey can hold.
    const fs::path huge = dir / "huge.zel";
    { std::ofstream(huge, std::ios::binary) << "head"; }
    fs::resize_file(huge, 3'000'000'000ull);
    ByteStream s;
    EXPECT_TRUE(s.LoadFromFile(huge.string(), 25'601'429));
    EXPECT_EQ(s.Size(), 25'601'429);
    EXPECT_EQ(s.Text().substr(0, 4), "head");
    EXPECT_FALSE(s.LoadFromFile(small.string(), 25'601'429));
    EXPECT_EQ(s.Size(), 1000);
    fs::remove_all(dir);
}

}  // namespace
