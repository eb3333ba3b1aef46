#include "base/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "base/FileKind.h"

// The first chunk is read here, so a file that cannot be read at all fails before any reading
// starts, as a file loaded whole would.
FileByteSource::FileByteSource(const std::string& path) : path_(path), fd_(OpenFileToRead(path)) { Fill(); }

bool FileByteSource::Fill() {
    for (;;) {
        const ssize_t n = ::read(fd_.get(), chunk_.data(), chunk_.size());
        if (n >= 0) {
            next_ = 0;
            end_ = static_cast<size_t>(n);
            return n > 0;
        }
        if (errno != EINTR) ThrowFileError(FileAct::Read, path_, errno);
    }
}

int64_t FileByteSource::Read(void* buffer, int64_t count) {
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t got = 0;
    while (got < count) {
        if (next_ == end_ && !Fill()) break;
        const size_t take = std::min(end_ - next_, static_cast<size_t>(count - got));
        std::memcpy(p + got, chunk_.data() + next_, take);
        next_ += take;
        got += static_cast<int64_t>(take);
    }
    return got;
}
