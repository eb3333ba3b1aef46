// Arbitrary bytes as a receiver calibration file (.drx): loaded, reported and saved again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calibrate/core/DravikRx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    calib::TDravikRx rx;
    rx.FileStream.Write(data, static_cast<int64_t>(size));
    rx.LoadFromStream();
    calib::ReportBox box;
    rx.Display(box);
    rx.SaveToStream();
    // The saved image starts with the loaded bytes, and is always the whole layout.
    const size_t kept = size < 1177 ? size : 1177;
    if (rx.FileStream.Size() != 1177 || std::memcmp(rx.FileStream.Data(), data, kept) != 0) __builtin_trap();
    return 0;
}
