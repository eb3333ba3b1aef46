#include "base/ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Exception.h"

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

void ByteStream::LoadFromFile(const std::string& path) {
    data_ = ReadWholeFile(path);
    pos_ = 0;
}

void ByteStream::SaveToFile(const std::string& path) const { WriteWholeFile(path, data_.data(), data_.size()); }

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Exception("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw Exception("Cannot read file \"" + path + "\". " + std::strerror(err));
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

void WriteWholeFile(const std::string& path, const void* data, size_t size) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::string tmp = (slash == std::string::npos ? std::string() : folder) + ".zelmo-save-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw Exception("Cannot create file \"" + path + "\". " + std::strerror(errno));
    auto fail = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(name.data());
        throw Exception(std::string(what) + " \"" + path + "\". " + std::strerror(err));
    };
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write file");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::fsync(fd) != 0) fail("Cannot write file");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(name.data());
        throw Exception("Cannot write file \"" + path + "\". " + std::strerror(err));
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(name.data());
        throw Exception("Cannot create file \"" + path + "\". " + std::strerror(err));
    }
}
