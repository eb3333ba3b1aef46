#include "base/ByteStream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileKind.h"

void ByteStream::SetPosition(int64_t pos) { pos_ = std::max<int64_t>(0, pos); }

void ByteStream::SetSize(int64_t size) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    if (pos_ > Size()) pos_ = Size();
}

void ByteStream::Clear() {
    data_.clear();
    pos_ = 0;
}

int64_t ByteStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || pos_ >= Size()) return 0;
    const int64_t n = std::min(count, Size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
}

int64_t ByteStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const auto* src = static_cast<const uint8_t*>(buffer);
    const auto n = static_cast<size_t>(count);
    const auto at = static_cast<size_t>(pos_);
    if (at == data_.size()) {
        data_.insert(data_.end(), src, src + n);  // the common case: appending
    } else {
        if (at + n > data_.size()) data_.resize(at + n);
        std::memcpy(data_.data() + at, src, n);
    }
    pos_ += count;
    return count;
}

bool ByteStream::LoadFromFile(const std::string& path, size_t maxBytes) {
    bool more = false;
    data_ = ReadFileHead(path, maxBytes, &more);
    pos_ = 0;
    return more;
}

void ByteStream::SaveToFile(const std::string& path) const { WriteWholeFile(path, data_.data(), data_.size()); }

namespace {

constexpr char kTempPrefix[] = ".zelmo-save-";
// A leftover of another machine, or of an older build whose name does not say which machine made
// it, counts as abandoned once it has not changed for this long.
constexpr time_t kAbandonedAfterSeconds = 3600;

// The file a save must change: the end of a chain of symbolic links, so that the links stay
// links and their target gets the data.
std::string SaveTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<size_t>(n) >= buf.size())
            ThrowFileError(FileAct::Create, path, n < 0 ? errno : ENAMETOOLONG);
        const std::string link(buf.data(), static_cast<size_t>(n));
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    ThrowFileError(FileAct::Create, path, ELOOP);
}

// This machine's name as it may stand in a file name: bytes other than letters, digits, '.', '_'
// and '-' are written %XX, so that two different names stay different.
std::string MachineTag() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "localhost");
    std::string tag;
    for (const char* p = host; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            tag += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            tag += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return tag;
}

// How a save's lock on its temporary went: taken, refused because another process holds one (a
// clearing save making sure that the file is free), or not kept by this file system.
enum class Hold { Taken, Refused, NoLocks };

Hold Lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Hold::Taken;
    return errno == EAGAIN || errno == EACCES ? Hold::Refused : Hold::NoLocks;
}

// Each save keeps a lock on its own temporary for as long as it runs, which a shared folder's file
// system shows to the other machines and sandboxes too: a file that the lock holds is left alone,
// whoever made it. The clearing save takes a lock itself while it makes sure the name is still the
// file it looked at and removes it, so that a save that is just starting cannot take the file in
// between. A file that cannot be opened to ask is kept; where no lock is kept, the name decides.
void RemoveIfFree(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return;
    if (Lock(fd.get(), F_RDLCK) == Hold::Refused || !SameFile(fd.get(), path)) return;
    ::unlink(path.c_str());
}

// A temporary name of ours: the prefix, the machine's name, our process id, a random tail. A later
// save on the same machine recognises the leftovers of a process that is gone by the id. Whether
// another machine's process runs cannot be told from here: its temporaries in a shared folder, and
// the older builds' names that do not say whose they are, are abandoned once they have not changed
// for an hour, on the clock of the folder's file system (folderNow). Another sandbox of this machine
// has process ids of its own: RemoveIfFree keeps what a running save holds.
bool Abandoned(const std::string& folder, const char* name, const std::string& machine, time_t folderNow) {
    if (std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) != 0) return false;
    const std::string rest = name + sizeof kTempPrefix - 1;
    const std::string full = folder + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto old = [&] { return st.st_mtime + kAbandonedAfterSeconds < folderNow; };
    // An older build's name, six random characters only.
    if (rest.size() == 6) return old();
    // The rest is [<machine>-]<pid>-<six characters>, read from its end.
    if (rest.size() < 9 || rest[rest.size() - 7] != '-') return false;
    const size_t pidEnd = rest.size() - 7;
    size_t pidStart = pidEnd;
    while (pidStart > 0 && std::isdigit(static_cast<unsigned char>(rest[pidStart - 1]))) --pidStart;
    if (pidStart == pidEnd || pidEnd - pidStart > 9) return false;
    const long pid = std::strtol(rest.c_str() + pidStart, nullptr, 10);
    if (pid <= 0) return false;
    // An older build's name without the machine.
    if (pidStart == 0) return old();
    if (pidStart < 2 || rest[pidStart - 1] != '-') return false;
    if (rest.compare(0, pidStart - 1, machine) != 0) return old();
    if (pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveLeftovers(const std::string& folder, const std::string& machine, time_t folderNow) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> gone;
    while (const dirent* e = ::readdir(dir))
        if (Abandoned(folder, e->d_name, machine, folderNow)) gone.emplace_back(e->d_name);
    ::closedir(dir);
    for (const auto& name : gone) RemoveIfFree(folder + "/" + name);
}

std::string RandomTail() {
    static std::mt19937 random(std::random_device{}());
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string tail(6, ' ');
    for (char& c : tail) c = kChars[random() % (sizeof kChars - 1)];
    return tail;
}

std::string TempPattern(const std::string& folder, const std::string& machine) {
    return folder + "/" + kTempPrefix + machine + "-" + std::to_string(::getpid()) + "-XXXXXX";
}

