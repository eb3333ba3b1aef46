// What a name given as a file to read stands for, in the words both programs' messages use, and the
// readers of base that never wait on a name that is no file.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "base/ByteSource.h"
#include "base/ByteStream.h"
#include "base/Exception.h"
#include "base/FileKind.h"
#include "support/PipeWatchdog.h"
#include "support/ScratchFolder.h"

namespace {

class FileKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(Path("notes.txt"), "abc", 3);
        ASSERT_EQ(::mkdir(Path("folder.zel").c_str(), 0700), 0);
        ASSERT_EQ(::mkfifo(Path("pipe.zel").c_str(), 0600), 0);
        ASSERT_EQ(::symlink(Path("gone.zel").c_str(), Path("dangling.zel").c_str()), 0);
        ASSERT_EQ(::symlink("loop.zel", Path("loop.zel").c_str()), 0);
    }
    std::string Path(const std::string& name) const { return scratch.File(name); }
    // A socket's name in the folder; empty where the name is too long for one.
    std::string Socket() {
        const std::string path = Path("socket.zel");
        sockaddr_un address{};
        if (path.size() >= sizeof address.sun_path) return {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
        return path;
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
    }
    const ScratchFolder scratch{"zelmo-kind"};
    int socket_ = -1;
};

// The system's reason stands as a sentence of its own, never glued into ours.
TEST_F(FileKindTest, EachKindOfNameIsToldInWords) {
    struct Case {
        std::string name, why;
    };
    std::vector<Case> cases = {
        {Path("notes.txt"), ""},
        {Path("missing.zel"), "it does not exist."},
        {Path("notes.txt/x.zel"), "Not a directory."},
        {Path("loop.zel"), "Too many levels of symbolic links."},
        {Path("dangling.zel"), "it is a link to \"" + Path("gone.zel") + "\", which does not exist."},
        {Path("folder.zel"), "it is a folder, not a file."},
        {Path("pipe.zel"), "it is a FIFO (named pipe), not a file."},
        {"/dev/null", "it is a device, not a file."},
    };
    if (const std::string socket = Socket(); !socket.empty()) cases.push_back({socket, "it is not a regular file."});
    for (const Case& c : cases) EXPECT_EQ(NotAFileReason(LookAtFile(c.name)), c.why) << c.name;
}

// Every reader opens without waiting and looks again at what it opened: a name that has become a
// FIFO, a folder or a device since the caller looked at it is refused, at once.
TEST_F(FileKindTest, ReadersRefuseWhatIsNoFileWithoutWaiting) {
    const std::function<void(const std::string&)> readers[] = {
        [](const std::string& path) { ReadFileHead(path, 1000); },
        [](const std::string& path) { FileByteSource source(path); },
        [](const std::string& path) { OpenFileToRead(path); },
    };
    const struct {
        std::string name, why;
    } cases[] = {
        {Path("pipe.zel"), "it is a FIFO (named pipe), not a file."},
        {Path("folder.zel"), "it is a folder, not a file."},
        {"/dev/null", "it is a device, not a file."},
    };
    for (size_t r = 0; r < std::size(readers); ++r) {
        for (const auto& c : cases) {
            std::string message;
            const bool waited = WaitedOnPipe(Path("pipe.zel"), [&] {
                try {
                    readers[r](c.name);
                } catch (const Exception& e) {
                    message = e.Message();
                }
            });
            EXPECT_FALSE(waited) << "reader " << r << " waited on " << c.name;
            EXPECT_EQ(message, "Cannot open \"" + c.name + "\": " + c.why) << "reader " << r;
        }
    }
    // A regular file is read, and a name that cannot be opened says why, in a sentence of its own.
    long long size = 0;
    EXPECT_GE(OpenFileToRead(Path("notes.txt"), &size).get(), 0);
    EXPECT_EQ(size, 3);
    try {
        ReadFileHead(Path("notes.txt/x.zel"), 1000);
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot open \"" + Path("notes.txt/x.zel") + "\": Not a directory.");
    }
}

// One sentence per fault, whatever was being done and whoever calls: our reasons and the system's
// stand alike after the name, and a failed call on a file throws the same sentence.
TEST(FileFaultText, OneSentencePerFault) {
    const std::string x = "/d/x.zel";
    EXPECT_EQ(FileFaultText(FileAct::Open, x, NotAFileReason(FileKind::Pipe)),
              "Cannot open \"/d/x.zel\": it is a FIFO (named pipe), not a file.");
    EXPECT_EQ(CannotOpenText(x, NotAFileReason(FileKind::Folder)),
              "Cannot open \"/d/x.zel\": it is a folder, not a file.");
    EXPECT_EQ(FileFaultText(FileAct::Read, x, EACCES), "Cannot read \"/d/x.zel\": Permission denied.");
    EXPECT_EQ(FileFaultText(FileAct::Write, x, TooLargeReason(2048, "settings file")),
              "Cannot write \"/d/x.zel\": it is 2048 bytes long, too large for a settings file.");
    const struct {
        FileAct act;
        const char* text;
    } acts[] = {{FileAct::Open, "Cannot open \"/d/x.zel\": No space left on device."},
                {FileAct::Read, "Cannot read \"/d/x.zel\": No space left on device."},
                {FileAct::Create, "Cannot create \"/d/x.zel\": No space left on device."},
                {FileAct::Write, "Cannot write \"/d/x.zel\": No space left on device."}};
    for (const auto& a : acts) {
        std::string thrown;
        try {
            ThrowFileError(a.act, x, ENOSPC);
        } catch (const Exception& e) {
            thrown = e.Message();
        }
        EXPECT_EQ(thrown, a.text);
    }
}

}  // namespace
