#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "base/LittleEndian.h"
#include "platform/FtdiLib.h"
#include "platform/Help.h"
#include "platform/Settings.h"
#include "platform/SettingsLock.h"
#include "sim/ForeignLock.h"
#include "support/PipeWatchdog.h"

namespace {
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    QTemporaryDir dir;
};

long long ResidentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Runs `work` in a child process and returns what it wrote on its stderr. A fault that would hang or
// eat the memory fails the test instead of holding or swamping the machine: a child that has not
// ended within 20 s or has grown past 1 GB is killed, and the answer is nothing.
std::optional<std::string> SaidByChild(const std::function<void()>& work) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 2);
        work();
        std::fflush(stderr);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    bool ended = false;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended && std::chrono::steady_clock::now() < bound && ResidentBytes(child) < (1LL << 30)) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n > 0) said.append(chunk, static_cast<size_t>(n));
        if (n == 0) ended = true;
    }
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return said;
}
}  // namespace

TEST_F(SettingsTest, KeyExistsOnlyWithTheGroup) {
    Settings s;
    EXPECT_FALSE(s.KeyExists());
    EXPECT_EQ(s.ReadInteger("PortNum"), std::nullopt);
    Settings other("Initialisation/DravikCalibrate");
    other.WriteInteger("PortNum", 3);
    ASSERT_TRUE(other.Flush());
    EXPECT_TRUE(QFile::exists(dir.path() + "/Veva Zuduvuruzev/Zelmo.ini"));
    EXPECT_FALSE(Settings().KeyExists());
    EXPECT_TRUE(Settings("Initialisation/DravikCalibrate").KeyExists());
}

TEST_F(SettingsTest, ValuesRoundTripAndWrongTypesReadAsAbsent) {
    {
        Settings s;
        s.WriteInteger("PortNum", 42);
        s.WriteString("LastFile", QString::fromUtf8("/d\xC3\xA9j\xC3\xA0/a.zel"));
        s.WriteString("Top", "high");
        s.WriteInteger("TabColumn", 5);
        ASSERT_TRUE(s.Flush());
    }
    Settings s;
    EXPECT_TRUE(s.KeyExists());
    EXPECT_EQ(s.ReadInteger("PortNum"), 42);
    EXPECT_EQ(s.ReadString("LastFile"), QString::fromUtf8("/d\xC3\xA9j\xC3\xA0/a.zel"));
    EXPECT_EQ(s.ReadInteger("Top"), std::nullopt);
    EXPECT_EQ(s.ReadBinary("TabColumn"), std::nullopt);
}

