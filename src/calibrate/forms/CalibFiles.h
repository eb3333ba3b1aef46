#pragma once
#include <cstdint>
#include <string>

#include "base/DateTime.h"

namespace calib {

// Saved calibrations are named after the instrument's serial number and the moment of saving.
std::string TxFileName(uint32_t serial, const DateTimeParts& when);
std::string RxFileName(uint32_t serial, const DateTimeParts& when);
// The pattern that lists the saved images of one transmitter.
std::string TxFilePattern(unsigned serial);

// What an opening does with a name, by its upper-cased extension.
enum class CalibFileKind { None, Tx, Rx };
CalibFileKind KindOfFile(const std::string& fileName);

// Caption of the window for a receiver file's type code; empty for a code that opens nothing.
const char* RxCaptionForType(int typeCode);

}  // namespace calib