void WriteAll(int fd, const void* data, size_t size, const std::string& path) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(FileAct::Write, path, errno);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// Gives the new file a name in the folder: an unnamed file (O_TMPFILE) is linked under a fresh
// temporary name just before the rename, so an interrupted write leaves nothing behind. Naming goes
// through /proc; where it is not mounted the name is empty and the save takes a named temporary.
std::string NameUnnamed(int fd, const std::string& folder, const std::string& machine, const std::string& openFiles) {
    const std::string link = openFiles + "/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TempPattern(folder, machine);
        name.resize(name.size() - 6);
        name += RandomTail();
        if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

// Makes the rename last: the folder's entry is on the disk when the save returns. A file system
// that cannot flush a folder (EINVAL) keeps it as well as it can.
void FlushFolder(const std::string& folder, const std::string& path) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return;
    if (::fsync(dir.get()) != 0 && errno != EINVAL) ThrowFileError(FileAct::Write, path, errno);
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) { return ReadFileHead(path, SIZE_MAX, nullptr); }

std::vector<uint8_t> ReadFileHead(const std::string& path, size_t maxBytes, bool* more) {
    if (more) *more = false;
    long long size = 0;
    const FileDescriptor fd = OpenFileToRead(path, &size);
    auto readSome = [&](uint8_t* into, size_t want) {
        for (;;) {
            const ssize_t n = ::read(fd.get(), into, want);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) ThrowFileError(FileAct::Read, path, errno);
        }
    };
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), maxBytes)));
    uint8_t chunk[1 << 16];
    while (bytes.size() < maxBytes) {
        const size_t n = readSome(chunk, std::min(sizeof chunk, maxBytes - bytes.size()));
        if (n == 0) return bytes;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    uint8_t probe;
    if (more) *more = readSome(&probe, 1) > 0;
    return bytes;
}

void WriteWholeFile(const std::string& path, const void* data, size_t size, const std::string& openFiles,
                    const std::function<void(const std::string&)>& beforeRename) {
    const std::string target = SaveTarget(path);
    const std::string folder = FolderOf(target);

    // An existing file keeps its permissions and owner; a write-protected one is not replaced.
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A save replaces a file, never a folder, a FIFO or a device node that holds the name (renamed
    // over as root, /dev/null itself would be gone).
    if (exists && !S_ISREG(st.st_mode)) throw FileFault(FileAct::Write, path, NotAFileReason(KindOfMode(st.st_mode)));
    mode_t mode = 0;
    if (exists && S_ISREG(st.st_mode)) {
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            throw FileFault(FileAct::Write, path, "it is write-protected");
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const std::string machine = MachineTag();
    // Once the first temporary is made and held, the folder's leftovers are cleared: its time of
    // making is the folder's own clock, which another machine sharing the folder reads as well.
    bool cleared = false;
    const auto clear = [&](int fd) {
        if (cleared) return;
        cleared = true;
        struct stat made {};
        RemoveLeftovers(folder, machine, ::fstat(fd, &made) == 0 ? made.st_mtime : ::time(nullptr));
    };

    // The content, owner, mode and data on the disk, before the file gets a name.
    const auto fill = [&](int fd) {
        WriteAll(fd, data, size, path);
        if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not ours to give away (another owner or group): the file keeps ours.
        }
        if (::fchmod(fd, mode) != 0) ThrowFileError(FileAct::Write, path, errno);
        if (::fsync(fd) != 0) ThrowFileError(FileAct::Write, path, errno);
    };
    const auto replace = [&](FileDescriptor& fd, const std::string& temp) {
        try {
            // The lock lasts as long as one descriptor of the file: a duplicate keeps the temporary
            // held until it has become the target, while the close still reports a late write error.
            const FileDescriptor holding(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
            if (fd.Close() != 0) ThrowFileError(FileAct::Write, path, errno);
            if (beforeRename) beforeRename(temp);
            if (::rename(temp.c_str(), target.c_str()) != 0) ThrowFileError(FileAct::Create, path, errno);
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
        FlushFolder(folder, path);
    };

    // Without /proc an unnamed file could not be named: not worth writing.
    const bool canName = ::access(openFiles.c_str(), X_OK) == 0;
    if (FileDescriptor unnamed(canName ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
        unnamed.get() >= 0) {
        // Held before it has a name, so that no other save ever sees it free.
        (void)Lock(unnamed.get(), F_WRLCK);
        clear(unnamed.get());
        fill(unnamed.get());
        const std::string temp = NameUnnamed(unnamed.get(), folder, machine, openFiles);
        if (!temp.empty()) {
            replace(unnamed, temp);
            return;
        }
    }
    // No unnamed files on this file system, or no way to name them: a named temporary that the
    // next save clears should this one be killed. It has its name before its lock, and a clearing
    // save in another sandbox, to which our process id means nothing, may take it for a leftover
    // in that moment: held and still under its name, it is ours to the end; else another one.
    FileDescriptor named(-1);
    std::string temp;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100) ThrowFileError(FileAct::Create, path, EAGAIN);
        std::string pattern = TempPattern(folder, machine);
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        named = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (named.get() < 0) ThrowFileError(FileAct::Create, path, errno);
        temp = name.data();
        const bool refused = Lock(named.get(), F_WRLCK) == Hold::Refused;
        const bool stillNamed = SameFile(named.get(), temp);
        if (!refused && stillNamed) break;
        if (stillNamed) ::unlink(temp.c_str());
    }
    try {
        clear(named.get());
        fill(named.get());
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    replace(named, temp);
}
