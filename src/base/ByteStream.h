#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An in-memory stream with a position, as the survey image and the export buffer use it.
// Reads past the end return fewer bytes; writes grow the stream.
class ByteStream {
public:
    int64_t Position() const { return pos_; }
    void SetPosition(int64_t pos);
    int64_t Size() const { return static_cast<int64_t>(data_.size()); }
    // Grows with zero bytes or cuts; the position moves back to the end when it lay beyond it.
    void SetSize(int64_t size);
    // Room for size bytes without changing Size().
    void Reserve(int64_t size) { data_.reserve(static_cast<size_t>(size)); }
    void Clear();

    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    void WriteText(const std::string& text) { Write(text.data(), static_cast<int64_t>(text.size())); }

    const uint8_t* Data() const { return data_.data(); }
    uint8_t* Data() { return data_.data(); }
    const std::vector<uint8_t>& Bytes() const { return data_; }
    std::string Text() const { return std::string(data_.begin(), data_.end()); }

    // Replaces the content with the file, at most its first maxBytes; the position goes to 0.
    // True when the file went on past maxBytes. Throws Exception.
    bool LoadFromFile(const std::string& path, size_t maxBytes = SIZE_MAX);
    // Writes the whole content through a temporary file in the same folder, then renames it over
    // the target, so a failed save never leaves a truncated file where a good one stood
    // (WriteWholeFile).
    void SaveToFile(const std::string& path) const;

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

// Reads a whole file; throws Exception with the path when it cannot.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Reads at most the first maxBytes of a file, so that a huge file costs no more memory than can
// be used; *more tells whether the file went on. Throws Exception with the path.
std::vector<uint8_t> ReadFileHead(const std::string& path, size_t maxBytes, bool* more = nullptr);
// Atomic whole-file write: the data go to an unnamed file in the target's folder, which gets a
// temporary name ".zelmo-save-<machine>-<pid>-XXXXXX" just before it is renamed over the target (a
// named temporary from the start where the file system has no unnamed files or /proc is not
// mounted); the folder is flushed after the rename. A symbolic link is followed and stays a link; an
// existing file keeps its permissions and owner; a write-protected file is not replaced (Exception).
// Temporaries of this machine's saves that were killed are removed by its next save into the same
// folder; other machines' temporaries in a shared folder once they have not changed for an hour; a
// temporary that a running save holds (a lock on it, for as long as the save runs) never, whoever
// made it. Throws Exception with the path. openFiles: the folder of the process's open files by
// descriptor, through which the unnamed file is named; where it does not exist (no /proc), the
// save takes a named temporary. beforeRename, for tests: called with the temporary's name once it
// is whole, named and held, just before it is renamed over the target.
inline constexpr char kOpenFilesFolder[] = "/proc/self/fd";
void WriteWholeFile(const std::string& path, const void* data, size_t size,
                    const std::string& openFiles = kOpenFilesFolder,
                    const std::function<void(const std::string&)>& beforeRename = {});
