#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/FileDescriptor.h"

// What a reader that goes through its bytes once reads from: a file read as the reader goes, so
// that what the reader skips never costs memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to count bytes; fewer only at the end. Throws Exception when the source cannot be read.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
};

// A file read as it goes, in chunks: a huge file costs no more memory than a chunk. The name is
// opened without waiting on it, and what is not a regular file is refused (OpenFileToRead).
// Throws Exception naming the file when it cannot be opened or read.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const std::string& path);
    int64_t Read(void* buffer, int64_t count) override;

private:
    // The next chunk; false at the end of the file.
    bool Fill();
    std::string path_;
    FileDescriptor fd_;
    std::vector<uint8_t> chunk_ = std::vector<uint8_t>(64 * 1024);
    size_t next_ = 0, end_ = 0;
};
