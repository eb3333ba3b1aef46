#include "calibrate/core/CalibrationFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileKind.h"
#include "calibrate/core/DravikRx.h"
#include "calibrate/core/DravikTx.h"

namespace calib {

const CalibrationFileKind kDtxFile{"transmitter calibration file", ".dtx", kDtxFileSize};
const CalibrationFileKind kDrxFile{"receiver calibration file", ".drx", kDrxFileBytes};

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw Exception(CannotOpenText(path, why));
}

}  // namespace

std::vector<uint8_t> ReadCalibrationFile(const std::string& path, const CalibrationFileKind& kind) {
    if (std::string why = NotAFileReason(LookAtFile(path)); !why.empty()) Refuse(path, why);

    // Never blocks: should the name have become a pipe since the look above, the open returns at
    // once and the second look refuses it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) Refuse(path, SystemReason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Refuse(path, SystemReason(errno));
    if (std::string why = NotAFileReason(KindOfMode(st.st_mode)); !why.empty()) Refuse(path, why);

    // One byte more than the kind holds tells a longer file.
    std::vector<uint8_t> bytes(kind.size + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Refuse(path, SystemReason(errno));
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != kind.size) {
        const std::string holds = got == 0          ? std::string("it is empty")
                                  : got < kind.size ? "it holds " + std::to_string(got) + " bytes"
                                  : st.st_size > 0 && static_cast<uint64_t>(st.st_size) > kind.size
                                      ? "it holds " + std::to_string(st.st_size) + " bytes"
                                      : "it holds more than " + std::to_string(kind.size) + " bytes";
        Refuse(path, holds + ", where a " + kind.what + " (" + kind.extension + ") holds exactly " +
                         std::to_string(kind.size));
    }
    bytes.resize(kind.size);
    return bytes;
}

std::string OtherExtensionRefusal(const std::string& path) {
    return CannotOpenText(path, std::string("it is neither a ") + kDtxFile.what + " (" + kDtxFile.extension +
                                    ") nor a " + kDrxFile.what + " (" + kDrxFile.extension + ").");
}

int RxTypeCode(const std::vector<uint8_t>& image) { return image.size() >= 5 ? image[4] : -1; }

std::vector<uint8_t> ReadRxCalibrationFile(const std::string& path) {
    std::vector<uint8_t> image = ReadCalibrationFile(path, kDrxFile);
    const int type = RxTypeCode(image);
    if (type < 1 || type > 3)
        Refuse(path, "its type code is " + std::to_string(type) +
                         ", where a receiver calibration file has 1 (Corvex), 2 (DRAVIK 10) or 3 (DRAVIK 4)");
    return image;
}

}  // namespace calib
