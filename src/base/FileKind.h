#pragma once
#include <string>

// What a name given as a file to read stands for, looked at without opening it: a FIFO or a device
// would hold the reader in its open or read for good. A link is followed.
enum class FileKind { Regular, Missing, DanglingLink, Folder, Pipe, Device, Socket, Other };

struct FileLook {
    FileKind kind = FileKind::Missing;
    int error = 0;           // errno of a look that failed (Missing, DanglingLink)
    std::string linkTarget;  // where a dangling link points
};

// By the file system's bytes: a name need not be UTF-8.
FileLook LookAtFile(const std::string& path);

// The kind of a mode from stat, for a second look at an opened file.
FileKind KindOfMode(unsigned mode);
