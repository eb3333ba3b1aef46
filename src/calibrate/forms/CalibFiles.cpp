#include "calibrate/forms/CalibFiles.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>

#include "base/NumberFormat.h"
#include "calibrate/core/CalibrationFile.h"
#include "calibrate/core/DravikRx.h"

namespace calib {
namespace {

std::string Named(const char* stem, uint32_t serial, const DateTimeParts& w, const char* ext) {
    return StrPrintf("%s %05u %04d-%02d-%02d %02d.%02d.%02d.%s", stem, serial, w.Year, w.Month, w.Day, w.Hour, w.Minute,
                     w.Second, ext);
}

}  // namespace

std::string TxFileName(uint32_t serial, const DateTimeParts& when) { return Named("DravikTx", serial, when, "dtx"); }
std::string RxFileName(uint32_t serial, const DateTimeParts& when) { return Named("DravikRx", serial, when, "drx"); }
std::string TxFilePattern(unsigned serial) { return StrPrintf("DravikTx %05u *.dtx", serial); }

CalibFileKind KindOfFile(const std::string& fileName) {
    size_t slash = fileName.find_last_of("/\\");
    size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return CalibFileKind::None;
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (ext.find("DTX") != std::string::npos) return CalibFileKind::Tx;
    if (ext.find("DRX") != std::string::npos) return CalibFileKind::Rx;
    return CalibFileKind::None;
}

const char* RxCaptionForType(int typeCode) {
    switch (typeCode) {
    case 1: return "Corvex (Rx)";
    case 2: return "DRAVIK 10 (Rx)";
    case 3: return "DRAVIK 4 (Rx)";
    default: return "";
    }
}

QString FirstWritableFolder(const QStringList& folders) {
    for (const QString& folder : folders) {
        // Permissions alone do not tell (an administrator writes anywhere): a file is tried.
        if (!QDir().mkpath(folder)) continue;
        QTemporaryFile probe(QDir(folder).filePath("write-test-XXXXXX"));
        if (probe.open()) return folder;
    }
    return {};
}

std::unique_ptr<TCorvex> LoadRxRecord(const std::vector<uint8_t>& image, Host& host) {
    std::unique_ptr<TCorvex> record;
    switch (RxTypeCode(image)) {
    case 1: record = std::make_unique<TCorvex>(host); break;
    case 2:
    case 3: record = std::make_unique<TDravikRx>(host); break;
    default: return nullptr;
    }
    record->FileStream.SetSize(0);
    record->FileStream.Write(image.data(), static_cast<int64_t>(image.size()));
    record->FileStream.SetPosition(0);
    record->LoadFromStream();
    return record;
}

}  // namespace calib
