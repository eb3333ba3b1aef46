#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace calib {

// What a calibration file must be to be read: its kind for the messages, and its exact size.
struct CalibrationFileKind {
    const char* what;       // "transmitter calibration file"
    const char* extension;  // ".dtx"
    size_t size;
};
extern const CalibrationFileKind kDtxFile;
extern const CalibrationFileKind kDrxFile;

// The bytes of a calibration file, read no further than its size and one byte more, so a huge file
// given by mistake costs nothing. Anything else is refused with an Exception that names the file and
// what is wrong with it: missing, a dangling link, a folder, a pipe, a device or a socket (none of
// which is opened in a way that could wait), unreadable, or shorter or longer than its kind.
std::vector<uint8_t> ReadCalibrationFile(const std::string& path, const CalibrationFileKind& kind);

// Why a name of another extension is not opened: it is neither calibration file.
std::string OtherExtensionRefusal(const std::string& path);

// The type code of a receiver calibration image (byte 4), -1 when the image is shorter.
int RxTypeCode(const std::vector<uint8_t>& image);
// A receiver calibration file as a record can take it: its bytes when its type code is 1 to 3,
// else an Exception that names the file and the code.
std::vector<uint8_t> ReadRxCalibrationFile(const std::string& path);

}  // namespace calib
