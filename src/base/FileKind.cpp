#include "base/FileKind.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Exception.h"

FileKind KindOfMode(unsigned mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

FileLook LookAtFile(const std::string& path) {
    FileLook look;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        look.error = errno;
        return look;
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        look.error = errno;
        look.kind = FileKind::DanglingLink;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n > 0) look.linkTarget.assign(target, static_cast<size_t>(n));
        return look;
    }
    look.kind = KindOfMode(st.st_mode);
    look.size = static_cast<long long>(st.st_size);
    return look;
}

std::string SystemReason(int err) { return std::strerror(err); }

std::string LookFailureReason(const FileLook& look, const std::string& whenMissing) {
    if (look.kind != FileKind::Missing && look.kind != FileKind::DanglingLink) return {};
    if (look.error != ENOENT) return SystemReason(look.error);
    if (look.kind == FileKind::Missing) return whenMissing;
    return "it is a link to \"" + (look.linkTarget.empty() ? std::string("?") : look.linkTarget) +
           "\", which does not exist";
}

std::string NotAFileReason(FileKind kind) {
    switch (kind) {
    case FileKind::Regular: return {};
    case FileKind::Folder: return "it is a folder, not a file.";
    case FileKind::Pipe: return "it is a FIFO (named pipe), not a file.";
    case FileKind::Device: return "it is a device, not a file.";
    default: return "it is not a regular file.";
    }
}

std::string NotAFileReason(const FileLook& look) {
    const std::string failed = LookFailureReason(look, "it does not exist");
    return failed.empty() ? NotAFileReason(look.kind) : failed + ".";
}

bool SameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileFaultText(FileAct act, const std::string& path, const std::string& why) {
    static constexpr const char* kVerbs[] = {"open", "read", "create", "write"};
    std::string text = std::string("Cannot ") + kVerbs[static_cast<int>(act)] + " \"" + path + "\": " + why;
    if (text.back() != '.') text += '.';
    return text;
}

std::string FileFaultText(FileAct act, const std::string& path, int err) {
    return FileFaultText(act, path, SystemReason(err));
}

std::string CannotOpenText(const std::string& path, const std::string& why) {
    return FileFaultText(FileAct::Open, path, why);
}

std::string CannotSaveText(const std::string& path, FileKind kind) {
    const std::string why = NotAFileReason(kind);
    return why.empty() ? why : FileFaultText(FileAct::Write, path, why);
}

std::string TooLargeReason(long long size, const std::string& what) {
    return "it is " + std::to_string(size) + " bytes long, too large for a " + what + ".";
}

void ThrowFileError(FileAct act, const std::string& path, int err) { throw FileFault(act, path, SystemReason(err)); }

FileDescriptor OpenFileToRead(const std::string& path, long long* size) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) ThrowFileError(FileAct::Open, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) ThrowFileError(FileAct::Open, path, errno);
    if (const std::string why = NotAFileReason(KindOfMode(st.st_mode)); !why.empty())
        throw FileFault(FileAct::Open, path, why);
    if (size) *size = static_cast<long long>(st.st_size);
    return fd;
}
