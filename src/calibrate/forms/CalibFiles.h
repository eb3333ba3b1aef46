#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Host.h"
#include "calibrate/core/Corvex.h"

namespace calib {

// Saved calibrations are named after the instrument's serial number and the moment of saving.
std::string TxFileName(uint32_t serial, const DateTimeParts& when);
std::string RxFileName(uint32_t serial, const DateTimeParts& when);
// The pattern that lists the saved images of one transmitter.
std::string TxFilePattern(unsigned serial);

// What an opening does with a name, by its upper-cased extension.
enum class CalibFileKind { None, Tx, Rx };
CalibFileKind KindOfFile(const std::string& fileName);

// The first of the folders that exists or can be made and takes a new file; empty when none does.
QString FirstWritableFolder(const QStringList& folders);

// Caption of the window for a receiver file's type code; empty for a code that opens nothing.
const char* RxCaptionForType(int typeCode);
// A record for a receiver file image: a bare base record for type 1, a receiver calibration
// record for 2 and 3, loaded from the image; null for any other type.
std::unique_ptr<TCorvex> LoadRxRecord(const std::vector<uint8_t>& image, Host& host);

}  // namespace calib
