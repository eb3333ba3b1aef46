#pragma once
#include <string>

#include "base/Exception.h"
#include "base/FileDescriptor.h"

// What a name given as a file to read stands for, looked at without opening it: a FIFO or a device
// would hold the reader in its open or read for good. A link is followed.
enum class FileKind { Regular, Missing, DanglingLink, Folder, Pipe, Device, Socket, Other };

struct FileLook {
    FileKind kind = FileKind::Missing;
    int error = 0;           // errno of a look that failed (Missing, DanglingLink)
    std::string linkTarget;  // where a dangling link points
    long long size = 0;      // of what the name stands for, when it was found
};

// By the file system's bytes: a name need not be UTF-8.
FileLook LookAtFile(const std::string& path);

// The kind of a mode from stat, for a second look at an opened file.
FileKind KindOfMode(unsigned mode);

// The system's reason for a failed call, as a sentence of its own ("Not a directory"): never glued
// into one of ours, where it would read "it Not a directory".
std::string SystemReason(int err);

// Why a look found no file behind a name (Missing, DanglingLink), to stand after a colon, without
// a final stop: a link to nothing names where it points; a name that does not exist reads
// `whenMissing`; any other failure is the system's reason. Empty for a look that found something.
std::string LookFailureReason(const FileLook& look, const std::string& whenMissing);

// Why a name given as a file to read is none, in the words that follow "Cannot open "<name>": ",
// with the final stop; empty for a regular file.
std::string NotAFileReason(const FileLook& look);
std::string NotAFileReason(FileKind kind);

// Whether the name still stands for the open file (a link itself, not where it points).
bool SameFile(int fd, const std::string& path);

// The folder that holds the name: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path);

// What was being done to a file when it failed, the verb of its message.
enum class FileAct { Open, Read, Create, Write };

// The one sentence of a file fault in both programs: "Cannot <act> "<path>": <why>." The reason is
// one of ours (NotAFileReason, LookFailureReason) or the system's own; the final stop is added
// when it has none.
std::string FileFaultText(FileAct act, const std::string& path, const std::string& why);
std::string FileFaultText(FileAct act, const std::string& path, int err);

// "Cannot open "<path>": <why>", the refusal of a reader.
std::string CannotOpenText(const std::string& path, const std::string& why);

// The refusal of a save (or a print to a file) whose name holds no regular file: "Cannot write
// "<path>": it is a device, not a file." and so on; empty for a regular file.
std::string CannotSaveText(const std::string& path, FileKind kind);

// Why a file is refused for its size, after the colon: "it is <n> bytes long, too large for a <what>."
std::string TooLargeReason(long long size, const std::string& what);

// The failure of an act on a file: its sentence (FileFaultText), and the reason in it for a caller
// that tells the fault in words of its own.
class FileFault : public Exception {
public:
    FileFault(FileAct act, const std::string& path, const std::string& why)
        : Exception(FileFaultText(act, path, why)), why_(why) {}
    const std::string& Why() const { return why_; }

private:
    std::string why_;
};

// Throws FileFault with the system's reason, the failure of a call on a file.
[[noreturn]] void ThrowFileError(FileAct act, const std::string& path, int err);

// Opens a name to read it without ever waiting on it (a FIFO or a device put in a file's place), and
// looks again at what was opened, since the name may have been replaced after an earlier look.
// Throws FileFault: why it is no file, or the system's reason the open failed. *size gets the file's size.
FileDescriptor OpenFileToRead(const std::string& path, long long* size = nullptr);
