#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Host.h"

class QDialog;
class QTextEdit;
class QWidget;

namespace calib {

class TCorvex;

// The receiver record as the main window holds it. The window reaches the receiver side only
// through these calls, so it needs none of the receiver's headers.
struct RxRecordDeleter {
    void operator()(TCorvex* record) const;
};
using RxRecordPtr = std::unique_ptr<TCorvex, RxRecordDeleter>;

// A new receiver calibration record, to be filled by a download.
RxRecordPtr NewRxRecord(Host& host);
// The type code of a receiver file image (byte 4), -1 when the image is shorter.
int RxFileType(const QByteArray& image);
// A record for a receiver file image: a bare base record for type 1, a receiver calibration
// record for 2 and 3, loaded from the image; null for any other type.
RxRecordPtr LoadRxRecord(const QByteArray& image, Host& host);
uint32_t RxSerialNumber(const TCorvex& record);
void SaveRxRecord(TCorvex& record, const std::string& fileName);
// Whether the record holds the calibration tables (a bare base record does not).
bool HasRxTables(const TCorvex& record);
// The receiver report into a box; a bare base record writes nothing and the box keeps its text.
void DisplayRxRecord(TCorvex& record, QTextEdit& memo);

// Runs the receiver dialog over the record (which must hold the tables). The default shows it
// modally; tests replace it to drive the dialog through its controls.
using RxDialogRunner = std::function<void(QDialog&)>;
void RunRxDialog(QWidget* owner, bool download, bool useUsb, int port, TCorvex& record, Host& host,
                 const RxDialogRunner& runner);

// The receiver dialog that the program makes at start-up and never shows.
std::unique_ptr<QDialog> MakeStartupRxForm(QWidget* owner, Host& host);

}  // namespace calib