// A file name is the file system's bytes: one that is not UTF-8 comes back whole after a restart; one
// that is UTF-8 is written as it always was, and what older settings hold is read.
TEST_F(SettingsTest, FileNamesKeepTheirBytes) {
    const std::string latin1 = "/d\xE9j\xE0/caf\xE9 \xFF\x80.zel";
    const std::string utf8 = "/d\xC3\xA9j\xC3\xA0/a.zel";
    {
        Settings s;
        s.WriteFileName("LastFile", latin1);
        s.WriteFileName("Other", utf8);
        s.WriteString("Older", QString::fromUtf8(utf8));
        ASSERT_TRUE(s.Flush());
    }
    Settings s;
    EXPECT_EQ(s.ReadFileName("LastFile"), latin1);
    EXPECT_EQ(s.ReadFileName("Other"), utf8);
    EXPECT_EQ(s.ReadFileName("Older"), utf8);
    EXPECT_EQ(s.ReadFileName("Missing"), std::nullopt);

    // The UTF-8 name's line reads as the string's did.
    QFile file(s.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    const auto line = [&](const QByteArray& key) {
        for (const QByteArray& l : lines)
            if (l.startsWith(key + "=")) return l.mid(key.size() + 1);
        return QByteArray("absent");
    };
    EXPECT_EQ(line("Dravik\\Other"), line("Dravik\\Older"));
}

// A settings file that is no file to read would hold both programs at start (a FIFO for good): they
// start with the defaults, one line on stderr says why, and the name is left as it was. (No device
// here: a program that wrote its settings through a link to one would replace the device itself.)
TEST_F(SettingsTest, ANameThatIsNoFileIsNeitherReadNorWritten) {
    const QString file = Settings().FileName();
    const std::string path = QFile::encodeName(file).toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const struct {
        const char* what;
        std::function<bool()> make;
        std::string why;
    } cases[] = {
        {"FIFO", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }, "it is a FIFO (named pipe), not a file."},
        {"folder", [&] { return ::mkdir(path.c_str(), 0700) == 0; }, "it is a folder, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        ::testing::internal::CaptureStderr();
        const bool waited = WaitedOnPipe(path, [&] {
            for (const char* group : {Settings::kZelmoGroup, "Initialisation/DravikCalibrate"}) {
                Settings s(group);
                EXPECT_FALSE(s.KeyExists());
                EXPECT_EQ(s.ReadInteger("PortNum"), std::nullopt);
                s.WriteInteger("PortNum", 3);
                EXPECT_FALSE(s.Flush());
                EXPECT_EQ(s.FileName(), file);
            }
            EXPECT_EQ(UsbIdsFromSettings("Initialisation/DravikCalibrate").vendor, 0);
        });
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(waited);
        EXPECT_EQ(said, "The settings file \"" + path + "\" is not read: " + c.why +
                            " The defaults are used and no setting is saved.\n");
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        ASSERT_EQ(std::filesystem::remove(path), true);
    }
    // A file again: read and written as ever.
    Settings s;
    s.WriteInteger("PortNum", 3);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(Settings().ReadInteger("PortNum"), 3);
}

// Writing the settings takes Qt's lock file beside them, which Qt reads when it finds one and waits on
// for good when it can neither make nor remove it; and a settings file is read whole. A lock that is
// no file, or either file larger than settings ever are, leaves both programs on their defaults with
// one line on stderr, and the close is told why nothing was saved; the names are left as they were.
TEST_F(SettingsTest, ALockThatIsNoFileOrAFileTooLargeIsNeverTouched) {
    const QString file = Settings().FileName();
    const std::string path = QFile::encodeName(file).toStdString(), lock = path + ".lock";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const auto sparse = [](const std::string& name, long long size) { return ::truncate(name.c_str(), size) == 0; };
    const auto touch = [](const std::string& name) { return std::ofstream(name).good(); };
    const struct {
        const char* what;
        std::string made;  // the name the case makes
        std::function<bool()> make;
        std::string why;
    } cases[] = {
        {"FIFO lock", lock, [&] { return ::mkfifo(lock.c_str(), 0600) == 0; },
         "its lock file \"" + lock + "\" is a FIFO (named pipe), not a file."},
        {"folder lock", lock, [&] { return ::mkdir(lock.c_str(), 0700) == 0; },
         "its lock file \"" + lock + "\" is a folder, not a file."},
        {"lock linked to /dev/zero", lock, [&] { return ::symlink("/dev/zero", lock.c_str()) == 0; },
         "its lock file \"" + lock + "\" is a device, not a file."},
        {"lock of 2 MB", lock, [&] { return touch(lock) && sparse(lock, 2 << 20); },
         "its lock file \"" + lock + "\" is 2097152 bytes long, too large for a settings file."},
        {"settings of 1 GB", path, [&] { return touch(path) && sparse(path, 1LL << 30); },
         "it is 1073741824 bytes long, too large for a settings file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        struct stat before {};
        ASSERT_EQ(::lstat(c.made.c_str(), &before), 0);
        const std::optional<std::string> said = SaidByChild([] {
            for (const char* group : {Settings::kZelmoGroup, "Initialisation/DravikCalibrate"}) {
                Settings s(group);
                const bool key = s.KeyExists();
                s.WriteInteger("PortNum", 3);
                const bool flushed = s.Flush();
                std::fprintf(stderr, "%s %d %d %s\n", group, key, flushed, SettingsNotSavedText(s).c_str());
            }
        });
        if (!said) {
            ADD_FAILURE() << "the settings hung or grew without bound";
        }
        const std::string notSaved = "The settings could not be saved.\nCannot write \"" + path + "\": " + c.why;
        EXPECT_EQ(said.value_or(""), "The settings file \"" + path + "\" is not read: " + c.why +
                                         " The defaults are used and no setting is saved.\n"
                                         "Initialisation/Dravik 0 0 " +
                                         notSaved +
                                         "\n"
                                         "Initialisation/DravikCalibrate 0 0 " +
                                         notSaved + "\n");
        struct stat after {};
        ASSERT_EQ(::lstat(c.made.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(QFileInfo::exists(file), c.made == path);
        ASSERT_EQ(std::filesystem::remove(c.made), true);
    }
    Settings s;
    s.WriteInteger("PortNum", 3);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(Settings().ReadInteger("PortNum"), 3);
}

// A settings file that is a link to nothing yet is where the settings go: the link's target is made.
TEST_F(SettingsTest, ALinkToNothingIsWrittenThrough) {
    const QString file = Settings().FileName();
    const std::string path = QFile::encodeName(file).toStdString();
    const std::string target = QFile::encodeName(dir.path()).toStdString() + "/kept.ini";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    {
        Settings s;
        s.WriteInteger("PortNum", 7);
        EXPECT_TRUE(s.Flush());
        EXPECT_EQ(s.Problem(), "");
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Settings().ReadInteger("PortNum"), 7);
}

// Settings that cannot be written say why: here their folder would lie inside a file, or is one.
TEST_F(SettingsTest, AFailedWriteSaysWhy) {
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& config : {dir.path() + "/file/config", dir.path()}) {
        SCOPED_TRACE(config.toStdString());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        if (config == dir.path()) {
            ASSERT_TRUE(QFile::rename(blocker.fileName(), config + "/Veva Zuduvuruzev"));
        }
        Settings s;
        s.WriteInteger("PortNum", 3);
        EXPECT_FALSE(s.Flush());
        EXPECT_EQ(SettingsNotSavedText(s), "The settings could not be saved.\nCannot write \"" +
                                               QFile::encodeName(s.FileName()).toStdString() + "\": Not a directory.");
    }
}

// Another program that wrote the file since it was read keeps what it wrote; a line Qt's reader
// makes no sense of is written over, and the write is said to have been done.
TEST_F(SettingsTest, AWriteKeepsWhatOthersWroteSinceItWasRead) {
    Settings zelmo;
    {
        Settings calibrate("Initialisation/DravikCalibrate");
        calibrate.WriteInteger("PortNum", 57);
        ASSERT_TRUE(calibrate.Flush());
    }
    zelmo.WriteInteger("PortNum", 3);
    EXPECT_TRUE(zelmo.Flush());
    EXPECT_EQ(Settings().ReadInteger("PortNum"), 3);
    EXPECT_EQ(Settings("Initialisation/DravikCalibrate").ReadInteger("PortNum"), 57);

    QFile file(Settings().FileName());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[Unclosed\nline without a value\n");
    file.close();
    Settings s;
    s.WriteInteger("PortNum", 4);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.Problem(), "");
    EXPECT_EQ(Settings().ReadInteger("PortNum"), 4);
    EXPECT_EQ(Settings("Initialisation/DravikCalibrate").ReadInteger("PortNum"), 57);
}

// The lock file is taken as Qt takes it: Qt's lock waits on ours, ours on Qt's for as long as it
// may, and what another program left is taken over once its holder has surely gone or it is older
// than any lock in use and nobody locks it.
TEST_F(SettingsTest, TheLockFileIsTakenAsQtTakesIt) {
    const std::string lock = QFile::encodeName(dir.path()).toStdString() + "/Zelmo.ini.lock";
    {
        const SettingsLock ours(lock, std::chrono::milliseconds(0));
        ASSERT_TRUE(ours.Held());
        QLockFile theirs(QString::fromStdString(lock));
        EXPECT_FALSE(theirs.tryLock(0));
        EXPECT_EQ(theirs.error(), QLockFile::LockFailedError);
    }
    EXPECT_FALSE(std::filesystem::exists(lock));
    {
        QLockFile theirs(QString::fromStdString(lock));
        ASSERT_TRUE(theirs.tryLock(0));
        const SettingsLock ours(lock, std::chrono::milliseconds(100));
        EXPECT_FALSE(ours.Held());
        EXPECT_EQ(ours.Why(), "it is held by another program.");
    }

    const ForeignProcess cat;
    ASSERT_GT(cat.Pid(), 0);
    const std::string here = QSysInfo::machineHostName().toStdString() + "\n" +
                             QSysInfo::machineUniqueId().toStdString() + "\n" + QSysInfo::bootUniqueId().toStdString();
    const auto qtLock = [](int pid, const std::string& program, const std::string& machine) {
        return std::to_string(pid) + "\n" + program + "\n" + machine + "\n";
    };
    const struct {
        const char* what;
        std::string text;
        bool old;     // an hour old
        bool locked;  // its holder still locks it
        bool taken;
    } cases[] = {
        {"of a process that has ended", qtLock(GonePid(), "Zelmo", here), false, false, true},
        {"of a process that runs", qtLock(cat.Pid(), "cat", here), false, false, false},
        {"of a process id another program has now", qtLock(cat.Pid(), "Zelmo", here), false, false, true},
        {"of another machine", qtLock(GonePid(), "Zelmo", "elsewhere\n0123\n4567"), false, false, false},
        {"empty", "", false, false, false},
        {"empty, an hour old", "", true, false, true},
        {"an hour old, still locked", qtLock(cat.Pid(), "cat", here), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(lock) << c.text;
        if (c.old) {
            std::filesystem::last_write_time(lock,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        const int holder = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        if (c.locked) {
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        {
            const SettingsLock ours(lock, std::chrono::milliseconds(100));
            EXPECT_EQ(ours.Held(), c.taken);
            EXPECT_EQ(ours.Why(), c.taken ? "" : "it is held by another program.");
            if (c.taken) {
                EXPECT_NE(FileBytes(lock), c.text);
            }
        }
        ::close(holder);
        EXPECT_EQ(std::filesystem::exists(lock), !c.taken);
        std::filesystem::remove(lock);
    }
}

// A lock file that another program keeps putting a FIFO in the place of, and taking away again,
// never holds a write: each ends within the lock's wait, saved or naming the lock. (A write that
// opened such a FIFO would wait on it for good, even once it is gone: the rounds run in a child.)
TEST_F(SettingsTest, ALockRacedIntoAFifoNeverHoldsAWrite) {
    const QString file = Settings().FileName();
    const std::string lock = QFile::encodeName(file).toStdString() + ".lock";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const std::optional<std::string> said = SaidByChild([&] {
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop) {
                ::mkfifo(lock.c_str(), 0600);
                std::this_thread::yield();
                ::unlink(lock.c_str());
            }
        });
        int saved = 0, named = 0;
        long long slowest = 0;
        for (int round = 0; round < 50; ++round) {
            const auto start = std::chrono::steady_clock::now();
            Settings s;
            s.WriteInteger("PortNum", round);
            if (s.Flush())
                ++saved;
            else if (SettingsNotSavedText(s).find("its lock file \"" + lock + "\"") != std::string::npos)
                ++named;
            slowest = std::max<long long>(
                slowest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                             .count());
        }
        stop = true;
        swapper.join();
        ::unlink(lock.c_str());
        std::fprintf(stderr, "\nsaved %d named %d slowest %lld\n", saved, named, slowest);
    });
    ASSERT_TRUE(said) << "a write waited on the lock for good";
    ASSERT_NE(said->rfind("\nsaved "), std::string::npos) << *said;
    int saved = 0, named = 0;
    long long slowest = 0;
    ASSERT_EQ(std::sscanf(said->c_str() + said->rfind("\nsaved "), "\nsaved %d named %d slowest %lld", &saved, &named,
                          &slowest),
              3);
    EXPECT_EQ(saved + named, 50);
    EXPECT_LT(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(Settings::kLockWait).count() + 1000);
}

TEST(PortNumber, NormalisedToAUsablePort) {
    for (auto [in, out] : {std::pair{1, 1}, {4, 4}, {7, 7}, {98, 98}, {99, 99}, {0, 1}, {-5, 1}, {100, 1}, {150, 1}})
        EXPECT_EQ(NormalisedPortNum(in), out) << in;
}

TEST(HelpPages, ContextPageOrStartPageOrNothing) {
    QTemporaryDir dir;
    Help help;
    help.SetFolder(dir.path());
    QString missing;
    help.OnMissing = [&](const QString& text) { missing = text; };
    EXPECT_TRUE(help.PageFor(1600).isEmpty());
    EXPECT_FALSE(help.Show(1600));
    EXPECT_TRUE(missing.startsWith("The help is not installed"));
    QFile index(dir.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EXPECT_EQ(help.PageFor(-1), dir.filePath("index.html"));
    EXPECT_EQ(help.PageFor(1600), dir.filePath("index.html"));
    QFile topic(dir.filePath("1600.html"));
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.close();
    EXPECT_EQ(help.PageFor(1600), dir.filePath("1600.html"));
}

TEST_F(SettingsTest, UsbIdsOfTheAdapter) {
    struct Case {
        const char* vendor;
        const char* product;
        int wantVendor, wantProduct;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 0},  // FTDI's own
        {"0403", "6015", 0x0403, 0x6015},
        {"0x1A86", " 0x7523 ", 0x1A86, 0x7523},
        {"0403", nullptr, 0, 0},  // one alone does not name an adapter
        {"0403", "zz", 0, 0},
        {"0", "6001", 0, 0},
        {"10000", "6001", 0, 0},
    };
    for (const Case& c : cases) {
        {
            QSettings raw(QSettings::IniFormat, QSettings::UserScope, Settings::kOrganisation, Settings::kApplication);
            raw.remove("Initialisation/DravikCalibrate");
        }
        Settings s("Initialisation/DravikCalibrate");
        if (c.vendor) s.WriteString("UsbVendorId", c.vendor);
        if (c.product) s.WriteString("UsbProductId", c.product);
        ASSERT_TRUE(s.Flush());
        const UsbIds ids = UsbIdsFromSettings("Initialisation/DravikCalibrate");
        EXPECT_EQ(ids.vendor, c.wantVendor) << (c.vendor ? c.vendor : "-") << " " << (c.product ? c.product : "-");
        EXPECT_EQ(ids.product, c.wantProduct) << (c.vendor ? c.vendor : "-") << " " << (c.product ? c.product : "-");
        // Zelmo's group is another: nothing set there.
        EXPECT_EQ(UsbIdsFromSettings(Settings::kZelmoGroup).vendor, 0);
    }
}
