#include "base/FileKind.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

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
    return look;
}
